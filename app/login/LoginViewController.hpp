#pragma once
// The e-mail and password sign-in screen, made without arguments and shown by a push (from the
// welcome page) or as the root of a new stack (the sign-in route); after a sign-in it makes the
// tab bar the window's root. (Its place only: the sign-in feature builds the screen.)
#include "app/base/controller/BaseViewController.hpp"

class LoginViewController : public BaseViewController {};

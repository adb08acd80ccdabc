#pragma once
// The e-mail and password sign-in screen, made without arguments and shown by a push; after a
// sign-in it makes the tab bar the window's root. (Its place only, for the sign-in gate of the
// helper layer: the sign-in feature builds the screen.)
#include "platform/ui/controllers/UIViewController.hpp"

class LoginViewController : public UIViewController {};

#pragma once
// The sign-up form, made without arguments and shown by a push (from the welcome page) or as the
// root of a new stack (the sign-up route). (Its place only: the sign-up feature builds the form.)
#include "app/base/controller/BaseViewController.hpp"

class RegisterViewController : public BaseViewController {};

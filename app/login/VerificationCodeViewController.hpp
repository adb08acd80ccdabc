#pragma once
// The e-mail code page of sign-up and password recovery. Its class is in the keyboard manager's
// list of screens without a keyboard toolbar (the code boxes bring their own keypad). (Its place
// only: the sign-up feature builds the page.)
#include "app/base/controller/BaseViewController.hpp"

class VerificationCodeViewController : public BaseViewController {};

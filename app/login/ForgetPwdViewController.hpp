#pragma once
// The forgotten-password screen, made without arguments and pushed by the sign-in screen's
// "Forget Password?" link. (Its place only: the password-recovery feature builds the screen.)
#include "app/base/controller/BaseViewController.hpp"

class ForgetPwdViewController : public BaseViewController {};

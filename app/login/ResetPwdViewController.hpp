#pragma once
// The new-password step of password recovery, pushed by the e-mail code page with the address
// and the code it checked.
#include "app/base/controller/BaseViewController.hpp"

#include <string>

class ResetPwdViewController : public BaseViewController {
public:
    std::string email;
    std::string code;
};

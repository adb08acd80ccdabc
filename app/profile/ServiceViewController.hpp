#pragma once
// The customer-service list page, made without arguments; the service route returns it and the
// router pushes it. (Its place only: the profile feature builds the list.)
#include "app/base/controller/BaseViewController.hpp"

class ServiceViewController : public BaseViewController {};

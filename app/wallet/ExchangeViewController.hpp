#pragma once
// The exchange screen, pushed by the amount entry's "Exchange" button. (Its place only: the
// exchange feature builds the screen.)
#include "app/base/controller/BaseViewController.hpp"

class ExchangeViewController : public BaseViewController {};

#pragma once
// A screen holding an amount stepper and a dollar amount field, recording what their owner is
// told.
#include "app/base/amount/AmountAddOrMinusView.hpp"
#include "app/base/amount/BaseTipTextField.hpp"
#include "app/base/controller/BaseViewController.hpp"

#include <memory>
#include <string>
#include <vector>

class AmountScreen : public BaseViewController {
public:
    void viewDidLoad() override;

    std::shared_ptr<AmountAddOrMinusView> stepper;
    std::shared_ptr<BaseTipTextField> tipField;
    // What the stepper reported, and what the amount field handed over when editing ended.
    std::vector<std::string> stepperValues;
    std::vector<std::string> endedTexts;
};

/*
 * Builds the two amount controls when the view loads and appends what they report to the screen's
 * own lists. Both closures hold the screen weakly, because the screen owns the controls and a
 * strong capture would keep them all alive.
 */
#include "tests/app/base/amount/AmountScreen.hpp"

#include "platform/ui/controls/UILabel.hpp"

void AmountScreen::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(UIColor::white());
    stepper = make<AmountAddOrMinusView>([weak = weakOf(this)](const std::string& value) {
        if (auto self = weak.lock()) {
            self->stepperValues.push_back(value);
        }
    });
    stepper->setFrame({138, 140, 98.5, 18});
    view()->addSubview(stepper);

    tipField = make<BaseTipTextField>();
    tipField->tipLabel()->setText("Minimum 10 USD, fee 1%");
    tipField->didEndEndingBlock = [weak = weakOf(this)](const std::string& text) {
        if (auto self = weak.lock()) {
            self->endedTexts.push_back(text);
        }
    };
    tipField->setFrame({0, 180, 375, 90});
    view()->addSubview(tipField);
}

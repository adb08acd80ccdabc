/*
 * Keeps a two-state switch entirely in its button's selected flag. A tap flips the flag and then
 * reports it, while setIsOn() only writes it.
 */
#include "app/base/view/SwitchView.hpp"

#include "app/extensions/Chain.hpp"
#include "platform/foundation/DeviceFeedback.hpp"

void SwitchView::initialize()
{
    BaseView::initialize();
    if (buildsButton_) {
        setupViews();
    }
}

void SwitchView::setupViews()
{
    // The switch owns the button, so a strong capture here would keep both alive for good.
    button_ = chain<DisableHighlightedButton>(bounds()).action([weak = weakOf(this)](UIControl& control) {
        UIImpactFeedbackGenerator(UIImpactFeedbackStyle::medium).impactOccurred();
        // Flipped before the report, so isOn() already gives the new state inside the block.
        control.setSelected(!control.isSelected());
        auto self = weak.lock();
        if (self && self->valueChangedBlock) {
            auto block = self->valueChangedBlock; // the block may replace itself
            block(control.isSelected());
        }
    });
    addSubview(button_);
}

bool SwitchView::isOn() const
{
    return button_ && button_->isSelected();
}

void SwitchView::setIsOn(bool on)
{
    if (button_) {
        button_->setSelected(on);
    }
}

/*
 * Stores an action's enabled state and title colour and hands both to its button whenever either
 * changes. The button is held weakly, so without one the values just wait for the next
 * updateButton().
 */
#include "platform/ui/controllers/UIAlertAction.hpp"

#include "platform/ui/controls/UIButton.hpp"

void UIAlertAction::setEnabled(bool enabled)
{
    enabled_ = enabled;
    updateButton();
}

void UIAlertAction::setTitleTextColor(const std::optional<UIColor>& color)
{
    titleTextColor_ = color;
    updateButton();
}

void UIAlertAction::updateButton()
{
    auto button = button_.lock();
    if (!button) {
        return;
    }
    button->setEnabled(enabled_);
    // An explicit colour wins over the destructive red.
    if (titleTextColor_) {
        button->setTitleColor(titleTextColor_, UIControlState::normal);
    } else if (style_ == UIAlertActionStyle::destructive) {
        button->setTitleColor(UIColor::fromRGB(0xFF3B30), UIControlState::normal);
    } else {
        button->setTitleColor(std::nullopt, UIControlState::normal); // the tint colour
    }
}

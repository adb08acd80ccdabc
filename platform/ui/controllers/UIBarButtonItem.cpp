/*
 * Stores what a bar item shows and runs its action on a tap. Each setter here saves its value,
 * then has the bar rebuild its views; for an item not yet given to a bar the value is just stored.
 */
#include "platform/ui/controllers/UIBarButtonItem.hpp"

#include "platform/ui/controllers/UINavigationBar.hpp"

void UIBarButtonItem::setTitle(const std::optional<std::string>& title)
{
    title_ = title;
    changed();
}

void UIBarButtonItem::setImage(std::shared_ptr<UIImage> image)
{
    image_ = std::move(image);
    changed();
}

void UIBarButtonItem::setCustomView(std::shared_ptr<UIView> view)
{
    customView_ = std::move(view);
    changed();
}

void UIBarButtonItem::setTintColor(const std::optional<UIColor>& color)
{
    tintColor_ = color;
    changed();
}

void UIBarButtonItem::setEnabled(bool enabled)
{
    enabled_ = enabled;
    changed();
}

void UIBarButtonItem::performAction()
{
    if (!enabled_ || !action_) {
        return;
    }
    // Keeps the item alive while its action runs, even if the action drops it.
    auto self = sharedOf(this);
    auto action = action_; // the action may replace itself
    action(*this);
}

void UIBarButtonItem::changed()
{
    if (auto bar = bar_.lock()) {
        bar->itemsDidChange();
    }
}

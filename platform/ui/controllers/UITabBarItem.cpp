/*
 * Keeps the content of a tab bar item and passes changes on to the bar that shows it. Each setter
 * here stores its value first and then calls changed(), which reaches the bar through a weak
 * pointer, so an item that no bar shows simply keeps the value.
 */
#include "platform/ui/controllers/UITabBarItem.hpp"

#include "platform/ui/controllers/UITabBar.hpp"

void UITabBarItem::setTitle(const std::optional<std::string>& title)
{
    title_ = title;
    changed();
}

void UITabBarItem::setImage(std::shared_ptr<UIImage> image)
{
    image_ = std::move(image);
    changed();
}

void UITabBarItem::setSelectedImage(std::shared_ptr<UIImage> image)
{
    selectedImage_ = std::move(image);
    changed();
}

void UITabBarItem::setBadgeValue(const std::optional<std::string>& value)
{
    badgeValue_ = value;
    changed();
}

TextAttributes UITabBarItem::titleTextAttributes(UIControlState state) const
{
    if (auto it = titleAttributes_.find(state); it != titleAttributes_.end()) {
        return it->second;
    }
    if (auto it = titleAttributes_.find(UIControlState::normal); it != titleAttributes_.end()) {
        return it->second;
    }
    // Reached when neither the asked state nor normal has an entry, as on a new item.
    return {};
}

void UITabBarItem::setTitleTextAttributes(const TextAttributes& attributes, UIControlState state)
{
    titleAttributes_[state] = attributes;
    changed();
}

void UITabBarItem::changed()
{
    if (auto bar = bar_.lock()) {
        bar->itemsDidChange();
    }
}

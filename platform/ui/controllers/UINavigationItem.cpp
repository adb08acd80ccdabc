/*
 * Stores what a screen shows in the navigation bar. Each setter ends in changed(), which has the
 * bar showing the item refresh itself; the single-button setters get there through the list
 * setters.
 */
#include "platform/ui/controllers/UINavigationItem.hpp"

#include "platform/ui/controllers/UIBarButtonItem.hpp"
#include "platform/ui/controllers/UINavigationBar.hpp"

void UINavigationItem::setTitle(const std::optional<std::string>& title)
{
    title_ = title;
    changed();
}

void UINavigationItem::setTitleView(std::shared_ptr<UIView> view)
{
    titleView_ = std::move(view);
    changed();
}

void UINavigationItem::setLeftBarButtonItems(Items items)
{
    // Null entries are dropped here, so the first entry returned by leftBarButtonItem() is a real
    // item whenever the list isn't empty.
    std::erase(items, nullptr);
    left_ = std::move(items);
    changed();
}

void UINavigationItem::setLeftBarButtonItem(std::shared_ptr<UIBarButtonItem> item)
{
    // A null item turns into an empty list, which clears this side.
    setLeftBarButtonItems(item ? Items{std::move(item)} : Items{});
}

void UINavigationItem::setRightBarButtonItems(Items items)
{
    std::erase(items, nullptr);
    right_ = std::move(items);
    changed();
}

void UINavigationItem::setRightBarButtonItem(std::shared_ptr<UIBarButtonItem> item)
{
    setRightBarButtonItems(item ? Items{std::move(item)} : Items{});
}

void UINavigationItem::setBackBarButtonItem(std::shared_ptr<UIBarButtonItem> item)
{
    backItem_ = std::move(item);
    changed();
}

void UINavigationItem::setHidesBackButton(bool hides, bool)
{
    hidesBackButton_ = hides;
    changed();
}

// With no live bar behind the weak pointer, the new value is just stored.
void UINavigationItem::changed()
{
    if (auto bar = bar_.lock()) {
        bar->itemsDidChange();
    }
}

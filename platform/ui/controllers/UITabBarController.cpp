/*
 * Shows one child screen at a time above a tab bar. Taps, index changes and new child lists all
 * lead to select(), which marks the item in the bar and, once the view is loaded, swaps the
 * children's views with their appearance callbacks. selectedIndex_ is the wanted tab, while shown_
 * is the child whose view was last put in place, so the two can differ until the view loads. Each
 * selection also decides again whether the bar is hidden, then lays out the content to match.
 */
#include "platform/ui/controllers/UITabBarController.hpp"

#include "platform/foundation/DeviceProfile.hpp"
#include "platform/ui/internal/ChildListChange.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controllers/UITabBar.hpp"
#include "platform/ui/controllers/UITabBarItem.hpp"
#include "platform/ui/core/UIView.hpp"

#include <algorithm>

UITabBarController::~UITabBarController() = default;

void UITabBarController::initialize()
{
    UIViewController::initialize();
    tabBar_ = make<UITabBar>();
    tabBar_->itemTapHandler = bindWeak(this, &UITabBarController::tabTapped);
}

void UITabBarController::loadView()
{
    UIViewController::loadView();
    view()->addSubview(tabBar_);
    // Applies a selection made before the view existed; the bar is added first because select()
    // positions the tab's view relative to it.
    select(selectedIndex_);
}

void UITabBarController::setViewControllers(Children viewControllers, bool)
{
    auto self = sharedOf(this);
    auto [clean, added, removed] = childListChange(tabs_, viewControllers, this);
    for (const auto& child : removed) {
        child->willMove(nullptr);
    }
    tabs_ = std::move(clean);
    for (const auto& child : added) {
        addChild(child);
    }
    // The selection is kept by position, not by child. With index 3 selected, a new list of two
    // tabs falls back to 0.
    if (selectedIndex_ >= tabs_.size()) {
        selectedIndex_ = 0;
    }
    refreshTabBarItems();
    // Runs before the removed children are detached, so a removed child that was showing gets its
    // disappearance callbacks while it still has its parent.
    select(selectedIndex_);
    for (const auto& child : removed) {
        if (const auto& gone = child->viewIfLoaded(); gone && viewIfLoaded() && gone->superview() == viewIfLoaded()) {
            gone->removeFromSuperview();
        }
        child->removeFromParent();
    }
    for (const auto& child : added) {
        child->didMove(self);
    }
}

std::shared_ptr<UIViewController> UITabBarController::selectedViewController() const
{
    return selectedIndex_ < tabs_.size() ? tabs_[selectedIndex_] : nullptr;
}

void UITabBarController::setSelectedIndex(std::size_t index)
{
    selectedIndex_ = index;
    select(index);
}

void UITabBarController::setSelectedViewController(const std::shared_ptr<UIViewController>& viewController)
{
    // A controller that isn't one of the tabs leaves the selection as it is.
    auto at = std::find(tabs_.begin(), tabs_.end(), viewController);
    if (at != tabs_.end()) {
        setSelectedIndex(static_cast<std::size_t>(at - tabs_.begin()));
    }
}

void UITabBarController::select(std::size_t index)
{
    auto chosen = index < tabs_.size() ? tabs_[index] : nullptr;
    tabBar_->setSelectedItem(chosen ? chosen->tabBarItem() : nullptr);
    const auto& container = viewIfLoaded();
    if (!container) {
        return; // the view shows the selected tab when it loads
    }
    auto self = sharedOf(this);
    auto old = shown_;
    // Compares children rather than indexes, so a child that only moved within the list isn't
    // taken off screen and shown again.
    if (old != chosen) {
        bool onScreen = isShowing();
        if (onScreen && old) {
            old->beginAppearanceTransition(false, false);
        }
        if (onScreen && chosen) {
            chosen->beginAppearanceTransition(true, false);
        }
        if (old && old->viewIfLoaded() && old->viewIfLoaded()->superview() == container) {
            old->viewIfLoaded()->removeFromSuperview();
        }
        // Set before the layout triggered by updateTabBarVisibility(), which sizes the view of
        // shown_. The end callbacks follow, so the new child already has its final frame when they
        // run.
        shown_ = chosen;
        if (chosen) {
            container->insertSubview(chosen->view(), tabBar_);
        }
        updateTabBarVisibility();
        if (onScreen && old) {
            old->endAppearanceTransition();
        }
        if (onScreen && chosen) {
            chosen->endAppearanceTransition();
        }
    } else {
        // The child is the same, but the top of its navigation stack may call for a different bar
        // state.
        updateTabBarVisibility();
    }
}

void UITabBarController::tabTapped(std::size_t index)
{
    if (index >= tabs_.size()) {
        return;
    }
    auto self = sharedOf(this);
    auto chosen = tabs_[index];
    auto watcher = delegate();
    if (watcher && watcher->shouldSelect(*this, chosen) == false) {
        return;
    }
    // Tapping the tab already selected takes its navigation stack back to the root; the delegate's
    // didSelect still follows.
    if (index == selectedIndex_) {
        if (auto nav = std::dynamic_pointer_cast<UINavigationController>(chosen)) {
            nav->popToRootViewController(true);
        }
    } else {
        setSelectedIndex(index);
    }
    if (watcher) {
        watcher->didSelect(*this, chosen);
    }
}

// Only the child in place is returned, so tabs in the background get no appearance callbacks from
// the container.
std::vector<std::shared_ptr<UIViewController>> UITabBarController::childrenForAppearanceForwarding() const
{
    if (shown_) {
        return {shown_};
    }
    return {};
}

void UITabBarController::refreshTabBarItems()
{
    std::vector<std::shared_ptr<UITabBarItem>> items;
    for (const auto& child : tabs_) {
        items.push_back(child->tabBarItem());
    }
    tabBar_->setItems(std::move(items));
    auto chosen = selectedViewController();
    tabBar_->setSelectedItem(chosen ? chosen->tabBarItem() : nullptr);
}

void UITabBarController::updateTabBarVisibility()
{
    bool hide = false;
    if (auto nav = std::dynamic_pointer_cast<UINavigationController>(selectedViewController())) {
        auto top = nav->topViewController();
        // Only the top screen's flag counts. If a screen that hides the bar pushes one that
        // doesn't, the bar comes back; at the root it is always shown.
        hide = nav->viewControllers().size() > 1 && top && top->hidesBottomBarWhenPushed;
    }
    tabBar_->setHidden(hide);
    if (const auto& container = viewIfLoaded()) {
        container->setNeedsLayout();
        container->layoutIfNeeded();
    }
}

CGFloat UITabBarController::barHeight() const
{
    // A bottom inset of 34 gives 49 + 34 = 83.
    return UITabBar::contentHeight + DeviceProfile::current().safeAreaInsets.bottom;
}

void UITabBarController::layoutChildViews()
{
    const auto& container = viewIfLoaded();
    CGRect b = container->bounds();
    CGFloat height = barHeight();
    tabBar_->setFrame({0, b.height() - height, b.width(), height});
    if (shown_ && shown_->viewIfLoaded() && shown_->viewIfLoaded()->superview() == container) {
        // In a container 812 points high with a bar of 83, the child gets 729, or all 812 while
        // the bar is hidden. The lower bound of 0 covers a container shorter than the bar.
        CGFloat bottom = tabBar_->isHidden() ? 0 : height;
        shown_->viewIfLoaded()->setFrame({0, 0, b.width(), std::max<CGFloat>(b.height() - bottom, 0)});
    }
}

#pragma once
// Tabs: one child screen per tab (usually a navigation controller each) and a tab bar to switch
// between them.
//
//     auto tabs = make<UITabBarController>();
//     tabs->setViewControllers({homeNav, cardNav, walletNav, meNav});
//     tabs->setSelectedIndex(1);
//     window->setRootViewController(tabs);
//
// The children may be set, and the selected index chosen, before the view loads. Replacing
// some children keeps the selected index (clamped to the new count) and leaves the other
// children and their stacks as they are. A tab switch, by code or by a tap on an item view of
// the bar, is synchronous: while the tab bar controller is on screen the old tab's top screen
// gets viewWillDisappear, the new one viewWillAppear, then viewDidDisappear and
// viewDidAppear. A tap on the selected tab's item takes its navigation stack back to the root.
//
// The bar is opaque: the selected child's view ends above it (49 points plus the bottom safe
// area). It is hidden, and the child's view fills the whole height, while the selected child
// is a navigation controller whose top screen (not its root) has hidesBottomBarWhenPushed.
#include "platform/ui/controllers/UIViewController.hpp"

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

class UITabBar;
class UITabBarController;

// Asked about taps on tab items (held weakly). nullopt: does not answer (the tab is selected).
class UITabBarControllerDelegate {
public:
    virtual ~UITabBarControllerDelegate() = default;
    virtual std::optional<bool> shouldSelect(UITabBarController&, const std::shared_ptr<UIViewController>&)
    {
        return std::nullopt;
    }
    // After a tap selected a tab (not after a selection by code).
    virtual void didSelect(UITabBarController&, const std::shared_ptr<UIViewController>&) {}
};

class UITabBarController : public UIViewController {
public:
    using Children = std::vector<std::shared_ptr<UIViewController>>;

    UITabBarController() = default;
    ~UITabBarController() override;

    const Children& viewControllers() const { return tabs_; }
    void setViewControllers(Children viewControllers, bool animated = false);

    std::size_t selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(std::size_t index);
    // nullptr while the selected index is out of range.
    std::shared_ptr<UIViewController> selectedViewController() const;
    void setSelectedViewController(const std::shared_ptr<UIViewController>& viewController);

    const std::shared_ptr<UITabBar>& tabBar() const { return tabBar_; }

    std::shared_ptr<UITabBarControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UITabBarControllerDelegate>& delegate) { delegate_ = delegate; }

    // Re-reads whether the bar is hidden (the navigation controllers call it when their top
    // changes) and places the selected child's view accordingly.
    void updateTabBarVisibility();
    // Shows the children's tab bar items anew.
    void refreshTabBarItems();

protected:
    void initialize() override;
    void loadView() override;
    std::vector<std::shared_ptr<UIViewController>> childrenForAppearanceForwarding() const override;
    void layoutChildViews() override;

private:
    void select(std::size_t index);
    void tabTapped(std::size_t index);
    CGFloat barHeight() const;

    Children tabs_;
    std::size_t selectedIndex_ = 0;
    std::shared_ptr<UITabBar> tabBar_;
    // The child whose view is shown.
    std::shared_ptr<UIViewController> shown_;
    std::weak_ptr<UITabBarControllerDelegate> delegate_;
};

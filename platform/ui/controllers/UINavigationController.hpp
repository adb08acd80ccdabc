#pragma once
// A stack of screens with a navigation bar: push shows a new screen on top, pop goes back.
//
//     auto nav = make<UINavigationController>(make<HomeScreen>());
//     nav->pushViewController(make<CardDetailScreen>(card), true);
//     nav->popViewController(true);
//
// The root given at creation goes straight onto the stack, not through pushViewController (an
// override of push never sees it): it gets no back button and its hidesBottomBarWhenPushed is
// not read.
//
// Every change of the stack takes effect in viewControllers() at once; a screen added loads
// its view with navigationController() already set. When the top changes, the screens' views
// are swapped in a transition that starts at the call and ends on the next drain of the main
// queue. While the navigation controller is on screen the callbacks are, for a push: new
// viewDidLoad (when added), old viewWillDisappear, new viewWillAppear, then on the drain old
// viewDidDisappear, new viewDidAppear; a pop mirrors it. Transitions queue: two pushes in one
// turn both land, in order. A change that keeps the top (removing a screen in the middle)
// notifies nobody. Screens that leave the stack are released once their transition is over.
//
// Whenever a screen becomes the top (push, pop, swipe back, stack replacement) its
// prefersNavigationBarHidden and interactivePopDisabled are applied, and the tab bar controller
// above (if any) re-reads whether its bar is hidden.
//
// Content area: a screen's view starts under the shown bar (status bar height + 44) or at 0
// when the bar is hidden, and fills the rest of the navigation controller's view. The bar
// lies above the screens; views added to the controller's view later lie above the bar.
//
// Swipe back: interactivePopGestureRecognizer() is a pan recogniser over the whole view. It
// begins only for a rightward drag that went down within interactivePopEdgeWidth of the left
// edge (infinity: anywhere), with more than one screen on the stack, no transition under way
// and a top screen that does not disable it. Its delegate is held weakly and replaceable; at
// first it is the controller's own, which answers yes to should-begin exactly when those
// rules let a pop begin, so a delegate standing in for it may ask it and add rules of its own.
// While it runs the top view follows the finger; ending past half the width, or faster than
// 500 points a second, pops with the normal callbacks.
#include "platform/ui/controllers/UIViewController.hpp"

#include <deque>
#include <memory>
#include <optional>
#include <vector>

class UIGestureRecognizerDelegate;
class UINavigationBar;
class UIPanGestureRecognizer;

class UINavigationController : public UIViewController {
public:
    using Stack = std::vector<std::shared_ptr<UIViewController>>;

    UINavigationController() = default;
    explicit UINavigationController(std::shared_ptr<UIViewController> rootViewController)
        : root_(std::move(rootViewController))
    {
    }
    ~UINavigationController() override;

    virtual void pushViewController(const std::shared_ptr<UIViewController>& viewController, bool animated);
    // The popped screen, or nullptr when only the root is left.
    virtual std::shared_ptr<UIViewController> popViewController(bool animated);
    // The popped screens, bottom first (empty when `viewController` is not on the stack).
    virtual Stack popToViewController(const std::shared_ptr<UIViewController>& viewController, bool animated);
    virtual Stack popToRootViewController(bool animated);

    const Stack& viewControllers() const { return stack_; }
    void setViewControllers(Stack viewControllers, bool animated = false);
    std::shared_ptr<UIViewController> topViewController() const;
    // The screen presented over the navigation controller, else the top screen.
    std::shared_ptr<UIViewController> visibleViewController() const;
    // A transition has started and not yet ended.
    bool isTransitioning() const { return running_.has_value() || !pending_.empty(); }

    const std::shared_ptr<UINavigationBar>& navigationBar() const { return bar_; }
    bool isNavigationBarHidden() const;
    void setNavigationBarHidden(bool hidden, bool animated);

    std::shared_ptr<UIPanGestureRecognizer> interactivePopGestureRecognizer() const;
    // How far from the left edge a swipe back may start, in points.
    CGFloat interactivePopEdgeWidth = 40;
    // Faster than this (points a second, rightwards) a released swipe pops whatever its length.
    static constexpr CGFloat interactivePopVelocity = 500;

protected:
    void initialize() override;
    void loadView() override;
    std::vector<std::shared_ptr<UIViewController>> childrenForAppearanceForwarding() const override;
    void layoutChildViews() override;

private:
    friend class UIViewController;

    struct Transition {
        std::shared_ptr<UIViewController> from;
        std::shared_ptr<UIViewController> to;
        Stack added; // get didMove(this) at the end
        bool animated = false;
        bool pop = false;
        bool shown = false; // the navigation controller was on screen at the start
    };

    void changeStack(Stack next, bool animated);
    void startNextTransition();
    void finishTransition();
    // Drops children that left the stack and no transition needs any more.
    void releaseLeftovers();
    // The screen whose view is shown (the incoming one during a transition).
    std::shared_ptr<UIViewController> displayedScreen() const;
    CGRect contentFrame() const;
    // Applies the top screen's per-screen flags and shows its items in the bar.
    void applyScreenPreferences();
    void showItemsUpTo(const std::shared_ptr<UIViewController>& screen);
    // The rules of the swipe back, but for where the drag started.
    bool allowsInteractivePop() const;
    bool mayBeginInteractivePop(CGPoint start) const;
    void interactivePopChanged(UIPanGestureRecognizer& pan);

    std::shared_ptr<UIViewController> root_; // until initialize() puts it on the stack
    Stack stack_;
    std::shared_ptr<UINavigationBar> bar_;
    std::shared_ptr<UIPanGestureRecognizer> popRecognizer_;
    // The swipe back's own delegate (the recogniser holds it weakly).
    std::shared_ptr<UIGestureRecognizerDelegate> popDelegate_;
    // The screen shown once the transitions queued so far have run.
    std::shared_ptr<UIViewController> targetTop_;
    // The screen whose view is in place and settled.
    std::shared_ptr<UIViewController> shown_;
    std::optional<Transition> running_;
    std::deque<Transition> pending_;
};

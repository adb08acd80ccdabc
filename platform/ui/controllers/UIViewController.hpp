#pragma once
// A screen: the controller of one view tree, with its life cycle (load, appear, disappear,
// layout), its place among other screens (children of a container, the stack of a navigation
// controller, the tabs of a tab bar controller) and modal presentation.
//
//     class CardListScreen : public UIViewController {
//         void viewDidLoad() override {
//             UIViewController::viewDidLoad();
//             setTitle("Cards");
//             view()->addSubview(tableView_);
//         }
//     };
//     navigationController()->pushViewController(make<CardListScreen>(), true);
//
// The view is made at first access (loadView(), then viewDidLoad()), or when the screen is added
// as a child. Its owning controller is this screen (the view's next responder).
//
// Appearance: a screen gets viewWillAppear / viewDidAppear / viewWillDisappear /
// viewDidDisappear when it comes on or leaves a visible window, directly or through its
// container; containers forward their own appearance to the children they show. A screen never
// gets the same callback twice in a row.
//
// Headless transitions: a push, pop, present or dismiss starts at the call (view loaded, "will"
// callbacks) and ends on the next drain of the main queue (RunLoop::main().runUntilIdle()):
// "did" callbacks, then the completion. Changes of the window's root and tab switches are
// not animated and complete at the call.
//
// Modal presentation: the screen that presents is the topmost container of the caller (its
// root-most parent), as on the platform. A full-screen (or current-context) presentation
// makes the presenter disappear and reappear; every other style (automatic, page and form
// sheets, over-full-screen, custom popups) leaves the screens below without callbacks. The
// presented view covers the presenter's window. A presenter that is already presenting, or whose
// container's view is in no window (never shown, popped, taken out of its window), refuses the
// presentation with an NSLog line and never runs its completion; the screen it was given stays
// free to be presented by another.
#include "platform/foundation/LiveObjects.hpp"
#include "platform/foundation/OptionSet.hpp"
#include "platform/ui/core/Geometry.hpp"
#include "platform/ui/core/UIResponder.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class UIView;
class UINavigationController;
class UINavigationItem;
class UITabBarController;
class UITabBarItem;

enum class UIModalPresentationStyle {
    fullScreen,
    pageSheet,
    formSheet,
    currentContext,
    custom,
    overFullScreen,
    overCurrentContext,
    popover,
    none,
    automatic,
};

enum class UIModalTransitionStyle { coverVertical, flipHorizontal, crossDissolve, partialCurl };

enum class UIStatusBarStyle { default_, lightContent, darkContent };

// Orientation masks with the platform's bit values.
enum class UIInterfaceOrientationMask : std::uint32_t {
    portrait = 1u << 1,
    portraitUpsideDown = 1u << 2,
    landscapeRight = 1u << 3,
    landscapeLeft = 1u << 4,
    landscape = (1u << 3) | (1u << 4),
    all = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4),
    allButUpsideDown = (1u << 1) | (1u << 3) | (1u << 4),
};

// Orientations with the platform's raw values.
enum class UIInterfaceOrientation {
    unknown = 0,
    portrait = 1,
    portraitUpsideDown = 2,
    landscapeRight = 3,
    landscapeLeft = 4,
};

enum class UIRectEdge : std::uint8_t { none = 0, top = 1, left = 2, bottom = 4, right = 8, all = 15 };
template <> struct EnableBitOps<UIRectEdge> : std::true_type {};

class UIViewController : public UIResponder {
public:
    // Where a screen is in its appearance cycle.
    enum class AppearanceState { disappeared, appearing, appeared, disappearing };

    UIViewController() = default;
    ~UIViewController() override;

    // ---- the view ----

    // The root view, made at first access.
    const std::shared_ptr<UIView>& view();
    // The root view if it has been made, else nullptr (never loads it).
    const std::shared_ptr<UIView>& viewIfLoaded() const { return view_; }
    bool isViewLoaded() const { return view_ != nullptr; }
    void loadViewIfNeeded();
    // Replaces the root view (what loadView overrides do).
    void setView(std::shared_ptr<UIView> view);
    // Makes the root view: by default a plain view of the screen's size whose layout pass calls
    // viewWillLayoutSubviews and viewDidLayoutSubviews. An override sets its own with setView().
    virtual void loadView();

    // ---- life cycle (overriders call the base) ----
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated);
    virtual void viewDidAppear(bool animated);
    virtual void viewWillDisappear(bool animated);
    virtual void viewDidDisappear(bool animated);
    // Around the layout pass of the root view (the default root view only).
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}

    AppearanceState appearanceState() const { return appearance_; }
    // The platform's manual appearance calls; containers use them to forward their own
    // appearance to the children they show. Repeated calls are ignored.
    void beginAppearanceTransition(bool isAppearing, bool animated);
    void endAppearanceTransition();
    // During a push (to) or a pop (from) of a navigation controller.
    bool isMovingToParent() const { return movingToParent_; }
    bool isMovingFromParent() const { return movingFromParent_; }
    bool isBeingPresented() const { return beingPresented_; }
    bool isBeingDismissed() const { return beingDismissed_; }

    // ---- title and bar items ----
    const std::optional<std::string>& title() const { return title_; }
    // Also the navigation item's title (and the tab bar item's, once it has one).
    void setTitle(const std::optional<std::string>& title);
    const std::shared_ptr<UINavigationItem>& navigationItem();
    const std::shared_ptr<UITabBarItem>& tabBarItem();
    void setTabBarItem(std::shared_ptr<UITabBarItem> item);

    // Read when the screen is pushed: while it is the top of the stack, the tab bar is hidden.
    bool hidesBottomBarWhenPushed = false;
    UIRectEdge edgesForExtendedLayout = UIRectEdge::all;
    bool extendedLayoutIncludesOpaqueBars = false;
    CGSize preferredContentSize;
    UIModalPresentationStyle modalPresentationStyle = UIModalPresentationStyle::automatic;
    UIModalTransitionStyle modalTransitionStyle = UIModalTransitionStyle::coverVertical;

    // Per screen, applied by its navigation controller whenever the screen becomes the top
    // (push, pop, swipe back, stack replacement) and at once when the top screen changes them.
    bool prefersNavigationBarHidden() const { return prefersNavigationBarHidden_; }
    void setPrefersNavigationBarHidden(bool hidden);
    bool interactivePopDisabled() const { return interactivePopDisabled_; }
    void setInteractivePopDisabled(bool disabled);
    // Back asked of the top screen from outside it (the desktop's Escape, a journey's back), as
    // its own back button would be pressed: a screen with a step back of its own (a web page's
    // history) takes that step and answers true; false (the default) lets the navigation
    // controller pop it.
    virtual bool goBackWithin() { return false; }

    // Status bar and orientation: answers only (the stand-in has one portrait screen).
    virtual UIStatusBarStyle preferredStatusBarStyle() const { return UIStatusBarStyle::default_; }
    virtual bool prefersStatusBarHidden() const { return false; }
    virtual UIInterfaceOrientationMask supportedInterfaceOrientations() const
    {
        return UIInterfaceOrientationMask::portrait;
    }
    // The orientation a presented screen starts in.
    virtual UIInterfaceOrientation preferredInterfaceOrientationForPresentation() const
    {
        return UIInterfaceOrientation::portrait;
    }
    virtual bool shouldAutorotate() const { return false; }
    void setNeedsStatusBarAppearanceUpdate() { ++statusBarAppearanceUpdates_; }
    int statusBarAppearanceUpdates() const { return statusBarAppearanceUpdates_; }

    // ---- containment ----
    std::shared_ptr<UIViewController> parent() const { return parent_.lock(); }
    const std::vector<std::shared_ptr<UIViewController>>& children() const { return children_; }
    // Calls child->willMove(this), then loads the child's view (viewDidLoad sees its parent).
    // The caller places the child's view and calls child->didMove(this).
    void addChild(const std::shared_ptr<UIViewController>& child);
    // Calls didMove(nullptr) afterwards; the caller calls willMove(nullptr) before.
    void removeFromParent();
    virtual void willMove(const std::shared_ptr<UIViewController>& toParent);
    virtual void didMove(const std::shared_ptr<UIViewController>& toParent);

    // The nearest navigation / tab bar controller among the parents, or nullptr.
    std::shared_ptr<UINavigationController> navigationController() const;
    std::shared_ptr<UITabBarController> tabBarController() const;

    // ---- modal presentation ----
    // The screen presented by this screen's topmost container, or nullptr.
    std::shared_ptr<UIViewController> presentedViewController() const;
    // The screen that presented this screen's topmost container, or nullptr.
    std::shared_ptr<UIViewController> presentingViewController() const;
    void present(const std::shared_ptr<UIViewController>& viewController, bool animated,
                 std::function<void()> completion = {});
    // Dismisses what this screen's container presented (and everything above it), or, when it
    // presents nothing, the container itself. The completion runs once the dismissal has
    // ended (a second request while one runs adds its completion to it); with nothing to
    // dismiss it runs on the next drain.
    void dismiss(bool animated, std::function<void()> completion = {});

    // The view's superview, else the presenter, else the parent.
    std::shared_ptr<UIResponder> next() const override;

protected:
    // The children that get this controller's appearance callbacks: by default those whose
    // views are in this controller's view tree.
    virtual std::vector<std::shared_ptr<UIViewController>> childrenForAppearanceForwarding() const;
    // Containers place their children's views here; runs in the root view's layout pass,
    // between viewWillLayoutSubviews and viewDidLayoutSubviews.
    virtual void layoutChildViews() {}
    // This controller is about to be presented (its view is loaded, not yet in the container).
    virtual void presentationWillBegin() {}
    // A presentation of this controller has ended: the presenter is free again. Runs before
    // the dismiss completions.
    virtual void presentationDidEnd() {}
    bool isShowing() const
    {
        return appearance_ == AppearanceState::appearing || appearance_ == AppearanceState::appeared;
    }

private:
    class RootView;
    friend class UINavigationController;
    friend class UIWindow;

    // The root-most parent: the controller that presents and is presented for this one.
    std::shared_ptr<UIViewController> presentationHost() const;
    // The view presented screens are added to: the window of the host's view.
    std::shared_ptr<UIView> presentationContainer();
    static void finishPresentation(const std::weak_ptr<UIViewController>& host,
                                   const std::weak_ptr<UIViewController>& presented,
                                   const std::function<void()>& completion);
    static void finishDismissal(const std::weak_ptr<UIViewController>& presenter,
                                const std::weak_ptr<UIViewController>& target);
    // Ends the presentations of `chain` (bottom first), whose screens are already out of their
    // container: presentationDidEnd, then the dismiss completions waiting on them.
    static void endPresentations(const std::vector<std::shared_ptr<UIViewController>>& chain);

    std::shared_ptr<UIView> view_;
    bool loadingView_ = false;
    AppearanceState appearance_ = AppearanceState::disappeared;
    bool lastAnimated_ = false;
    bool movingToParent_ = false;
    bool movingFromParent_ = false;
    bool beingPresented_ = false;
    bool beingDismissed_ = false;

    std::optional<std::string> title_;
    std::shared_ptr<UINavigationItem> navigationItem_;
    std::shared_ptr<UITabBarItem> tabBarItem_;
    bool prefersNavigationBarHidden_ = false;
    bool interactivePopDisabled_ = false;
    int statusBarAppearanceUpdates_ = 0;

    std::weak_ptr<UIViewController> parent_;
    std::vector<std::shared_ptr<UIViewController>> children_;

    std::shared_ptr<UIViewController> presented_;
    std::weak_ptr<UIViewController> presenting_;
    // This presentation sent disappear callbacks to the presenter (full screen over a visible one).
    bool coveredPresenter_ = false;
    std::vector<std::function<void()>> dismissCompletions_;
    [[no_unique_address]] LiveTally<LiveKind::viewController> liveTally_;
};

/*
 * Drives a screen through loading, appearance, containment and modal presentation. The view loads
 * lazily, and beginAppearanceTransition() and endAppearanceTransition() move a four-state cycle on
 * and pass it down to the children shown. Presentations belong to the root-most parent: present()
 * and dismiss() send the "will" callbacks at the call, then queue finishPresentation() or
 * finishDismissal() on the main queue for the "did" callbacks and completions. Flags on the
 * presented screen link the two halves and let an overtaken half return without effect. Parents
 * and presenters are held weakly, children and presented screens strongly.
 */
#include "platform/ui/controllers/UIViewController.hpp"

#include "platform/foundation/ClassName.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/SystemLog.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controllers/UINavigationItem.hpp"
#include "platform/ui/controllers/UITabBarController.hpp"
#include "platform/ui/controllers/UITabBarItem.hpp"
#include "platform/ui/core/UIView.hpp"

#include <algorithm>
#include <utility>

namespace {

CGRect screenRect()
{
    DeviceProfile profile = DeviceProfile::current();
    return {0, 0, profile.screenWidth, profile.screenHeight};
}

// Whether a presentation in this style takes the presenter off the screen.
bool coversPresenter(UIModalPresentationStyle style)
{
    // The remaining styles, automatic included, count as not covering, so the presenter then gets
    // no appearance callbacks.
    return style == UIModalPresentationStyle::fullScreen || style == UIModalPresentationStyle::currentContext;
}

} // namespace

// The default root view: its layout pass goes through the controller's layout callbacks.
class UIViewController::RootView : public UIView {
public:
    using UIView::UIView;

    void layoutSubviews() override
    {
        // The owner is null once setView() has replaced this view or the controller is gone; the
        // view then lays out like a plain one.
        auto controller = std::dynamic_pointer_cast<UIViewController>(owningViewController());
        if (!controller) {
            UIView::layoutSubviews();
            return;
        }
        controller->viewWillLayoutSubviews();
        UIView::layoutSubviews();
        // Runs after the base pass and before viewDidLayoutSubviews(), so that callback sees the
        // children's views already placed.
        controller->layoutChildViews();
        controller->viewDidLayoutSubviews();
    }
};

UIViewController::~UIViewController() = default;

// ---- the view ----

const std::shared_ptr<UIView>& UIViewController::view()
{
    loadViewIfNeeded();
    return view_;
}

void UIViewController::loadViewIfNeeded()
{
    // loadingView_ stops recursion: a loadView() override that calls view() before setView() gets
    // a null view back instead of entering loadView() again.
    if (view_ || loadingView_) {
        return;
    }
    auto self = sharedOf(this);
    loadingView_ = true;
    loadView();
    if (!view_) {
        setView(make<RootView>(screenRect())); // an override that made nothing
    }
    // Cleared before viewDidLoad(), which may freely call view(): view_ is set by now, so the
    // guard above returns at once.
    loadingView_ = false;
    viewDidLoad();
}

void UIViewController::loadView()
{
    setView(make<RootView>(screenRect()));
}

void UIViewController::setView(std::shared_ptr<UIView> view)
{
    if (view_ == view) {
        return;
    }
    // The old view may live on elsewhere, so it must stop naming this screen as its owner.
    if (view_) {
        view_->setOwningViewController({});
    }
    view_ = std::move(view);
    if (view_) {
        view_->setOwningViewController(std::weak_ptr<UIResponder>(sharedOf(this)));
    }
}

void UIViewController::viewWillAppear(bool) {}
void UIViewController::viewDidAppear(bool) {}
void UIViewController::viewWillDisappear(bool) {}
void UIViewController::viewDidDisappear(bool) {}

// ---- appearance ----

void UIViewController::beginAppearanceTransition(bool isAppearing, bool animated)
{
    // Keeps the screen alive while its callbacks run, since one of them may drop the last outside
    // reference.
    auto self = sharedOf(this);
    if (isAppearing) {
        // Both appearing and appeared count as showing. A screen that is still disappearing does
        // not, so it can turn back: it gets viewWillAppear() without a viewDidDisappear() in
        // between.
        if (isShowing()) {
            return;
        }
        // The state changes before the callback, so a repeated call made from inside
        // viewWillAppear() is ignored.
        appearance_ = AppearanceState::appearing;
        lastAnimated_ = animated;
        loadViewIfNeeded();
        viewWillAppear(animated);
    } else {
        if (!isShowing()) {
            return;
        }
        appearance_ = AppearanceState::disappearing;
        lastAnimated_ = animated;
        viewWillDisappear(animated);
    }
    // The controller hears first, then its children. The list is asked for after the callback, so
    // children added in viewWillAppear() are counted, and it is a copy that later changes to
    // children_ cannot disturb.
    for (const auto& child : childrenForAppearanceForwarding()) {
        child->beginAppearanceTransition(isAppearing, animated);
    }
}

void UIViewController::endAppearanceTransition()
{
    auto self = sharedOf(this);
    // Only a transition under way can end. In a settled state the call returns before reaching the
    // children, and the animated flag passed on is the one given at the begin.
    if (appearance_ == AppearanceState::appearing) {
        appearance_ = AppearanceState::appeared;
        viewDidAppear(lastAnimated_);
    } else if (appearance_ == AppearanceState::disappearing) {
        appearance_ = AppearanceState::disappeared;
        viewDidDisappear(lastAnimated_);
    } else {
        return;
    }
    for (const auto& child : childrenForAppearanceForwarding()) {
        child->endAppearanceTransition();
    }
}

std::vector<std::shared_ptr<UIViewController>> UIViewController::childrenForAppearanceForwarding() const
{
    std::vector<std::shared_ptr<UIViewController>> shown;
    if (!view_) {
        return shown;
    }
    for (const auto& child : children_) {
        // Reads the child's view_ directly, because view() would load it. A child whose view is
        // not placed in this tree gets no callbacks.
        if (child->view_ && child->view_->isDescendant(*view_)) {
            shown.push_back(child);
        }
    }
    return shown;
}

// ---- title and items ----

void UIViewController::setTitle(const std::optional<std::string>& title)
{
    title_ = title;
    navigationItem()->setTitle(title);
    // No item is made just for the title: tabBarItem() starts a later one with title_.
    if (tabBarItem_) {
        tabBarItem_->setTitle(title);
    }
}

const std::shared_ptr<UINavigationItem>& UIViewController::navigationItem()
{
    if (!navigationItem_) {
        navigationItem_ = make<UINavigationItem>(title_);
    }
    return navigationItem_;
}

const std::shared_ptr<UITabBarItem>& UIViewController::tabBarItem()
{
    if (!tabBarItem_) {
        tabBarItem_ = make<UITabBarItem>(title_, nullptr, nullptr);
    }
    return tabBarItem_;
}

void UIViewController::setTabBarItem(std::shared_ptr<UITabBarItem> item)
{
    tabBarItem_ = std::move(item);
    if (auto tabs = tabBarController()) {
        tabs->refreshTabBarItems();
    }
}

void UIViewController::setPrefersNavigationBarHidden(bool hidden)
{
    prefersNavigationBarHidden_ = hidden;
    // A screen below the top must not change the bar of the screen covering it; its value is only
    // stored here.
    if (auto nav = navigationController(); nav && nav->topViewController().get() == this) {
        nav->applyScreenPreferences();
    }
}

void UIViewController::setInteractivePopDisabled(bool disabled)
{
    interactivePopDisabled_ = disabled;
    if (auto nav = navigationController(); nav && nav->topViewController().get() == this) {
        nav->applyScreenPreferences();
    }
}

// ---- containment ----

void UIViewController::addChild(const std::shared_ptr<UIViewController>& child)
{
    if (!child || child.get() == this || child->parent().get() == this) {
        return;
    }
    // A cycle of parents would make the walks up the parents, such as presentationHost(), run for
    // ever.
    for (auto ancestor = parent(); ancestor; ancestor = ancestor->parent()) {
        if (ancestor == child) {
            return; // a screen cannot hold its own container
        }
    }
    auto self = sharedOf(this);
    if (child->parent()) {
        child->removeFromParent();
    }
    // The order matters: parent_ is set before the view loads, so that viewDidLoad() can already
    // find the navigation or tab bar controller.
    child->willMove(self);
    children_.push_back(child);
    child->parent_ = self;
    child->loadViewIfNeeded();
}

void UIViewController::removeFromParent()
{
    auto owner = parent();
    if (!owner) {
        return;
    }
    // The owner's list may hold the last strong reference, and this object is still used after the
    // erase.
    auto self = sharedOf(this);
    std::erase(owner->children_, self);
    parent_.reset();
    didMove(nullptr);
}

void UIViewController::willMove(const std::shared_ptr<UIViewController>&) {}
void UIViewController::didMove(const std::shared_ptr<UIViewController>&) {}

std::shared_ptr<UINavigationController> UIViewController::navigationController() const
{
    // Starts at the parent, so a navigation controller asked for its own gets an outer one or
    // nullptr, not itself.
    for (auto ancestor = parent(); ancestor; ancestor = ancestor->parent()) {
        if (auto nav = std::dynamic_pointer_cast<UINavigationController>(ancestor)) {
            return nav;
        }
    }
    return nullptr;
}

std::shared_ptr<UITabBarController> UIViewController::tabBarController() const
{
    for (auto ancestor = parent(); ancestor; ancestor = ancestor->parent()) {
        if (auto tabs = std::dynamic_pointer_cast<UITabBarController>(ancestor)) {
            return tabs;
        }
    }
    return nullptr;
}

std::shared_ptr<UIResponder> UIViewController::next() const
{
    if (view_) {
        if (auto superview = view_->superview()) {
            return superview;
        }
    }
    if (auto presenter = presenting_.lock()) {
        return presenter;
    }
    return parent();
}

// ---- modal presentation ----

std::shared_ptr<UIViewController> UIViewController::presentationHost() const
{
    // A screen without a parent is its own host. For a screen in a navigation stack inside a tab
    // bar controller, the walk ends at the tab bar controller if that has no parent.
    auto host = std::const_pointer_cast<UIViewController>(sharedOf(this));
    while (auto up = host->parent()) {
        host = up;
    }
    return host;
}

std::shared_ptr<UIView> UIViewController::presentationContainer()
{
    return view()->window();
}

std::shared_ptr<UIViewController> UIViewController::presentedViewController() const
{
    return presentationHost()->presented_;
}

std::shared_ptr<UIViewController> UIViewController::presentingViewController() const
{
    return presentationHost()->presenting_.lock();
}

void UIViewController::present(const std::shared_ptr<UIViewController>& viewController, bool animated,
                               std::function<void()> completion)
{
    if (!viewController) {
        return;
    }
    auto host = presentationHost();
    if (host->presented_) {
        NSLog("Attempt to present %@ on %@ which is already presenting %@", className(*viewController),
              className(*host), className(*host->presented_));
        return;
    }
    // A screen can have one place at a time: it may not present itself, sit in a container, or
    // already have a living presenter.
    if (viewController == host || viewController->parent() || viewController->presenting_.lock()) {
        NSLog("Application tried to present %@, which is already shown, modally on %@",
              className(*viewController), className(*host));
        return;
    }
    // isViewLoaded() is tested first so that a refused presentation does not load the host's view.
    if (!host->isViewLoaded() || !host->view()->window()) {
        // What it presents would go into a window it is not in: nobody would see it or close it.
        NSLog("Attempt to present %@ on %@ whose view is not in the window hierarchy",
              className(*viewController), className(*host));
        return;
    }
    auto container = host->presentationContainer();
    // The links are made before the view loads, so viewDidLoad() can see its presenter, and
    // another present() from the callbacks below is refused as already presenting.
    host->presented_ = viewController;
    viewController->presenting_ = host;
    viewController->beingPresented_ = true;
    viewController->dismissCompletions_.clear();

    // A reference to the controller's own view pointer, so a view replaced in
    // presentationWillBegin() is the one added below.
    const auto& presentedView = viewController->view();
    viewController->presentationWillBegin();
    presentedView->setFrame(container->bounds());
    container->addSubview(presentedView);

    // Read before the host is told to disappear; afterwards isShowing() would be false and the
    // presented screen would get no viewWillAppear().
    bool hostShown = host->isShowing();
    // Remembered for the dismissal, so that changing modalPresentationStyle meanwhile cannot
    // unbalance the presenter's callbacks.
    viewController->coveredPresenter_ = hostShown && coversPresenter(viewController->modalPresentationStyle);
    if (viewController->coveredPresenter_) {
        host->beginAppearanceTransition(false, animated);
    }
    if (hostShown) {
        viewController->beginAppearanceTransition(true, animated);
    }
    presentedView->setNeedsLayout();
    presentedView->layoutIfNeeded();

    DispatchQueue::main().async(
        [host = std::weak_ptr<UIViewController>(host), presented = std::weak_ptr<UIViewController>(viewController),
         completion = std::move(completion)] { finishPresentation(host, presented, completion); });
}

void UIViewController::finishPresentation(const std::weak_ptr<UIViewController>& weakHost,
                                          const std::weak_ptr<UIViewController>& weakPresented,
                                          const std::function<void()>& completion)
{
    auto host = weakHost.lock();
    auto presented = weakPresented.lock();
    // If dismiss() is called before the queue drains, it clears beingPresented_; this half then
    // does nothing, and the presentation's completion never runs.
    if (!host || !presented || host->presented_ != presented || !presented->beingPresented_) {
        return; // dismissed or released before it settled
    }
    presented->beingPresented_ = false;
    if (presented->coveredPresenter_) {
        host->endAppearanceTransition();
    }
    presented->endAppearanceTransition();
    if (completion) {
        completion();
    }
}

void UIViewController::dismiss(bool animated, std::function<void()> completion)
{
    auto host = presentationHost();
    std::shared_ptr<UIViewController> presenter;
    std::shared_ptr<UIViewController> target;
    // What the host presents goes first. If A presents B and B presents C, dismiss() on A removes
    // B and C, on B removes only C, and on C removes C itself.
    if (host->presented_) {
        presenter = host;
        target = host->presented_;
    } else if (auto by = host->presenting_.lock()) {
        presenter = by;
        target = host;
    } else {
        if (completion) {
            DispatchQueue::main().async(std::move(completion));
        }
        return;
    }
    if (completion) {
        target->dismissCompletions_.push_back(std::move(completion));
    }
    if (target->beingDismissed_) {
        return; // the dismissal under way runs the completion too
    }
    target->beingDismissed_ = true;
    // Makes a finishPresentation() still waiting in the queue return without effect.
    target->beingPresented_ = false;

    // Built bottom first and walked backwards: with C over B the chain is {B, C}, and C hears
    // first. A screen already covered by a full-screen one is not showing, so it gets no second
    // viewWillDisappear().
    std::vector<std::shared_ptr<UIViewController>> chain;
    for (auto screen = target; screen; screen = screen->presented_) {
        chain.push_back(screen);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        (*it)->beginAppearanceTransition(false, animated);
    }
    if (target->coveredPresenter_) {
        presenter->beginAppearanceTransition(true, animated);
    }
    DispatchQueue::main().async([presenter = std::weak_ptr<UIViewController>(presenter),
                                 target = std::weak_ptr<UIViewController>(target)] {
        finishDismissal(presenter, target);
    });
}

void UIViewController::finishDismissal(const std::weak_ptr<UIViewController>& weakPresenter,
                                       const std::weak_ptr<UIViewController>& weakTarget)
{
    auto target = weakTarget.lock();
    if (!target || !target->beingDismissed_) {
        return;
    }
    auto presenter = weakPresenter.lock();

    // Follows the links as they are now, not as they were in dismiss(). The strong references also
    // keep the screens alive once the links between them are cut below.
    std::vector<std::shared_ptr<UIViewController>> chain;
    for (auto screen = target; screen; screen = screen->presented_) {
        chain.push_back(screen);
    }
    // The presentation links are still whole here, so viewDidDisappear() can still ask for the
    // presenting screen.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        (*it)->endAppearanceTransition();
        if ((*it)->view_) {
            (*it)->view_->removeFromSuperview();
        }
    }
    // The presenter is free again before anything else runs, so that it may present anew.
    if (presenter && presenter->presented_ == target) {
        presenter->presented_.reset();
    }
    for (const auto& screen : chain) {
        screen->presenting_.reset();
        screen->presented_.reset();
        screen->beingDismissed_ = false;
    }
    // Taken now because endPresentations() clears the flag. The presenter gets viewDidAppear()
    // after the dismissed screens have left and before their completions run.
    bool covered = std::exchange(target->coveredPresenter_, false);
    if (covered && presenter) {
        presenter->endAppearanceTransition();
    }
    endPresentations(chain);
}

void UIViewController::endPresentations(const std::vector<std::shared_ptr<UIViewController>>& chain)
{
    // Each screen that left learns it, topmost first; then the completions run, the bottom
    // screen's first.
    std::vector<std::function<void()>> completions;
    // Flags are reset and completions moved out before any hook runs, so a hook or completion may
    // present one of these screens again without touching the old state.
    for (const auto& screen : chain) {
        screen->beingPresented_ = false;
        screen->beingDismissed_ = false; // a dismissal still under way finds nothing left to do
        screen->coveredPresenter_ = false;
        for (auto& completion : std::exchange(screen->dismissCompletions_, {})) {
            completions.push_back(std::move(completion));
        }
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        (*it)->presentationDidEnd();
    }
    for (const auto& completion : completions) {
        completion();
    }
}

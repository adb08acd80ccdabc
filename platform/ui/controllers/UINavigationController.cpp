/*
 * Keeps a stack of screens and shows the top one under a navigation bar. Push, pop and set all go
 * through changeStack, which updates the stack at once and, when the top changes on a loaded view,
 * queues a transition. Transitions run one at a time: startNextTransition puts the incoming view
 * in and begins the appearance calls, and finishTransition, run later from the main queue, ends
 * them, removes the old view and starts the next. The stack may thus be ahead of the screen, so
 * the bar and layout follow displayedScreen. The swipe back drags the shown view and ends in an
 * ordinary pop.
 */
#include "platform/ui/controllers/UINavigationController.hpp"

#include "platform/foundation/ClassName.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/SystemLog.hpp"
#include "platform/ui/internal/ChildListChange.hpp"
#include "platform/ui/controllers/UINavigationBar.hpp"
#include "platform/ui/controllers/UINavigationItem.hpp"
#include "platform/ui/input/UIPanGestureRecognizer.hpp"
#include "platform/ui/controllers/UITabBarController.hpp"
#include "platform/ui/core/UIView.hpp"

#include <algorithm>
#include <cmath>

namespace {

// The swipe-back recogniser: a pan that fails at once unless its gate lets the touch-down point
// start it, and fails when the drag turns out not to go rightwards.
class PopGestureRecognizer : public UIPanGestureRecognizer {
public:
    using Gate = std::function<bool(CGPoint start)>;

    PopGestureRecognizer(Action action, Gate gate) : UIPanGestureRecognizer(std::move(action)), gate_(std::move(gate)) {}

protected:
    void touchesBegan(const UITouches& touches, const UIEvent& event) override
    {
        // Only the touch that starts a gesture is put to the gate; further fingers are not tested
        // until reset clears the flag. An empty gate refuses everything.
        bool first = !tracking_;
        UIPanGestureRecognizer::touchesBegan(touches, event);
        if (first) {
            tracking_ = true;
            start_ = locationIn(view().get());
            if (!gate_ || !gate_(start_)) {
                setState(UIGestureRecognizerState::failed);
            }
        }
    }

    void touchesMoved(const UITouches& touches, const UIEvent& event) override
    {
        if (state() == UIGestureRecognizerState::possible) {
            CGPoint now = locationIn(view().get());
            CGFloat dx = now.x - start_.x;
            CGFloat dy = now.y - start_.y;
            // Tested before the base class sees the move, so a wrong drag cannot begin the pan. If
            // hysteresis is below 10, a move of (6, 8) fails because 6 is not more than 8, while
            // (8, 6) goes on; leftward and exactly diagonal drags fail too. Once the pan has
            // begun, drifting up or down no longer ends it.
            if (std::hypot(dx, dy) > hysteresis && dx <= std::fabs(dy)) {
                setState(UIGestureRecognizerState::failed);
                return;
            }
        }
        UIPanGestureRecognizer::touchesMoved(touches, event);
    }

    void reset() override
    {
        tracking_ = false;
        start_ = {};
        UIPanGestureRecognizer::reset();
    }

private:
    Gate gate_;
    bool tracking_ = false;
    CGPoint start_;
};

// The swipe back's own delegate: a pop may begin when the stack allows one and the drag goes
// rightwards.
class PopGestureDelegate : public UIGestureRecognizerDelegate {
public:
    explicit PopGestureDelegate(std::function<bool()> allowsPop) : allowsPop_(std::move(allowsPop)) {}

    std::optional<bool> gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) override
    {
        auto* pan = dynamic_cast<UIPanGestureRecognizer*>(&recognizer);
        // The stack is asked again here, although the gate asked at touch-down, because it may
        // have changed in between.
        return pan && pan->translationIn(nullptr).x > 0 && allowsPop_();
    }

private:
    std::function<bool()> allowsPop_;
};

} // namespace

UINavigationController::~UINavigationController() = default;

void UINavigationController::initialize()
{
    UIViewController::initialize();
    // The bar and the recogniser have to exist before the root goes onto the stack below, as
    // showing its items and preferences uses both.
    bar_ = make<UINavigationBar>();
    // The controller owns the bar and the recogniser, so their closures hold it weakly; strong
    // captures would form a cycle.
    bar_->backAction = [weak = weakOf(this)] {
        if (auto self = weak.lock()) {
            self->popViewController(true);
        }
    };
    popRecognizer_ = make<PopGestureRecognizer>(
        [weak = weakOf(this)](UIGestureRecognizer& recognizer) {
            if (auto self = weak.lock()) {
                self->interactivePopChanged(static_cast<UIPanGestureRecognizer&>(recognizer));
            }
        },
        [weak = weakOf(this)](CGPoint start) {
            auto self = weak.lock();
            return self && self->mayBeginInteractivePop(start);
        });
    popRecognizer_->name = "interactivePop";
    popDelegate_ = std::make_shared<PopGestureDelegate>([weak = weakOf(this)] {
        auto self = weak.lock();
        return self && self->allowsInteractivePop();
    });
    popRecognizer_->setDelegate(popDelegate_);

    // The root goes straight onto the stack: never through the overridable push.
    if (auto root = std::move(root_)) {
        // Set directly, without a transition: no view is loaded here, and loadView later shows
        // whatever is on top by then.
        stack_ = {root};
        addChild(root);
        root->didMove(sharedOf(this));
        showItemsUpTo(root);
        applyScreenPreferences();
    }
}

void UINavigationController::loadView()
{
    UIViewController::loadView();
    const auto& container = view();
    container->addSubview(bar_);
    container->addGestureRecognizer(popRecognizer_);
    // Nothing moves for the first screen: it counts as shown and as the target at once, so the
    // next change starts its transition from here.
    targetTop_ = shown_ = topViewController();
    if (shown_) {
        // Inserted below the bar, which stays in front of the screens.
        container->insertSubview(shown_->view(), bar_);
    }
    showItemsUpTo(shown_);
    applyScreenPreferences();
}

// ---- the stack ----

std::shared_ptr<UIViewController> UINavigationController::topViewController() const
{
    return stack_.empty() ? nullptr : stack_.back();
}

std::shared_ptr<UIViewController> UINavigationController::visibleViewController() const
{
    if (auto presented = presentedViewController()) {
        return presented;
    }
    return topViewController();
}

void UINavigationController::pushViewController(const std::shared_ptr<UIViewController>& viewController,
                                                bool animated)
{
    if (!viewController) {
        return;
    }
    // A screen has one view and one parent, so it can stand in the stack only once; a repeated
    // push is logged and ignored.
    if (holds(stack_, viewController)) {
        NSLog("Pushing the same view controller instance (%@) more than once is not supported",
              className(*viewController));
        return;
    }
    if (std::dynamic_pointer_cast<UINavigationController>(viewController)) {
        NSLog("Pushing a navigation controller (%@) is not supported", className(*viewController));
        return;
    }
    Stack next = stack_;
    next.push_back(viewController);
    changeStack(std::move(next), animated);
}

std::shared_ptr<UIViewController> UINavigationController::popViewController(bool animated)
{
    // The root is never popped; the caller gets nullptr instead.
    if (stack_.size() < 2) {
        return nullptr;
    }
    // Held here because changeStack may drop the controller's last reference to the screen before
    // it is returned.
    auto popped = stack_.back();
    changeStack(Stack(stack_.begin(), stack_.end() - 1), animated);
    return popped;
}

UINavigationController::Stack UINavigationController::popToViewController(
    const std::shared_ptr<UIViewController>& viewController, bool animated)
{
    auto at = std::find(stack_.begin(), stack_.end(), viewController);
    if (at == stack_.end()) {
        return {};
    }
    // Both ranges are copied while the iterator is valid, before changeStack replaces the stack.
    // Popping A, B, C, D to B returns C, D and leaves A, B. A screen already on top, or not in the
    // stack, gives an empty result and no change.
    Stack popped(at + 1, stack_.end());
    if (!popped.empty()) {
        changeStack(Stack(stack_.begin(), at + 1), animated);
    }
    return popped;
}

UINavigationController::Stack UINavigationController::popToRootViewController(bool animated)
{
    if (stack_.size() < 2) {
        return {};
    }
    return popToViewController(stack_.front(), animated);
}

void UINavigationController::setViewControllers(Stack viewControllers, bool animated)
{
    changeStack(std::move(viewControllers), animated);
}

void UINavigationController::changeStack(Stack next, bool animated)
{
    auto self = sharedOf(this);
    auto [clean, added, removed] = childListChange(stack_, next, this);
    // Removed screens hear of it first, while they are still in the stack. Those a transition
    // needs stay children until it is done.
    for (const auto& screen : removed) {
        screen->willMove(nullptr);
    }
    // The stack is the new one before any added screen loads its view.
    stack_ = std::move(clean);
    for (const auto& screen : added) {
        addChild(screen);
    }
    auto top = topViewController();
    // Compared with the top that the last queued transition leads to, not with what is on screen.
    // Going from A, B, C to A, C keeps the top, so B leaves without a transition. Before the view
    // is loaded nothing is queued at all.
    if (!isViewLoaded() || top == targetTop_) {
        // Nothing to show anew: the new screens are in, the removed ones go.
        for (const auto& screen : added) {
            // An added screen may have been taken out again by a callback; only one that is still
            // a child is told it has arrived.
            if (screen->parent() == self) {
                screen->didMove(self);
            }
        }
        releaseLeftovers();
        // A transition may still be running towards an earlier screen, so a loaded controller
        // shows that screen's items, not the top's.
        showItemsUpTo(isViewLoaded() ? displayedScreen() : top);
        applyScreenPreferences();
        if (auto tabs = tabBarController()) {
            tabs->updateTabBarVisibility();
        }
        return;
    }
    Transition transition;
    // Starts where the previous request ends, so queued transitions join up: with A shown, pushing
    // B and then C gives A to B and B to C.
    transition.from = targetTop_;
    transition.to = top;
    transition.added = added;
    transition.animated = animated;
    // A top that was already in the stack counts as going back: A, B, C to A is a pop, A, B, C to
    // A, D is not.
    transition.pop = top && !holds(added, top);
    // Marked only if it leaves the stack; a screen merely covered by a push is not.
    // finishTransition clears the mark.
    if (transition.from && holds(removed, transition.from)) {
        transition.from->movingFromParent_ = true;
    }
    if (top && holds(added, top)) {
        top->movingToParent_ = true;
    }
    targetTop_ = top;
    // Queued before releaseLeftovers, which would otherwise find the leaving screen unneeded and
    // pull its view out too early.
    pending_.push_back(std::move(transition));
    releaseLeftovers();
    startNextTransition();
}

void UINavigationController::releaseLeftovers()
{
    // A child stays while it is in the stack or is either end of the running or a waiting
    // transition.
    auto needed = [this](const std::shared_ptr<UIViewController>& screen) {
        if (holds(stack_, screen)) {
            return true;
        }
        if (running_ && (running_->from == screen || running_->to == screen)) {
            return true;
        }
        return std::any_of(pending_.begin(), pending_.end(),
                           [&](const Transition& t) { return t.from == screen || t.to == screen; });
    };
    // Goes through a copy, as removeFromParent changes the list of children.
    for (const auto& child : Stack(children())) {
        if (!needed(child)) {
            child->movingFromParent_ = false;
            child->movingToParent_ = false;
            if (child->view_ && child->view_->superview() == view_) {
                child->view_->removeFromSuperview();
            }
            child->removeFromParent();
        }
    }
}

// ---- transitions ----

void UINavigationController::startNextTransition()
{
    if (running_ || pending_.empty()) {
        return;
    }
    auto self = sharedOf(this);
    running_ = std::move(pending_.front());
    pending_.pop_front();
    Transition& t = *running_;
    // Remembered for finishTransition, so that each begin call gets its end call even if the
    // controller is shown or hidden in between.
    t.shown = isShowing();
    const auto& container = view();
    // There is no incoming screen when the stack was emptied.
    if (t.to) {
        const auto& incoming = t.to->view();
        // Clears a shift that a swipe may have left on the view.
        incoming->setTransform({});
        if (t.pop && t.from && t.from->view_ && t.from->view_->superview() == container) {
            container->insertSubview(incoming, t.from->view_); // under the screen that leaves
        } else {
            container->insertSubview(incoming, bar_);
        }
    }
    showItemsUpTo(t.to);
    applyScreenPreferences();
    if (auto tabs = tabBarController()) {
        tabs->updateTabBarVisibility();
    }
    // The copies keep both screens alive through the appearance calls, whatever those do to the
    // stack.
    auto from = t.from;
    auto to = t.to;
    bool shown = t.shown;
    bool animated = t.animated;
    if (shown && from) {
        from->beginAppearanceTransition(false, animated);
    }
    if (shown && to) {
        to->beginAppearanceTransition(true, animated);
    }
    // Lays out now, so the incoming view has its frame before the transition ends; displayedScreen
    // already names it.
    container->setNeedsLayout();
    container->layoutIfNeeded();
    // Ending later from the queue lets stack changes made in the callbacks above line up behind
    // this transition. The weak binding makes it a no-op once the controller is gone.
    DispatchQueue::main().async(bindWeak(this, &UINavigationController::finishTransition));
}

void UINavigationController::finishTransition()
{
    if (!running_) {
        return;
    }
    auto self = sharedOf(this);
    Transition t = std::move(*running_);
    // Cleared before the callbacks below. A push from one of them can then start its transition
    // straight away, and the call at the end finds it running and returns.
    running_.reset();
    if (t.from && t.from != t.to && t.from->view_) {
        t.from->view_->setTransform({});
        if (t.from->view_->superview() == view_) {
            t.from->view_->removeFromSuperview();
        }
    }
    // Updated before the end calls, so displayedScreen gives the new screen to code that runs in
    // them.
    shown_ = t.to;
    if (t.shown && t.from) {
        t.from->endAppearanceTransition();
    }
    if (t.shown && t.to) {
        t.to->endAppearanceTransition();
    }
    for (const auto& screen : t.added) {
        screen->movingToParent_ = false;
        if (screen->parent() == self) {
            screen->didMove(self);
        }
    }
    if (t.from) {
        t.from->movingFromParent_ = false;
    }
    // With the transition over, a popped screen is no longer needed and leaves the children here.
    releaseLeftovers();
    startNextTransition();
}

std::shared_ptr<UIViewController> UINavigationController::displayedScreen() const
{
    // While A to B runs and C waits, this is B, though topViewController is already C.
    return running_ ? running_->to : shown_;
}

std::vector<std::shared_ptr<UIViewController>> UINavigationController::childrenForAppearanceForwarding() const
{
    if (auto screen = displayedScreen()) {
        return {screen};
    }
    return {};
}

// ---- bar and layout ----

void UINavigationController::showItemsUpTo(const std::shared_ptr<UIViewController>& screen)
{
    std::vector<std::shared_ptr<UINavigationItem>> items;
    // With A, B, C in the stack and B displayed, the bar gets A and B: B's title and a way back to
    // A. If the screen has already left the stack, or is null, the bar gets the items of the whole
    // stack.
    bool found = screen && holds(stack_, screen);
    for (const auto& below : stack_) {
        items.push_back(below->navigationItem());
        if (found && below == screen) {
            break;
        }
    }
    bar_->setItems(std::move(items));
}

void UINavigationController::applyScreenPreferences()
{
    auto screen = isViewLoaded() ? displayedScreen() : topViewController();
    if (!screen) {
        return;
    }
    // The screen's own wish replaces a hidden state set by hand each time this runs.
    setNavigationBarHidden(screen->prefersNavigationBarHidden(), false);
    popRecognizer_->setEnabled(!screen->interactivePopDisabled());
}

bool UINavigationController::isNavigationBarHidden() const
{
    return bar_->isHidden();
}

void UINavigationController::setNavigationBarHidden(bool hidden, bool)
{
    if (bar_->isHidden() == hidden) {
        return;
    }
    bar_->setHidden(hidden);
    // Tests view_ instead of calling view(), so hiding the bar does not load the view.
    if (view_) {
        view_->setNeedsLayout();
        view_->layoutIfNeeded();
    }
}

CGRect UINavigationController::contentFrame() const
{
    CGRect b = view_ ? view_->bounds() : CGRect{};
    // With a status bar of 20 the content starts at 64, and a view 568 high leaves it 504. With
    // the bar hidden it starts at 0, under the status bar. The height never drops below 0.
    CGFloat top = bar_->isHidden() ? 0 : DeviceProfile::current().statusBarHeight + UINavigationBar::barHeight;
    return {0, top, b.width(), std::max<CGFloat>(b.height() - top, 0)};
}

void UINavigationController::layoutChildViews()
{
    CGRect b = view_->bounds();
    bar_->setFrame({0, DeviceProfile::current().statusBarHeight, b.width(), UINavigationBar::barHeight});
    auto screen = displayedScreen();
    // Only the displayed screen is sized; one on its way out keeps its last frame.
    if (screen && screen->view_ && screen->view_->superview() == view_) {
        screen->view_->setFrame(contentFrame());
    }
}

// ---- swipe back ----

std::shared_ptr<UIPanGestureRecognizer> UINavigationController::interactivePopGestureRecognizer() const
{
    return popRecognizer_;
}

bool UINavigationController::allowsInteractivePop() const
{
    // The shown screen has to be the settled top of the stack, since the drag moves its view and
    // the pop removes the top: both must be the same screen.
    if (stack_.size() < 2 || isTransitioning() || shown_ != stack_.back()) {
        return false;
    }
    return !stack_.back()->interactivePopDisabled();
}

bool UINavigationController::mayBeginInteractivePop(CGPoint start) const
{
    return start.x >= 0 && start.x <= interactivePopEdgeWidth && allowsInteractivePop();
}

void UINavigationController::interactivePopChanged(UIPanGestureRecognizer& pan)
{
    auto screen = shown_;
    if (!screen || !screen->view_ || !view_) {
        return;
    }
    const auto& moving = screen->view_;
    CGFloat width = view_->bounds().width();
    // Follows the finger to the right only: a drag to the left gives 0, and the view never goes
    // further than the container's width.
    CGFloat dx = std::clamp<CGFloat>(pan.translationIn(view_.get()).x, 0, width);
    switch (pan.state()) {
    case UIGestureRecognizerState::began:
    case UIGestureRecognizerState::changed:
        moving->setTransform(CGAffineTransform::translation(dx, 0));
        break;
    case UIGestureRecognizerState::ended: {
        // The shift is taken back whether or not a pop follows, so a drag that is given up leaves
        // the screen in its place.
        moving->setTransform({});
        CGFloat speed = pan.velocityIn(view_.get()).x;
        // On a width of 320, a slow drag pops beyond 160 points, and exactly 160 is not enough. A
        // shorter one pops only if it ends faster than interactivePopVelocity.
        if (dx > width / 2 || speed > interactivePopVelocity) {
            popViewController(true);
        }
        break;
    }
    // Other states, such as a cancelled pan, restore the view and never pop.
    default:
        moving->setTransform({});
        break;
    }
}

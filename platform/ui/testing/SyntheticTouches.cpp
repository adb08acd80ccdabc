/*
 * Plays a finger through the TouchDispatcher of a view tree's root. Helpers that take a view find
 * its root and convert their points to the root's coordinates, then tapAt, longPress or the shared
 * drag sends the phases. The run loop is pumped after the phases, so work queued by one is done
 * before the next begins.
 */
#include "platform/ui/testing/SyntheticTouches.hpp"

#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/internal/TouchDispatcher.hpp"
#include "platform/ui/core/UIView.hpp"

#include <algorithm>

namespace synthetic_touches {

namespace {

CGPoint centreInRoot(const UIView& view, const UIView* root)
{
    CGRect b = view.bounds();
    return view.convertPoint({b.midX(), b.midY()}, root);
}

void pump()
{
    RunLoop::main().runUntilIdle();
}

// Moves from `start` to `end` (root coordinates) in equal steps over `duration`, then lifts.
std::shared_ptr<UIView> drag(const std::shared_ptr<UIView>& root, CGPoint start, CGPoint end, int steps,
                             TimeInterval duration)
{
    auto dispatcher = TouchDispatcher::forRoot(root);
    if (!dispatcher) {
        return nullptr;
    }
    // At least one move, which also keeps the divisions below from dividing by zero.
    steps = std::max(steps, 1);
    auto touch = dispatcher->touchDown(start);
    pump();
    for (int i = 1; i <= steps; ++i) {
        // The clock moves before the touch, so successive moves come at later times and yield a
        // finite speed.
        RunLoop::main().advance(duration / steps);
        // Positions are taken from the start, not added up, so rounding doesn't gather and the
        // last step, with f = 1, reaches the end.
        CGFloat f = static_cast<CGFloat>(i) / steps;
        dispatcher->touchMove(touch, {start.x + (end.x - start.x) * f, start.y + (end.y - start.y) * f});
        pump();
    }
    dispatcher->touchUp(touch);
    pump();
    return touch->view();
}

} // namespace

std::shared_ptr<UIView> rootOf(const std::shared_ptr<UIView>& view)
{
    auto root = view;
    while (root) {
        auto parent = root->superview();
        if (!parent) {
            break;
        }
        root = parent;
    }
    return root;
}

std::shared_ptr<UIView> tapAt(const std::shared_ptr<UIView>& root, CGPoint point)
{
    auto dispatcher = TouchDispatcher::forRoot(root);
    if (!dispatcher) {
        return nullptr;
    }
    auto touch = dispatcher->touchDown(point);
    pump();
    dispatcher->touchUp(touch);
    pump();
    return touch->view();
}

std::shared_ptr<UIView> tap(const std::shared_ptr<UIView>& view)
{
    if (!view) {
        return nullptr;
    }
    auto root = rootOf(view);
    return tapAt(root, centreInRoot(*view, root.get()));
}

std::shared_ptr<UIView> longPress(const std::shared_ptr<UIView>& view, TimeInterval duration)
{
    if (!view) {
        return nullptr;
    }
    auto root = rootOf(view);
    auto dispatcher = TouchDispatcher::forRoot(root);
    auto touch = dispatcher->touchDown(centreInRoot(*view, root.get()));
    pump();
    // Timers due within the duration fire here, while the finger is still down; that is how a hold
    // can be recognised before the lift.
    RunLoop::main().advance(duration);
    dispatcher->touchUp(touch);
    pump();
    return touch->view();
}

std::shared_ptr<UIView> pan(const std::shared_ptr<UIView>& view, CGPoint translation, int steps, TimeInterval duration)
{
    if (!view) {
        return nullptr;
    }
    auto root = rootOf(view);
    CGRect b = view->bounds();
    CGPoint from{b.midX(), b.midY()};
    CGPoint to{from.x + translation.x, from.y + translation.y};
    // Both points are converted, rather than the translation alone, so a scaled view scales the
    // distance too. This happens before the touch begins, so the path stays fixed even if the view
    // moves under the finger.
    return drag(root, view->convertPoint(from, root.get()), view->convertPoint(to, root.get()), steps, duration);
}

std::shared_ptr<UIView> panAt(const std::shared_ptr<UIView>& root, CGPoint start, CGPoint translation, int steps,
                              TimeInterval duration)
{
    return drag(root, start, {start.x + translation.x, start.y + translation.y}, steps, duration);
}

} // namespace synthetic_touches

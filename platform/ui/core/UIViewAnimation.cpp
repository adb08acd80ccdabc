/*
 * Runs each animations block at once and works out which views it touched. While a block runs, its
 * entry is on top of a stack. A view whose animatable property changes reports through
 * noteAnimatableChange(), which charges the change to the innermost entry, logs a record and ends
 * an older animation of that view. After the block, the animation joins the running list and a
 * one-shot timer ends it, unless it repeats. The timer, a superseding animation and the test hook
 * all end animations through finish().
 */
#include "platform/ui/core/UIViewAnimation.hpp"

#include "platform/foundation/ProcessState.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/Timer.hpp"
#include "platform/ui/core/UIView.hpp"

#include <algorithm>
#include <functional>

namespace {

// One animation whose completion has not run yet.
struct Running {
    // Weak, so an animation does not keep its views alive; a view that has died no longer matches
    // any lookup.
    std::vector<std::weak_ptr<UIView>> views;
    std::function<void(bool)> completion;
    // Empty while the block runs, and for good when the animation repeats.
    std::shared_ptr<Timer> timer;
    bool repeats = false;
};

struct Engine {
    // A log apart from the running list: an animation's end does not remove its records.
    std::vector<UIViewAnimationRecord> records;
    std::vector<std::shared_ptr<Running>> running; // oldest first
};

Engine& engine()
{
    static ProcessGlobal<Engine> global([] { return std::make_shared<Engine>(); });
    return global.get();
}

// The animation blocks running now, innermost last; one without an animation is a
// performWithoutAnimation block. Main thread only, and empty between calls.
struct Block {
    std::shared_ptr<Running> animation;
    TimeInterval duration = 0;
    TimeInterval delay = 0;
    UIViewAnimationOptions options = UIViewAnimationOptions::none;
    bool transition = false;
};

std::vector<Block>& blocks()
{
    static std::vector<Block> stack;
    return stack;
}

// The animation leaves the list before its completion is called, so the completion runs at most
// once and may itself start animations or end others.
void finish(const std::shared_ptr<Running>& animation, bool finished)
{
    auto& running = engine().running;
    auto it = std::find(running.begin(), running.end(), animation);
    if (it == running.end()) {
        return; // already finished
    }
    running.erase(it);
    // An animation ended early, by superseding or by the test hook, must not be reached by its
    // timer later.
    if (animation->timer) {
        animation->timer->invalidate();
        animation->timer.reset();
    }
    if (!animation->completion) {
        return;
    }
    // A superseded animation is ended from inside another animation's block, so its completion
    // waits for the run loop instead of running in the middle of that block. The lambda copies the
    // completion because the animation may be gone by then.
    if (finished) {
        animation->completion(true);
    } else {
        RunLoop::main().perform([completion = animation->completion] { completion(false); });
    }
}

// Only the first change of a view within a block gets past the loop below, which keeps the log at
// one record per view per animation.
void noteView(const Block& block, const std::shared_ptr<UIView>& view)
{
    const auto& animation = block.animation;
    for (const auto& weak : animation->views) {
        if (weak.lock() == view) {
            return;
        }
    }
    // A later animation of a view supersedes the one still running on it.
    for (const auto& other : std::vector(engine().running)) {
        bool sharesView = std::any_of(other->views.begin(), other->views.end(),
                                      [&](const auto& weak) { return weak.lock() == view; });
        // finish() erases from the running list, hence the loop over a copy. Sharing one view ends
        // the whole older animation: if it moved A and B and the new block changes only A, its
        // completion still gets false, once.
        if (other != animation && sharesView) {
            finish(other, false);
        }
    }
    animation->views.push_back(view);
    engine().records.push_back({view, block.duration, block.delay, block.options, block.transition});
}

void run(TimeInterval duration, TimeInterval delay, UIViewAnimationOptions options,
         const std::shared_ptr<UIView>& transitionView, const std::function<void()>& animations,
         std::function<void(bool)> completion)
{
    auto animation = std::make_shared<Running>();
    animation->completion = std::move(completion);
    animation->repeats = contains(options, UIViewAnimationOptions::repeat);
    // The entry must be on the stack before the transition view is noted, since the record takes
    // its duration, delay and options from it. The transition view is recorded even when the block
    // changes nothing.
    blocks().push_back({animation, duration, delay, options, transitionView != nullptr});
    if (transitionView) {
        noteView(blocks().back(), transitionView);
    }
    if (animations) {
        animations();
    }
    blocks().pop_back();

    // Added only once the block has returned, so a nested animation that changes the same view
    // does not end the one enclosing it, and the nested one comes earlier in the list.
    engine().running.push_back(animation);
    if (animation->repeats) {
        return;
    }
    // A delay of 0.1 and a duration of 0.3 fire at 0.4; a negative sum counts as 0, and even then
    // the end comes through the timer. The animation owns the timer, so the timer holds it weakly
    // to avoid a cycle.
    animation->timer = Timer::make(std::max(0.0, delay + duration), false, [weak = std::weak_ptr(animation)](Timer&) {
        if (auto a = weak.lock()) {
            finish(a, true);
        }
    });
    RunLoop::main().add(animation->timer, RunLoopMode::common);
}

} // namespace

void UIView::noteAnimatableChange()
{
    auto& stack = blocks();
    // Only the innermost entry counts: performWithoutAnimation() inside an animation hides it, and
    // an animation started inside performWithoutAnimation() records again.
    if (stack.empty() || !stack.back().animation) {
        return;
    }
    // A view changed from its constructor has no owner yet, and nothing to animate.
    auto self = std::static_pointer_cast<UIView>(weak_from_this().lock());
    if (self) {
        noteView(stack.back(), self);
    }
}

void UIView::animate(TimeInterval duration, std::function<void()> animations, std::function<void(bool)> completion)
{
    run(duration, 0, UIViewAnimationOptions::none, nullptr, animations, std::move(completion));
}

void UIView::animate(TimeInterval duration, TimeInterval delay, UIViewAnimationOptions options,
                     std::function<void()> animations, std::function<void(bool)> completion)
{
    run(duration, delay, options, nullptr, animations, std::move(completion));
}

// The two unnamed numbers are ignored, so the completion comes after delay plus duration, as in
// the other overloads.
void UIView::animate(TimeInterval duration, TimeInterval delay, CGFloat, CGFloat, UIViewAnimationOptions options,
                     std::function<void()> animations, std::function<void(bool)> completion)
{
    run(duration, delay, options, nullptr, animations, std::move(completion));
}

void UIView::transition(const std::shared_ptr<UIView>& with, TimeInterval duration, UIViewAnimationOptions options,
                        std::function<void()> animations, std::function<void(bool)> completion)
{
    run(duration, 0, options, with, animations, std::move(completion));
}

void UIView::performWithoutAnimation(const std::function<void()>& actions)
{
    blocks().push_back({});
    if (actions) {
        actions();
    }
    blocks().pop_back();
}

namespace view_animation {

std::vector<UIViewAnimationRecord> records()
{
    return engine().records;
}

std::vector<UIViewAnimationRecord> recordsFor(const UIView& view)
{
    std::vector<UIViewAnimationRecord> result;
    for (const auto& record : engine().records) {
        if (record.view.lock().get() == &view) {
            result.push_back(record);
        }
    }
    return result;
}

// Running animations are untouched and still complete on time.
void clearRecords()
{
    engine().records.clear();
}

std::size_t pendingCount()
{
    return engine().running.size();
}

// Works in rounds over a snapshot, as completions change the list. One that an earlier completion
// of the round already ended is skipped by finish(); one started by a completion waits for the
// next round. A chain that keeps starting animations is left after 100 rounds.
void completeAllAnimationsForTesting()
{
    // Completions may start new animations; those are completed too, within reason.
    for (int round = 0; round < 100; ++round) {
        std::vector<std::shared_ptr<Running>> due;
        for (const auto& animation : engine().running) {
            if (!animation->repeats) {
                due.push_back(animation);
            }
        }
        if (due.empty()) {
            return;
        }
        for (const auto& animation : due) {
            finish(animation, true);
        }
    }
}

} // namespace view_animation

/*
 * Decides when constraint layout runs and carries its results over to the views. A change to a
 * constraint raises a generation counter and marks the view that owns the constraint; a pass
 * queued on the main run loop, or a direct layoutIfNeeded(), then solves the marked tree through
 * LayoutSystem and walks it top-down, calling layoutSubviews on marked views. The pass repeats, up
 * to a limit, when the walk itself changed constraints or content sizes. The counters, the
 * invalidated views and the queued pass are shared by all views.
 */
#include "platform/ui/internal/LayoutEngine.hpp"

#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/SystemLog.hpp"
#include "platform/ui/layout/LayoutConstraint.hpp"
#include "platform/ui/internal/LayoutSystem.hpp"
#include "platform/ui/core/UIView.hpp"

#include <algorithm>
#include <string>
#include <unordered_set>

namespace {

// A pass that changes constraints from layoutSubviews runs again; a layout that keeps changing
// itself stops after this many passes.
constexpr int kMaxPasses = 8;

// Raised when constraints, or something they rest on, change. layoutIfNeeded() compares it before
// and after a walk to learn whether layout disturbed itself.
std::uint64_t generationCounter = 0;
// Numbers views in the order they first opt into constraints, from 1, so a layoutOrder of 0 means
// not numbered yet.
std::uint64_t lastLayoutOrder = 0;
// Constrained views whose content was invalidated since the current pass solved.
std::vector<std::weak_ptr<NSObject>> contentInvalidated;
// Passes running now: views marked during a pass are that pass's business.
int passDepth = 0;

// The windows to lay out at the end of the current turn. The queued task holds it: when the task
// runs, or is dropped unrun (a reset run loop), the next mark queues a new one.
struct WindowPass {
    // Weak, so a window destroyed before the task runs is skipped.
    std::vector<std::weak_ptr<NSObject>> windows;
};
std::weak_ptr<WindowPass> queuedWindowPass;

void removeFrom(std::vector<std::shared_ptr<LayoutConstraint>>& list, const LayoutConstraint* constraint)
{
    std::erase_if(list, [constraint](const auto& held) { return held.get() == constraint; });
}

// Lists a and its ancestors, then climbs from b to the first view in that list, which is the
// nearest shared one. A view counts as its own ancestor: for a container and its child the result
// is the container. Null means separate trees.
std::shared_ptr<UIView> commonAncestor(const std::shared_ptr<UIView>& a, const std::shared_ptr<UIView>& b)
{
    std::vector<const UIView*> chain;
    for (auto view = a; view; view = view->superview()) {
        chain.push_back(view.get());
    }
    for (auto view = b; view; view = view->superview()) {
        if (std::find(chain.begin(), chain.end(), view.get()) != chain.end()) {
            return view;
        }
    }
    return nullptr;
}

// Built from bounds and center because a transform alters the frame but neither of these. A center
// of (50, 40) with size 20 by 10 gives the origin (40, 35).
CGRect layoutFrameOf(const UIView& view)
{
    CGSize size = view.bounds().size;
    CGPoint center = view.center();
    return {center.x - size.width / 2, center.y - size.height / 2, size.width, size.height};
}

void markOwner(const LayoutConstraint& constraint)
{
    if (auto owner = LayoutEngine::owner(constraint)) {
        owner->setNeedsLayout();
    }
}

// True when one of the views invalidated during the pass now has another content size than the
// solve used.
bool contentChangedSinceSolve()
{
    // Moved out first, so an invalidation added while measuring cannot disturb the loop.
    auto pending = std::move(contentInvalidated);
    contentInvalidated.clear();
    for (const auto& weak : pending) {
        auto object = weak.lock();
        if (!object) {
            continue;
        }
        // The downcast holds because only intrinsicContentSizeChanged() fills the list, and it
        // adds views.
        auto& view = static_cast<UIView&>(*object);
        const ViewLayoutState* state = LayoutEngine::stateIfAny(view);
        // Content that changed but still measures the same, say 80 by 20 before and after, does
        // not call for another pass.
        if (state && state->contentUsed && layoutContentSize(view) != *state->contentUsed) {
            return true;
        }
    }
    return false;
}

} // namespace

// ---- per-view state ----

ViewLayoutState& LayoutEngine::state(UIView& view)
{
    // Created on first need; callers that only read use stateIfAny(), so views without constraints
    // carry no state.
    if (!view.layoutState_) {
        view.layoutState_ = std::make_shared<ViewLayoutState>();
    }
    return *view.layoutState_;
}

const ViewLayoutState* LayoutEngine::stateIfAny(const UIView& view)
{
    return view.layoutState_.get();
}

ViewLayoutState* LayoutEngine::stateIfAny(UIView& view)
{
    return view.layoutState_.get();
}

std::uint64_t LayoutEngine::generation()
{
    return generationCounter;
}

// ---- the pass ----

namespace {

void solveSubtree(UIView& root)
{
    LayoutSystem system(root);
    if (!system.isEmpty()) {
        system.solve();
        system.publish();
    }
}

} // namespace

// Works from the topmost marked ancestor rather than the view itself, since the view's size can
// depend on frames set above it. Returns without solving when nothing from there down is marked.
void LayoutEngine::layoutIfNeeded(UIView& view)
{
    auto root = sharedOf(&view);
    // Climbs past unmarked views too: with the grandparent marked and the parent not, the root
    // becomes the grandparent.
    auto raiseRoot = [&root] {
        for (auto above = root->superview(); above; above = above->superview()) {
            if (above->needsLayout_) {
                root = above;
            }
        }
    };
    raiseRoot();
    std::vector<UIView*> stack{root.get()};
    bool dirty = false;
    while (!stack.empty() && !dirty) {
        UIView* next = stack.back();
        stack.pop_back();
        dirty = next->needsLayout_;
        for (const auto& child : next->subviews_) {
            stack.push_back(child.get());
        }
    }
    if (!dirty) {
        return;
    }

    // The destructor lowers the count on every way out, exceptions included, and nested calls made
    // from layoutSubviews stack up correctly.
    struct Depth {
        Depth() { ++passDepth; }
        ~Depth() { --passDepth; }
    } depth;
    for (int pass = 1;; ++pass) {
        // Taken before the solve, so that any constraint change made during the walk shows as a
        // difference afterwards.
        std::uint64_t before = generationCounter;
        contentInvalidated.clear();
        solveSubtree(*root);
        // Top-down: a view's layoutSubviews runs once its own frame is final.
        struct Walk {
            UIView& passRoot;
            // Descends through unmarked views as well, because a mark may sit deeper or may just
            // have been set on a child by its superview's layoutSubviews.
            void visit(UIView& current)
            {
                if (current.needsLayout_) {
                    if (&current != &passRoot) {
                        // Resized after the solve (by its superview's layoutSubviews): its
                        // subviews are solved again for the size it has.
                        const ViewLayoutState* state = LayoutEngine::stateIfAny(current);
                        if (state && state->solvedSize && *state->solvedSize != current.bounds().size) {
                            solveSubtree(current);
                        }
                    }
                    // Cleared before the call, so a mark the view sets on itself inside
                    // layoutSubviews is kept for later.
                    current.needsLayout_ = false;
                    current.layoutSubviews();
                }
                auto children = current.subviews_; // layoutSubviews may add or remove views
                for (const auto& child : children) {
                    visit(*child);
                }
            }
        };
        Walk{*root}.visit(*root);

        // A leftover mark alone does not repeat the pass.
        bool changed = generationCounter != before || contentChangedSinceSolve();
        if (!changed) {
            break;
        }
        if (pass == kMaxPasses) {
            NSLog("Layout of %@ did not settle after %@ passes: its layoutSubviews keep changing constraints",
                  layoutName(root.get()), std::to_string(kMaxPasses));
            break;
        }
        // A change made in the walk may have marked a view above the current root, and the next
        // solve must then start there.
        raiseRoot();
    }
}

// However many views are marked in a turn, one task is queued and each window is listed once. A
// view outside a window queues nothing.
void LayoutEngine::scheduleWindowPass(UIView& view)
{
    if (passDepth > 0) {
        return;
    }
    // Raw links only: a view marks itself while it is being made, before anything owns it.
    UIView* top = &view;
    while (auto parent = top->superview_.lock()) {
        top = parent.get();
    }
    // weak_from_this().lock() gives null for an object nothing owns yet, where shared_from_this()
    // would throw.
    std::shared_ptr<NSObject> window = top->isWindow() ? top->weak_from_this().lock() : nullptr;
    if (!window) {
        return;
    }
    auto pass = queuedWindowPass.lock();
    if (!pass) {
        pass = std::make_shared<WindowPass>();
        queuedWindowPass = pass;
        RunLoop::main().perform([pass] {
            queuedWindowPass.reset(); // marks made from here on queue the next pass
            for (const auto& weak : pass->windows) {
                if (auto due = weak.lock()) {
                    static_cast<UIView&>(*due).layoutIfNeeded();
                }
            }
        });
    }
    for (const auto& listed : pass->windows) {
        if (listed.lock() == window) {
            return;
        }
    }
    pass->windows.push_back(window);
}

// Moves direct children to their solved frames. Children placed by frame, or without a solved
// frame, stay where they are.
void LayoutEngine::layoutSubviews(UIView& view)
{
    auto children = view.subviews_;
    for (const auto& child : children) {
        const ViewLayoutState* state = stateIfAny(*child);
        if (!state || state->translatesAutoresizingMaskIntoConstraints || !state->solvedFrame) {
            continue;
        }
        CGRect target = *state->solvedFrame;
        // Without this check every call would mark the child again and rerun its layoutSubviews
        // for nothing.
        if (layoutFrameOf(*child) == target) {
            continue;
        }
        if (child->transform().isIdentity()) {
            child->setFrame(target);
        } else {
            // Under a transform the frame is only a bounding box, so size and center are set
            // instead; the bounds origin is kept. A target at (10, 20) sized 100 by 40 puts the
            // center at (60, 40).
            child->setBounds({child->bounds().origin, target.size});
            child->setCenter({target.midX(), target.midY()});
        }
        child->setNeedsLayout(); // moved or resized: its layoutSubviews sees its new frame
    }
}

// The result is read from the system and not published, so measuring does not lay the views out.
CGSize LayoutEngine::fittingSize(UIView& view, CGSize target, UILayoutPriority horizontal, UILayoutPriority vertical)
{
    LayoutSystem system(view, LayoutSystem::Fitting{target, horizontal, vertical});
    if (system.isEmpty()) {
        return view.sizeThatFits(target);
    }
    system.solve();
    return system.rootSize();
}

// ---- changes that need a new solve ----

void LayoutEngine::setTranslatesAutoresizingMaskIntoConstraints(UIView& view, bool translates)
{
    ViewLayoutState& state = LayoutEngine::state(view);
    if (state.translatesAutoresizingMaskIntoConstraints == translates) {
        return;
    }
    state.translatesAutoresizingMaskIntoConstraints = translates;
    // Given once and kept, so switching back and forth does not change a view's place in the
    // order.
    if (!translates && state.layoutOrder == 0) {
        state.layoutOrder = ++lastLayoutOrder;
    }
    ++generationCounter;
    view.setNeedsLayout();
    // The superview's layoutSubviews is what places this view, so it has to run too.
    if (auto superview = view.superview()) {
        superview->setNeedsLayout();
    }
    for (const auto& constraint : state.affecting) {
        markOwner(*constraint);
    }
}

// Call this while the superview link still stands: deactivate() finds the owner to mark by
// climbing through it.
void LayoutEngine::willLeaveSuperview(UIView& view)
{
    std::unordered_set<const UIView*> inside;
    std::vector<UIView*> stack{&view};
    while (!stack.empty()) {
        UIView* next = stack.back();
        stack.pop_back();
        inside.insert(next);
        for (const auto& child : next->subviews_) {
            stack.push_back(child.get());
        }
    }
    // Constraints that tie the subtree to views outside it go; those inside it stay.
    for (const UIView* member : inside) {
        const ViewLayoutState* state = member->layoutState_.get();
        if (!state) {
            continue;
        }
        // A copy, because deactivate() erases from this very list; it also keeps each constraint
        // alive while the lists let go of it.
        auto affecting = state->affecting;
        for (const auto& constraint : affecting) {
            // A constraint on one view alone, such as a fixed width, moves with the view.
            if (!constraint->hasSecondItem()) {
                continue;
            }
            auto first = constraint->firstItem();
            auto second = constraint->secondItem();
            if (first && second && inside.contains(first.get()) && inside.contains(second.get())) {
                continue;
            }
            if (first && first->layoutState_) {
                removeFrom(first->layoutState_->made, constraint.get());
            }
            deactivate(constraint);
        }
    }
    // The frame was solved in the old superview's coordinates and must not be applied under a new
    // one.
    if (view.layoutState_) {
        view.layoutState_->solvedFrame.reset();
    }
}

// Records the view instead of raising the generation, so that contentChangedSinceSolve() can
// compare sizes and skip a needless pass.
void LayoutEngine::intrinsicContentSizeChanged(UIView& view)
{
    const ViewLayoutState* state = stateIfAny(view);
    if (!state || state->translatesAutoresizingMaskIntoConstraints || state->affecting.empty()) {
        return;
    }
    for (const auto& constraint : state->affecting) {
        markOwner(*constraint);
    }
    contentInvalidated.push_back(view.weak_from_this());
}

void LayoutEngine::contentPriorityChanged(UIView& view)
{
    const ViewLayoutState* state = stateIfAny(view);
    if (!state || state->translatesAutoresizingMaskIntoConstraints) {
        return;
    }
    // Priorities can change the solution while the content size stays equal, so the size
    // comparison would miss this.
    ++generationCounter;
    for (const auto& constraint : state->affecting) {
        markOwner(*constraint);
    }
}

void LayoutEngine::frameChanged(UIView& view)
{
    const ViewLayoutState* state = stateIfAny(view);
    // Constrained views leave here, so frames applied by layoutSubviews() do not count as changes
    // and set off further passes.
    if (!state || !state->translatesAutoresizingMaskIntoConstraints || state->affecting.empty()) {
        return;
    }
    // A view placed by frame binds the constrained views tied to it. Those inside it are solved
    // again when it lays out; those outside need the pass of an ancestor.
    bool outside = false;
    for (const auto& constraint : state->affecting) {
        auto owner = LayoutEngine::owner(*constraint);
        if (owner) {
            owner->setNeedsLayout();
            // For a constraint between this view and its own child the owner is this view; for one
            // to a sibling it is their superview, which counts as outside.
            outside = outside || owner.get() != &view;
        }
    }
    if (outside) {
        ++generationCounter;
    }
}

// ---- constraints ----

std::shared_ptr<UIView> LayoutEngine::owner(const LayoutConstraint& constraint)
{
    auto first = constraint.firstItem();
    if (!first) {
        return nullptr;
    }
    auto second = constraint.secondItem();
    // A constraint on a single view, including one relating its width to its own height, belongs
    // to the superview, which sets that view's frame; a view without a superview owns it itself.
    if (!constraint.hasSecondItem() || second == first) {
        auto superview = first->superview();
        return superview ? superview : first;
    }
    return second ? commonAncestor(first, second) : nullptr;
}

// Keeps the rule that an active constraint is listed once in the affecting list of each distinct
// view it names. On failure nothing is changed.
bool LayoutEngine::activate(const std::shared_ptr<LayoutConstraint>& constraint)
{
    if (constraint->active_) {
        return true;
    }
    auto first = constraint->firstItem();
    auto second = constraint->secondItem();
    if (!first || (constraint->hasSecondItem() && !second)) {
        NSLog("Layout: %@ names a view that is gone; it stays inactive", constraint->description());
        return false;
    }
    if (second && !commonAncestor(first, second)) {
        NSLog("Layout: %@ names views without a common ancestor; it stays inactive", constraint->description());
        return false;
    }
    constraint->active_ = true;
    // Lets a conflict be reported again after each activation.
    constraint->conflictReported_ = false;
    state(*first).affecting.push_back(constraint);
    if (second && second != first) {
        state(*second).affecting.push_back(constraint);
    }
    ++generationCounter;
    markOwner(*constraint);
    return true;
}

// The reference passed in must not be an element of an affecting list, since the erasing below
// would shift or destroy it; willLeaveSuperview() passes one from its copy.
void LayoutEngine::deactivate(const std::shared_ptr<LayoutConstraint>& constraint)
{
    if (!constraint->active_) {
        return;
    }
    markOwner(*constraint);
    constraint->active_ = false;
    for (const auto& item : {constraint->firstItem(), constraint->secondItem()}) {
        if (item && item->layoutState_) {
            removeFrom(item->layoutState_->affecting, constraint.get());
        }
    }
    ++generationCounter;
}

void LayoutEngine::constraintChanged(const LayoutConstraint& constraint)
{
    ++generationCounter;
    markOwner(constraint);
}

// True only the first time since the constraint was last activated, so a caller can report a
// conflict once rather than on each solve.
bool LayoutEngine::noteConflictReported(LayoutConstraint& constraint)
{
    if (constraint.conflictReported_) {
        return false;
    }
    constraint.conflictReported_ = true;
    return true;
}

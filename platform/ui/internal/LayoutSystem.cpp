/*
 * Turns a subtree of views and their constraints into linear equations, solves them and reads the
 * frames back. Construction walks the subtree and gathers the constraints that matter. solve()
 * then gives the views taking part a node of four variables, feeds the solver in a fixed order,
 * and solves again once multi-line labels are wrapped at the widths found. publish() stores the
 * results in the views' layout states, while rootSize() reads a measurement; both need solve() to
 * have run. Nodes hold plain view pointers, so the subtree must not change from construction until
 * the results are read.
 */
#include "platform/ui/internal/LayoutSystem.hpp"

#include "platform/foundation/SystemLog.hpp"
#include "platform/ui/layout/LayoutConstraint.hpp"
#include "platform/ui/internal/LayoutEngine.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIView.hpp"
#include "platform/ui/layout/solver/Solver.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

using layout::Constraint;
using layout::Expression;
using layout::Relation;
using layout::Strength;
using layout::Variable;

namespace {

constexpr CGFloat kUnboundedLayoutSide = std::numeric_limits<CGFloat>::infinity();

// A view's frame as layout sees it: its bounds' size around its centre, transform left out.
CGRect layoutFrame(const UIView& view)
{
    // Centre (60, 40) with size 100 by 40 gives the frame (10, 20, 100, 40).
    CGSize size = view.bounds().size;
    CGPoint center = view.center();
    return {center.x - size.width / 2, center.y - size.height / 2, size.width, size.height};
}

// The origin of a view's frame in the coordinates of the topmost view of its tree.
CGPoint originInTree(const UIView& view)
{
    CGPoint origin;
    const UIView* current = &view;
    // Stops at the view without a superview, so the top view's own position is not added. A view
    // at (10, 5) in one at (20, 30) that sits in the top view gives (30, 35). build() subtracts
    // two such origins, which makes sense only within one tree; collect() checks that with
    // topOfTree().
    while (auto parent = current->superview()) {
        CGRect frame = layoutFrame(*current);
        origin.x += frame.minX();
        origin.y += frame.minY();
        current = parent.get();
    }
    return origin;
}

// Two views share a tree exactly when this gives the same pointer for both. A view without a
// superview gives itself.
const UIView* topOfTree(const UIView& view)
{
    const UIView* current = &view;
    while (auto parent = current->superview()) {
        current = parent.get();
    }
    return current;
}

Relation relationOf(LayoutRelation relation)
{
    switch (relation) {
    case LayoutRelation::lessThanOrEqual:
        return Relation::lessOrEqual;
    case LayoutRelation::greaterThanOrEqual:
        return Relation::greaterOrEqual;
    case LayoutRelation::equal:
        break;
    }
    return Relation::equal;
}

// Reads the priority without making a layout state for a view that has none. The fallback must
// equal the initial value in ViewLayoutState, or merely making a state would change the layout.
UILayoutPriority hugging(const UIView& view, UILayoutConstraintAxis axis)
{
    const ViewLayoutState* state = LayoutEngine::stateIfAny(view);
    return state ? state->hugging[static_cast<int>(axis)] : UILayoutPriority::defaultLow;
}

// Works like hugging(), with its own fallback that must match ViewLayoutState in the same way.
UILayoutPriority compression(const UIView& view, UILayoutConstraintAxis axis)
{
    const ViewLayoutState* state = LayoutEngine::stateIfAny(view);
    return state ? state->compression[static_cast<int>(axis)] : UILayoutPriority::defaultHigh;
}

} // namespace

// Sets the flag but does not clear it, so a caller starts with false, as Node does. A label
// limited to one line, or one with a preferred maximum width, is measured by its intrinsic size
// like other views.
CGSize layoutContentSize(UIView& view, bool* wrapsText)
{
    if (auto* label = dynamic_cast<UILabel*>(&view)) {
        if (label->numberOfLines() != 1 && label->preferredMaxLayoutWidth() <= 0) {
            // Unwrapped, so that the width comes from the constraints (capped by them).
            if (wrapsText) {
                *wrapsText = true;
            }
            return label->textRect({0, 0, kUnboundedLayoutSide, kUnboundedLayoutSide}, label->numberOfLines()).size;
        }
    }
    return view.intrinsicContentSize();
}

// The rounded value is taken when it lies within 1e-7 of the given one. 33.3333333 would round to
// about 33.3330, a move of some 0.0003, so it comes back unchanged. Without this step, publish()
// would take solver rounding for a changed frame and ask for layout again.
CGFloat snapLayoutValue(CGFloat value)
{
    CGFloat snapped = std::round(value * 1024) / 1024;
    return std::fabs(snapped - value) < 1e-7 ? snapped : value;
}

class LayoutSystem::Impl {
public:
    // Gathers the constraints at once, so that isEmpty() can answer before any solver work. Nodes
    // and equations wait for solve().
    Impl(UIView& root, std::optional<Fitting> fitting) : root_(root), fitting_(fitting), top_(topOfTree(root))
    {
        collect();
    }

    bool isEmpty() const { return constraints_.empty(); }
    void solve();
    void publish();
    // Node 0 is the root because build() makes it first; before that there is no node to read.
    CGSize rootSize() const
    {
        const Node& root = nodes_.front();
        return {snapLayoutValue(root.width.value()), snapLayoutValue(root.height.value())};
    }

private:
    // A root is pinned at the origin, a fixed view by its frame within its parent, an outside view
    // by its offset from the root. A solved view is left to constraints and content size.
    enum class Kind { root, fixed, solved, outside };
    struct Node {
        Node(UIView* view, Kind kind) : view(view), kind(kind) {}

        UIView* view;
        std::shared_ptr<UIView> keep; // views outside the subtree: held for the solve
        Kind kind;
        // Index of the superview's node, lower than the view's own since nodeFor() adds the parent
        // first. It stays -1 for the root and outside views, so check the kind before using it as
        // an index.
        int parent = -1;
        Variable left, top, width, height;
        // Content size in the system (negative: none) and the constraints that hold it.
        CGSize content{-1, -1};
        // Kept so that solve() can take out the unwrapped size when it puts in the wrapped one.
        std::vector<Constraint> contentConstraints;
        bool wrapsText = false; // a multi-line label: its height follows its solved width
    };
    // What a constraint of the solver stands for, for the log of a conflict.
    enum class SourceKind { constraint, rootBounds, fixedFrame, outsideFrame, content, fitting };
    struct Source {
        std::uint64_t number;
        SourceKind kind;
        std::size_t index; // into constraints_ or nodes_
    };

    void collect();
    std::size_t nodeFor(UIView* view, const std::shared_ptr<UIView>& keep = nullptr);
    void build();
    Expression expressionOf(const Node& node, LayoutAttribute attribute) const;
    void add(const Constraint& constraint, SourceKind kind, std::size_t index);
    void addContent(std::size_t index, CGSize size);
    CGSize contentSizeOf(Node& node) const;
    std::string describeSource(const Source& source) const;
    const Source* sourceOf(std::uint64_t number) const;

    UIView& root_;
    std::optional<Fitting> fitting_;
    const UIView* top_;
    std::unordered_map<const UIView*, std::size_t> subtree_;
    std::vector<std::shared_ptr<LayoutConstraint>> constraints_;
    std::vector<Node> nodes_;
    std::unordered_map<const UIView*, std::size_t> nodeIndex_;
    // The order is what sourceOf()'s binary search relies on: constraints are added in the order
    // they are created, and add() appends. Refused constraints get no entry.
    std::vector<Source> sources_; // in creation order of the solver's constraints
    layout::Solver solver_;
    // Lets solve() run again without adding the equations twice.
    bool built_ = false;
};

void LayoutSystem::Impl::collect()
{
    // The subtree, in tree order; a layout pass forgets what earlier solves left in it.
    std::vector<UIView*> stack{&root_};
    std::vector<UIView*> order;
    while (!stack.empty()) {
        UIView* view = stack.back();
        stack.pop_back();
        subtree_.emplace(view, order.size());
        order.push_back(view);
        // A measurement must leave the results of the last layout pass in place.
        if (!fitting_) {
            if (ViewLayoutState* state = LayoutEngine::stateIfAny(*view)) {
                state->solvedFrame.reset();
                state->solvedSize.reset();
            }
        }
        const auto& children = view->subviews();
        // Pushed last to first, so that the first subview is popped first.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            stack.push_back(it->get());
        }
    }

    for (UIView* view : order) {
        const ViewLayoutState* state = LayoutEngine::stateIfAny(*view);
        if (!state) {
            continue;
        }
        for (const auto& constraint : state->affecting) {
            auto first = constraint->firstItem();
            auto second = constraint->secondItem();
            if (!first || (constraint->hasSecondItem() && !second)) {
                continue; // an item is gone
            }
            bool firstInside = subtree_.contains(first.get());
            // A missing second item counts as inside, which sends a constraint against a constant
            // down the inside branch.
            bool secondInside = !second || subtree_.contains(second.get());
            // Each constraint once: from its first item when that is inside, else its second.
            if (firstInside ? first.get() != view : second.get() != view) {
                // An active constraint is listed under both its items. With A and B both inside,
                // one from A to B is taken while visiting A and passed over here while visiting B.
                continue;
            }
            if (firstInside && secondInside) {
                // A measurement keeps the root's own constraints: a required minimum width of 200
                // on the root has to show in the fitting size.
                bool onlyRoot = first.get() == &root_ && (!second || second.get() == &root_);
                if (onlyRoot && !fitting_) {
                    continue; // places the root in its superview: the superview's pass does that
                }
            } else {
                UIView* inside = firstInside ? first.get() : second.get();
                UIView* outside = firstInside ? second.get() : first.get();
                // Left out are outward constraints during a measurement, those on the root, which
                // belong to a pass further up, and those to a view in another tree, whose position
                // cannot be expressed in the root's coordinates.
                if (fitting_ || inside == &root_ || topOfTree(*outside) != top_) {
                    continue;
                }
            }
            constraints_.push_back(constraint);
        }
    }
    // The lists were read in tree order. Creation order decides which of two contradicting
    // required constraints survives, as add() drops the one that comes later.
    std::sort(constraints_.begin(), constraints_.end(),
              [](const auto& a, const auto& b) { return a->creationNumber() < b->creationNumber(); });
}

// Finds or makes the view's node. A view in the subtree first gets nodes for its ancestors up to
// the root, so a container that no constraint names still takes part and carries its children's
// positions. The result is an index because references into nodes_ break when the vector grows.
std::size_t LayoutSystem::Impl::nodeFor(UIView* view, const std::shared_ptr<UIView>& keep)
{
    if (auto found = nodeIndex_.find(view); found != nodeIndex_.end()) {
        return found->second;
    }
    Node node(view, Kind::outside);
    if (view == &root_) {
        node.kind = Kind::root;
    } else if (subtree_.contains(view)) {
        node.parent = static_cast<int>(nodeFor(view->superview().get()));
        const ViewLayoutState* state = LayoutEngine::stateIfAny(*view);
        // A view switched to constraints but without an active one stays fixed at its frame, since
        // no constraint would determine its place.
        bool constrained = state && !state->translatesAutoresizingMaskIntoConstraints && !state->affecting.empty();
        node.kind = constrained ? Kind::solved : Kind::fixed;
    } else {
        node.keep = keep;
    }
    nodes_.push_back(std::move(node));
    nodeIndex_.emplace(view, nodes_.size() - 1);
    return nodes_.size() - 1;
}

// Right, bottom and the centres are sums over the four variables, which keeps the system linear.
// With left 20 and width 100, right is 120 and centerX is 70.
Expression LayoutSystem::Impl::expressionOf(const Node& node, LayoutAttribute attribute) const
{
    switch (attribute) {
    case LayoutAttribute::left:
        return node.left;
    case LayoutAttribute::right:
        return node.left + node.width;
    case LayoutAttribute::top:
        return node.top;
    case LayoutAttribute::bottom:
        return node.top + node.height;
    case LayoutAttribute::centerX:
        return node.left + node.width * 0.5;
    case LayoutAttribute::centerY:
        return node.top + node.height * 0.5;
    case LayoutAttribute::width:
        return node.width;
    case LayoutAttribute::height:
        return node.height;
    case LayoutAttribute::notAnAttribute:
        break;
    }
    return 0;
}

// Hands one equation to the solver and records what it stands for, so that a later conflict can
// name it. After a refusal the build simply goes on without that equation.
void LayoutSystem::Impl::add(const Constraint& constraint, SourceKind kind, std::size_t index)
{
    Source source{constraint.creationNumber(), kind, index};
    layout::SolverResult result = solver_.addConstraint(constraint);
    if (result.ok()) {
        sources_.push_back(source);
        return;
    }
    if (result.status != layout::SolverStatus::unsatisfiable) {
        return; // a number that is not finite: the solver logged it
    }
    // Contradicts required constraints added before it: those are of its priority and
    // earlier-created (or frames, which never move), so this one goes.
    if (kind == SourceKind::constraint && !LayoutEngine::noteConflictReported(*constraints_[index])) {
        // This conflict was reported before: the constraint is still left out, but silently.
        return;
    }
    std::string others;
    for (const Constraint& conflicting : result.conflictingWith) {
        if (const Source* known = sourceOf(conflicting.creationNumber())) {
            others += (others.empty() ? "" : "; ") + describeSource(*known);
        }
    }
    // The list is empty when no recorded source is involved, for example when a view's left is
    // required to equal its own left plus 10.
    NSLog("Layout: dropped %@, which contradicts %@", describeSource(source), others.empty() ? "itself" : others);
}

const LayoutSystem::Impl::Source* LayoutSystem::Impl::sourceOf(std::uint64_t number) const
{
    auto found = std::lower_bound(sources_.begin(), sources_.end(), number,
                                  [](const Source& source, std::uint64_t n) { return source.number < n; });
    // lower_bound gives the first entry not below the number, so equality must still be tested; a
    // number without an entry yields null.
    return found != sources_.end() && found->number == number ? &*found : nullptr;
}

// The kind decides which vector the index refers to: constraints_ for a constraint between views,
// nodes_ for the other kinds.
std::string LayoutSystem::Impl::describeSource(const Source& source) const
{
    switch (source.kind) {
    case SourceKind::constraint:
        return constraints_[source.index]->description();
    case SourceKind::rootBounds:
        return "the bounds of " + layoutName(nodes_[source.index].view) + " (the root of the layout pass)";
    case SourceKind::fixedFrame:
        return "the frame of " + layoutName(nodes_[source.index].view) + " (placed by frame)";
    case SourceKind::outsideFrame:
        return "the frame of " + layoutName(nodes_[source.index].view) + " (outside the views laid out)";
    case SourceKind::content:
        return "the content size of " + layoutName(nodes_[source.index].view);
    case SourceKind::fitting:
        return "the fitting size asked of " + layoutName(nodes_[source.index].view);
    }
    return "?";
}

// Sets the node's wrapsText as a side effect and records the size in the layout state. For a
// wrapping label this is the unwrapped size, and solve() leaves it so, which keeps it comparable
// with what layoutContentSize() returns later.
CGSize LayoutSystem::Impl::contentSizeOf(Node& node) const
{
    CGSize size = layoutContentSize(*node.view, &node.wrapsText);
    LayoutEngine::state(*node.view).contentUsed = size;
    return size;
}

// Uses two inequalities per axis instead of one equality, so that growing and shrinking can differ
// in strength. With a content width of 80, a stronger demand for 100 breaks the hug, and one for
// 60 breaks the resistance. New constraints are appended, so a caller replacing a size empties
// contentConstraints first.
void LayoutSystem::Impl::addContent(std::size_t index, CGSize size)
{
    Node& node = nodes_[index];
    node.content = size;
    const CGFloat values[2] = {size.width, size.height};
    for (int axis = 0; axis < 2; ++axis) {
        CGFloat value = values[axis];
        // The axes are judged apart: a size of (-1, 31) constrains the height alone.
        if (!std::isfinite(value) || value < 0) {
            continue; // no intrinsic size on this axis
        }
        auto which = static_cast<UILayoutConstraintAxis>(axis);
        // Axis 0 has to mean horizontal here and in the priority arrays alike.
        const Variable& variable = axis == 0 ? node.width : node.height;
        Constraint hug(variable, Relation::lessOrEqual, value, Strength(hugging(*node.view, which)));
        Constraint resist(variable, Relation::greaterOrEqual, value, Strength(compression(*node.view, which)));
        add(hug, SourceKind::content, index);
        add(resist, SourceKind::content, index);
        nodes_[index].contentConstraints.push_back(hug);
        nodes_[index].contentConstraints.push_back(resist);
    }
}

void LayoutSystem::Impl::build()
{
    built_ = true;
    // Must come first, because nodes_.front() is taken to be the root elsewhere.
    nodeFor(&root_);
    // Nodes are complete before the first equation is added: the references held below would not
    // survive growth of the vector, and nodeIndex_.at() expects both items to be present.
    for (const auto& constraint : constraints_) {
        auto first = constraint->firstItem();
        nodeFor(first.get(), first);
        if (auto second = constraint->secondItem()) {
            nodeFor(second.get(), second);
        }
    }

    // Where things are: the root, then views placed by frame and views outside, which never move.
    {
        const Node& root = nodes_.front();
        add(Constraint(root.left, Relation::equal, 0), SourceKind::rootBounds, 0);
        add(Constraint(root.top, Relation::equal, 0), SourceKind::rootBounds, 0);
        // In a measurement the root's width and height stay free, and the fitting target added at
        // the end pulls on them.
        if (!fitting_) {
            CGSize size = root_.bounds().size;
            add(Constraint(root.width, Relation::equal, size.width), SourceKind::rootBounds, 0);
            add(Constraint(root.height, Relation::equal, size.height), SourceKind::rootBounds, 0);
        }
    }
    CGPoint rootOrigin = originInTree(root_);
    // Solved nodes fall through both branches and get no position here.
    for (std::size_t i = 1; i < nodes_.size(); ++i) {
        const Node& node = nodes_[i];
        if (node.kind == Kind::fixed) {
            // Placed relative to the parent's variables, so a fixed view inside a solved one moves
            // along with it. A frame x of 8 in a parent whose left solves to 50 gives a left of
            // 58.
            const Node& parent = nodes_[static_cast<std::size_t>(node.parent)];
            CGRect frame = layoutFrame(*node.view);
            add(Constraint(node.left, Relation::equal, parent.left + frame.minX()), SourceKind::fixedFrame, i);
            add(Constraint(node.top, Relation::equal, parent.top + frame.minY()), SourceKind::fixedFrame, i);
            add(Constraint(node.width, Relation::equal, frame.width()), SourceKind::fixedFrame, i);
            add(Constraint(node.height, Relation::equal, frame.height()), SourceKind::fixedFrame, i);
        } else if (node.kind == Kind::outside) {
            // Both origins are measured from the top view. An outside view at x 20, with the root
            // at x 50, gets a left of -30.
            CGPoint origin = originInTree(*node.view);
            CGSize size = node.view->bounds().size;
            add(Constraint(node.left, Relation::equal, origin.x - rootOrigin.x), SourceKind::outsideFrame, i);
            add(Constraint(node.top, Relation::equal, origin.y - rootOrigin.y), SourceKind::outsideFrame, i);
            add(Constraint(node.width, Relation::equal, size.width), SourceKind::outsideFrame, i);
            add(Constraint(node.height, Relation::equal, size.height), SourceKind::outsideFrame, i);
        }
    }

    // The constraints between views, oldest first.
    for (std::size_t i = 0; i < constraints_.size(); ++i) {
        const LayoutConstraint& constraint = *constraints_[i];
        auto first = constraint.firstItem();
        auto second = constraint.secondItem();
        Expression lhs = expressionOf(nodes_[nodeIndex_.at(first.get())], constraint.firstAttribute());
        Expression rhs = second ? expressionOf(nodes_[nodeIndex_.at(second.get())], constraint.secondAttribute())
                                : Expression(0);
        // Against a constant the right side starts at 0, so a width of 44 reads width = 0 + 44.
        // Against another view's right edge at 120, a constant of 8 puts the left at 128.
        rhs += constraint.constant();
        add(Constraint(lhs, relationOf(constraint.relation()), rhs, Strength(constraint.priority())),
            SourceKind::constraint, i);
    }

    // Content sizes, in the order the views switched to constraints.
    std::vector<std::size_t> sized;
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        // A root being measured has no settled size, so its own content counts too. In a pass its
        // bounds have already fixed it.
        bool freeRoot = i == 0 && fitting_;
        if (nodes_[i].kind == Kind::solved || freeRoot) {
            sized.push_back(i);
        }
    }
    auto orderOf = [this](std::size_t i) {
        const ViewLayoutState* state = LayoutEngine::stateIfAny(*nodes_[i].view);
        return state ? state->layoutOrder : 0;
    };
    // Stable, so that views of equal order, such as 0 for those without a state, keep their node
    // order.
    std::stable_sort(sized.begin(), sized.end(), [&](std::size_t a, std::size_t b) { return orderOf(a) < orderOf(b); });
    for (std::size_t i : sized) {
        addContent(i, contentSizeOf(nodes_[i]));
    }

    if (fitting_) {
        const Node& root = nodes_.front();
        // Added last, so a required target that contradicts earlier required constraints is the
        // one dropped.
        add(Constraint(root.width, Relation::equal, fitting_->target.width, Strength(fitting_->horizontal)),
            SourceKind::fitting, 0);
        add(Constraint(root.height, Relation::equal, fitting_->target.height, Strength(fitting_->vertical)),
            SourceKind::fitting, 0);
    }
}

void LayoutSystem::Impl::solve()
{
    if (!built_) {
        build();
    }
    // The label loop reads its widths through value(), so the variables must be updated first.
    solver_.updateVariables();

    // Multi-line labels: their text wrapped at the width they got.
    bool changed = false;
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        Node& node = nodes_[i];
        if (!node.wrapsText) {
            continue;
        }
        // The cast holds because layoutContentSize() sets wrapsText for a UILabel and nothing
        // else.
        auto* label = static_cast<UILabel*>(node.view);
        // The solution can make a width negative; the text is then measured at 0.
        CGFloat width = std::max<CGFloat>(0, snapLayoutValue(node.width.value()));
        CGSize wrapped = label->textRect({0, 0, width, kUnboundedLayoutSide}, label->numberOfLines()).size;
        if (wrapped == node.content) {
            continue;
        }
        // The old size goes before the new one comes. Take text of 300 by 20 unwrapped that
        // becomes 118 by 60 at a solved width of 120: keeping both would resist shrinking below
        // 300 while hugging 118.
        for (const Constraint& old : node.contentConstraints) {
            solver_.removeConstraint(old);
        }
        node.contentConstraints.clear();
        addContent(i, wrapped);
        changed = true;
    }
    // One further solve serves the changed labels together. Text is not wrapped again at the
    // widths it gives.
    if (changed) {
        solver_.updateVariables();
    }
}

void LayoutSystem::Impl::publish()
{
    for (const Node& node : nodes_) {
        if (node.kind == Kind::outside) {
            continue;
        }
        // Root and fixed views get a solved size too, though no frame, because their subviews were
        // solved for that size.
        ViewLayoutState& state = LayoutEngine::state(*node.view);
        CGSize size{snapLayoutValue(node.width.value()), snapLayoutValue(node.height.value())};
        state.solvedSize = size;
        if (node.kind != Kind::solved) {
            continue;
        }
        // Turns root coordinates into the superview's: a left of 58 in a parent at 50 gives x 8.
        // The parent's variables are used, not its current frame, as the parent may be moving in
        // the same solve.
        const Node& parent = nodes_[static_cast<std::size_t>(node.parent)];
        CGRect frame{snapLayoutValue(node.left.value() - parent.left.value()),
                     snapLayoutValue(node.top.value() - parent.top.value()), size.width, size.height};
        state.solvedFrame = frame;
        // The frame is not assigned here. Marking the superview leads to its layoutSubviews(),
        // which does that.
        if (frame != layoutFrame(*node.view)) {
            if (auto superview = node.view->superview()) {
                superview->setNeedsLayout();
            }
        }
    }
}

// An absent Fitting is how Impl tells a layout pass from a measurement.
LayoutSystem::LayoutSystem(UIView& root) : impl_(std::make_unique<Impl>(root, std::nullopt)) {}
LayoutSystem::LayoutSystem(UIView& root, const Fitting& fitting) : impl_(std::make_unique<Impl>(root, fitting)) {}
// Defined here, where Impl is complete, as unique_ptr needs the full type to delete it.
LayoutSystem::~LayoutSystem() = default;

bool LayoutSystem::isEmpty() const { return impl_->isEmpty(); }
void LayoutSystem::solve() { impl_->solve(); }
void LayoutSystem::publish() { impl_->publish(); }
CGSize LayoutSystem::rootSize() const { return impl_->rootSize(); }

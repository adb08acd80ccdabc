/*
 * Builds layout constraints from chained calls and keeps track of those made for a view. A closure
 * starts lines in a ConstraintMaker; a line gathers attributes, relate() turns each into at most
 * one constraint, and offset, inset and priority adjust the results. ConstraintViewDSL runs the
 * closure, activates what it made and records it in the view's layout state, where a later update,
 * remake or removal finds it. The handles passed along a chain refer to the maker by line index,
 * so they must not outlive the closure call. Unusable input is logged, then dropped or read as 0.
 */
#include "platform/ui/layout/ConstraintMaker.hpp"

#include "platform/foundation/SystemLog.hpp"
#include "platform/ui/layout/LayoutConstraint.hpp"
#include "platform/ui/internal/LayoutEngine.hpp"
#include "platform/ui/core/UIView.hpp"

#include <cmath>
#include <cstdio>

namespace {

// This order is also the order of the constraints a line makes: edges() gives left, right, top,
// bottom, whatever the order of the calls.
constexpr LayoutAttribute kAttributes[] = {LayoutAttribute::left,    LayoutAttribute::right,   LayoutAttribute::top,
                                           LayoutAttribute::bottom,  LayoutAttribute::centerX, LayoutAttribute::centerY,
                                           LayoutAttribute::width,   LayoutAttribute::height};

constexpr LayoutAttributeSet kEdges = layoutAttributeBit(LayoutAttribute::left) |
                                      layoutAttributeBit(LayoutAttribute::right) |
                                      layoutAttributeBit(LayoutAttribute::top) |
                                      layoutAttributeBit(LayoutAttribute::bottom);
constexpr LayoutAttributeSet kSize = layoutAttributeBit(LayoutAttribute::width) |
                                     layoutAttributeBit(LayoutAttribute::height);
constexpr LayoutAttributeSet kCenter = layoutAttributeBit(LayoutAttribute::centerX) |
                                       layoutAttributeBit(LayoutAttribute::centerY);

bool isSize(LayoutAttribute attribute)
{
    return attribute == LayoutAttribute::width || attribute == LayoutAttribute::height;
}

bool isHorizontal(LayoutAttribute attribute)
{
    return attribute == LayoutAttribute::left || attribute == LayoutAttribute::right ||
           attribute == LayoutAttribute::centerX || attribute == LayoutAttribute::width;
}

// A single attribute of the set, or notAnAttribute when it holds none or several.
LayoutAttribute singleAttribute(LayoutAttributeSet set)
{
    LayoutAttribute found = LayoutAttribute::notAnAttribute;
    for (LayoutAttribute attribute : kAttributes) {
        if (set & layoutAttributeBit(attribute)) {
            if (found != LayoutAttribute::notAnAttribute) {
                return LayoutAttribute::notAnAttribute;
            }
            found = attribute;
        }
    }
    return found;
}

// What insets on each edge move an attribute by: edges inwards, sizes smaller by both insets.
CGFloat insetAmount(LayoutAttribute attribute, const UIEdgeInsets& insets)
{
    // The signs suit an attribute related to the same one of a container. With left 10 and right
    // 20 in a container 100 wide, the left edge lies at 10, the right at 80, the width is 70 and
    // the centre moves by -5 to 45.
    switch (attribute) {
    case LayoutAttribute::left:
        return insets.left;
    case LayoutAttribute::right:
        return -insets.right;
    case LayoutAttribute::top:
        return insets.top;
    case LayoutAttribute::bottom:
        return -insets.bottom;
    case LayoutAttribute::centerX:
        return (insets.left - insets.right) / 2;
    case LayoutAttribute::centerY:
        return (insets.top - insets.bottom) / 2;
    case LayoutAttribute::width:
        return -(insets.left + insets.right);
    case LayoutAttribute::height:
        return -(insets.top + insets.bottom);
    case LayoutAttribute::notAnAttribute:
        break;
    }
    return 0;
}

// A number the builder was given: NaN and infinities are refused with a log line and read as 0.
CGFloat finite(CGFloat value, const char* what)
{
    if (std::isfinite(value)) {
        return value;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    NSLog("Layout builder: %@ %@ is not a finite number; 0 is used", what, text);
    return 0;
}

// Checks the four edges one by one, so a bad value zeroes its own edge and leaves the others as
// given.
UIEdgeInsets finite(const UIEdgeInsets& insets)
{
    return {finite(insets.top, "inset"), finite(insets.left, "inset"), finite(insets.bottom, "inset"),
            finite(insets.right, "inset")};
}

} // namespace

// What a line is related to.
struct ConstraintMakerExtendable::Target {
    // Tells which of the fields below counts; the rest keep their defaults.
    enum class Kind { view, item, superview, number, size, point, insets };
    explicit Target(Kind kind) : kind(kind) {}

    Kind kind;
    std::shared_ptr<UIView> view;
    LayoutAttributeSet attributes = 0;
    CGFloat number = 0;
    CGSize size;
    CGPoint point;
    UIEdgeInsets insets;

    // Constants supply a number for an attribute; the other kinds supply a second view and start
    // with a constant of 0.
    bool isConstant() const { return kind != Kind::view && kind != Kind::item && kind != Kind::superview; }
    CGFloat constantFor(LayoutAttribute attribute) const
    {
        switch (kind) {
        case Kind::number:
            return number;
        case Kind::size:
            // A size says nothing about edges or centre lines, so they get 0, which relate() turns
            // into equality with the superview's own line.
            return attribute == LayoutAttribute::width ? size.width : attribute == LayoutAttribute::height ? size.height : 0;
        case Kind::point:
            // Width takes x and height takes y if a line with sizes is related to a point.
            return isHorizontal(attribute) ? point.x : point.y;
        case Kind::insets:
            return insetAmount(attribute, insets);
        default:
            return 0;
        }
    }
};

// ---- ConstraintMakerExtendable ----

ConstraintMakerExtendable ConstraintMakerExtendable::add(LayoutAttribute attribute)
{
    return addSet(layoutAttributeBit(attribute));
}

ConstraintMakerExtendable ConstraintMakerExtendable::addSet(LayoutAttributeSet attributes)
{
    // Merging bits makes a repeated attribute harmless. Attributes have to be in place before the
    // relation: relate() reads the set once, and what is added afterwards makes no constraint.
    maker_->lines_[line_].attributes |= attributes;
    return *this;
}

ConstraintMakerExtendable ConstraintMakerExtendable::edges() { return addSet(kEdges); }
ConstraintMakerExtendable ConstraintMakerExtendable::size() { return addSet(kSize); }
ConstraintMakerExtendable ConstraintMakerExtendable::center() { return addSet(kCenter); }

// Makes the constraints of the line, one for each attribute that has a counterpart in the target.
// The constraints stay inactive here; activation waits until the closure has returned, which
// leaves room for the chained adjustments.
ConstraintMakerEditable ConstraintMakerExtendable::relate(LayoutRelation relation, const Target& target)
{
    ConstraintMaker::Line& line = maker_->lines_[line_];
    ConstraintMakerEditable editable(line_, *maker_);
    const std::shared_ptr<UIView>& view = maker_->view_;
    if (line.related) {
        NSLog("Layout builder: a line for %@ has a second relation; it is ignored", layoutName(view.get()));
        // The handle still stands for the constraints of the first relation, so an offset chained
        // after the ignored one changes those.
        return editable;
    }
    // Set before the target is checked, so that a line refused below is not reported a second time
    // by allConstraints() as having no relation.
    line.related = true;
    // Without this check a null view would look like a missing second item further down, and
    // width.equalTo(view) would turn into width == 0.
    if ((target.kind == Target::Kind::view || target.kind == Target::Kind::item) && !target.view) {
        NSLog("Layout builder: a line for %@ is related to no view; it is ignored", layoutName(view.get()));
        return editable;
    }
    for (LayoutAttribute attribute : kAttributes) {
        if (!(line.attributes & layoutAttributeBit(attribute))) {
            continue;
        }
        std::shared_ptr<UIView> second;
        LayoutAttribute secondAttribute = attribute;
        if (target.kind == Target::Kind::view) {
            second = target.view;
        } else if (target.kind == Target::Kind::item) {
            second = target.view;
            LayoutAttribute single = singleAttribute(target.attributes);
            // A single target attribute serves the whole line: left.equalTo(other.right) ties left
            // to right. With several, like meets like: edges against an item holding left and top
            // makes two constraints, and right and bottom are logged and skipped.
            if (single != LayoutAttribute::notAnAttribute) {
                secondAttribute = single;
            } else if (!(target.attributes & layoutAttributeBit(attribute))) {
                NSLog("Layout builder: %@.%@ has no counterpart in the target's attributes; it is ignored",
                      layoutName(view.get()), describe(attribute));
                continue;
            }
        } else if (target.kind == Target::Kind::superview || !isSize(attribute)) {
            // Edges and centre lines against a constant are offsets from the superview's.
            second = view->superview();
            // The superview is looked up while the closure runs, so the view has to be added to it
            // beforehand. Skipping one attribute leaves the rest of the line intact: without a
            // superview, a line of left and width against 50 still gets its width.
            if (!second) {
                NSLog("Layout builder: %@.%@ is related to the superview, but the view has none; it is ignored",
                      layoutName(view.get()), describe(attribute));
                continue;
            }
        }
        // Still null just for a width or height against a constant, which stands alone:
        // width.equalTo(50) means width == 50, while left.equalTo(50) means superview.left + 50.
        if (!second) {
            secondAttribute = LayoutAttribute::notAnAttribute;
        }
        // A plain number is used with its sign as given, on trailing edges as well:
        // right.equalTo(-20) lies 20 inside the superview, right.equalTo(20) lies 20 beyond it.
        // Insets are the kind that flips signs by edge.
        CGFloat constant = target.isConstant() ? target.constantFor(attribute) : 0;
        line.constraints.push_back(make<LayoutConstraint>(view, attribute, relation, second, secondAttribute, constant));
    }
    return editable;
}

namespace {

// The target type comes in as a template parameter, so these free helpers need not name the struct
// nested in ConstraintMakerExtendable; its members pass it in.
template <class Target>
Target viewTarget(const std::shared_ptr<UIView>& view)
{
    Target target{Target::Kind::view};
    target.view = view;
    return target;
}

template <class Target>
Target itemTarget(const ConstraintItem& item)
{
    Target target{Target::Kind::item};
    target.view = item.view();
    target.attributes = item.attributes();
    return target;
}

template <class Target>
Target numberTarget(CGFloat constant)
{
    Target target{Target::Kind::number};
    // Replacing NaN and infinities at the entry keeps them out of the constants handed to the
    // constraints.
    target.number = finite(constant, "constant");
    return target;
}

template <class Target>
Target sizeTarget(CGSize size)
{
    Target target{Target::Kind::size};
    target.size = {finite(size.width, "width"), finite(size.height, "height")};
    return target;
}

} // namespace

// The relation methods differ in the relation and the target they pass; the checks and the pairing
// of attributes are left to relate().
ConstraintMakerEditable ConstraintMakerExtendable::equalTo(const std::shared_ptr<UIView>& view)
{
    return relate(LayoutRelation::equal, viewTarget<Target>(view));
}

ConstraintMakerEditable ConstraintMakerExtendable::equalTo(const ConstraintItem& item)
{
    return relate(LayoutRelation::equal, itemTarget<Target>(item));
}

ConstraintMakerEditable ConstraintMakerExtendable::equalTo(CGFloat constant)
{
    return relate(LayoutRelation::equal, numberTarget<Target>(constant));
}

ConstraintMakerEditable ConstraintMakerExtendable::equalTo(CGSize size)
{
    return relate(LayoutRelation::equal, sizeTarget<Target>(size));
}

ConstraintMakerEditable ConstraintMakerExtendable::equalTo(CGPoint point)
{
    Target target{Target::Kind::point};
    // Meant for pairs such as left and top, or the centre lines: center().equalTo({5, -3}) puts
    // the view's centre 5 right of and 3 above the superview's.
    target.point = {finite(point.x, "x"), finite(point.y, "y")};
    return relate(LayoutRelation::equal, target);
}

ConstraintMakerEditable ConstraintMakerExtendable::equalTo(const UIEdgeInsets& insets)
{
    Target target{Target::Kind::insets};
    // edges().equalTo(insets) pins the view inside its superview with these margins, since
    // insetAmount turns right and bottom negative.
    target.insets = finite(insets);
    return relate(LayoutRelation::equal, target);
}

ConstraintMakerEditable ConstraintMakerExtendable::equalToSuperview()
{
    // Carries no view; relate() finds the superview itself and pairs the same attributes, sizes
    // included, so width follows the superview's width.
    return relate(LayoutRelation::equal, Target(Target::Kind::superview));
}

ConstraintMakerEditable ConstraintMakerExtendable::lessThanOrEqualTo(const std::shared_ptr<UIView>& view)
{
    return relate(LayoutRelation::lessThanOrEqual, viewTarget<Target>(view));
}

ConstraintMakerEditable ConstraintMakerExtendable::lessThanOrEqualTo(const ConstraintItem& item)
{
    return relate(LayoutRelation::lessThanOrEqual, itemTarget<Target>(item));
}

ConstraintMakerEditable ConstraintMakerExtendable::lessThanOrEqualTo(CGFloat constant)
{
    return relate(LayoutRelation::lessThanOrEqual, numberTarget<Target>(constant));
}

ConstraintMakerEditable ConstraintMakerExtendable::lessThanOrEqualTo(CGSize size)
{
    return relate(LayoutRelation::lessThanOrEqual, sizeTarget<Target>(size));
}

ConstraintMakerEditable ConstraintMakerExtendable::lessThanOrEqualToSuperview()
{
    // The relation is applied alike to all attributes of the line, not mirrored for opposite
    // edges: right <= superview.right keeps the view inside, but left <= superview.left lets it
    // start further out.
    return relate(LayoutRelation::lessThanOrEqual, Target(Target::Kind::superview));
}

ConstraintMakerEditable ConstraintMakerExtendable::greaterThanOrEqualTo(const std::shared_ptr<UIView>& view)
{
    return relate(LayoutRelation::greaterThanOrEqual, viewTarget<Target>(view));
}

ConstraintMakerEditable ConstraintMakerExtendable::greaterThanOrEqualTo(const ConstraintItem& item)
{
    return relate(LayoutRelation::greaterThanOrEqual, itemTarget<Target>(item));
}

ConstraintMakerEditable ConstraintMakerExtendable::greaterThanOrEqualTo(CGFloat constant)
{
    // For a size this is a plain minimum, as in width >= 44; for top with 8 it means at least 8
    // below the superview's top.
    return relate(LayoutRelation::greaterThanOrEqual, numberTarget<Target>(constant));
}

ConstraintMakerEditable ConstraintMakerExtendable::greaterThanOrEqualTo(CGSize size)
{
    return relate(LayoutRelation::greaterThanOrEqual, sizeTarget<Target>(size));
}

ConstraintMakerEditable ConstraintMakerExtendable::greaterThanOrEqualToSuperview()
{
    // The mirror image of the upper bound: left and top are held inside the superview, while right
    // and bottom may reach past it.
    return relate(LayoutRelation::greaterThanOrEqual, Target(Target::Kind::superview));
}

// ---- ConstraintMakerEditable ----

const std::vector<std::shared_ptr<LayoutConstraint>>& ConstraintMakerEditable::constraints() const
{
    // Refers into the maker's list of lines, so starting another line may invalidate it. Copy the
    // shared pointers to keep constraints beyond the chain.
    return maker_->lines_[line_].constraints;
}

std::shared_ptr<LayoutConstraint> ConstraintMakerEditable::constraint() const
{
    const auto& all = constraints();
    // For a line of several attributes this is the first in the order of kAttributes, so left for
    // edges(); null when the relation was ignored or has not been made.
    return all.empty() ? nullptr : all.front();
}

// Adds to the constant, so calls accumulate: equalTo(20).offset(5) gives 25. The same amount goes
// to each constraint, so edges().offset(10) shifts the view right and down without changing its
// size.
ConstraintMakerEditable& ConstraintMakerEditable::offset(CGFloat amount)
{
    amount = finite(amount, "offset");
    for (const auto& constraint : constraints()) {
        constraint->setConstant(constraint->constant() + amount);
    }
    return *this;
}

ConstraintMakerEditable& ConstraintMakerEditable::inset(CGFloat amount)
{
    amount = finite(amount, "inset");
    // On edges, 16 becomes +16 for left and top and -16 for right and bottom; on a width it
    // becomes -32.
    return inset(UIEdgeInsets{amount, amount, amount, amount});
}

ConstraintMakerEditable& ConstraintMakerEditable::inset(const UIEdgeInsets& insets)
{
    UIEdgeInsets checked = finite(insets);
    for (const auto& constraint : constraints()) {
        // The sign follows the view's own attribute, not the one it is related to:
        // left.equalTo(other.right).inset(8) leaves a gap of 8 after `other`. Like offset, it adds
        // to the constant already there.
        constraint->setConstant(constraint->constant() + insetAmount(constraint->firstAttribute(), checked));
    }
    return *this;
}

// Covers the constraints the line has so far, so it has to follow the relation; before one there
// is nothing to set.
ConstraintMakerEditable& ConstraintMakerEditable::priority(UILayoutPriority priority)
{
    for (const auto& constraint : constraints()) {
        constraint->setPriority(priority);
    }
    return *this;
}

// ---- ConstraintMaker ----

ConstraintMakerExtendable ConstraintMaker::start(LayoutAttribute attribute)
{
    return startSet(layoutAttributeBit(attribute));
}

ConstraintMakerExtendable ConstraintMaker::startSet(LayoutAttributeSet attributes)
{
    // Begins without a relation; the flag is what tells a forgotten relation from one that was
    // refused.
    lines_.push_back(Line{attributes, false, {}});
    // Hands out the index rather than a pointer, because lines_ may move its elements as later
    // lines are added.
    return ConstraintMakerExtendable(lines_.size() - 1, *this);
}

ConstraintMakerExtendable ConstraintMaker::edges() { return startSet(kEdges); }
ConstraintMakerExtendable ConstraintMaker::size() { return startSet(kSize); }
ConstraintMakerExtendable ConstraintMaker::center() { return startSet(kCenter); }

// Joins the constraints in the order the lines were started. It logs unfinished lines as it goes,
// so a second call would repeat the messages.
std::vector<std::shared_ptr<LayoutConstraint>> ConstraintMaker::allConstraints() const
{
    std::vector<std::shared_ptr<LayoutConstraint>> all;
    for (const Line& line : lines_) {
        if (!line.related) {
            NSLog("Layout builder: a line for %@ has no relation; it makes nothing", layoutName(view_.get()));
        }
        all.insert(all.end(), line.constraints.begin(), line.constraints.end());
    }
    return all;
}

// ---- ConstraintViewDSL ----

ConstraintItem ConstraintViewDSL::item(LayoutAttributeSet attributes) const
{
    return ConstraintItem(sharedOf(view_), attributes);
}

ConstraintItem ConstraintViewDSL::left() const { return item(layoutAttributeBit(LayoutAttribute::left)); }
ConstraintItem ConstraintViewDSL::right() const { return item(layoutAttributeBit(LayoutAttribute::right)); }
ConstraintItem ConstraintViewDSL::top() const { return item(layoutAttributeBit(LayoutAttribute::top)); }
ConstraintItem ConstraintViewDSL::bottom() const { return item(layoutAttributeBit(LayoutAttribute::bottom)); }
ConstraintItem ConstraintViewDSL::centerX() const { return item(layoutAttributeBit(LayoutAttribute::centerX)); }
ConstraintItem ConstraintViewDSL::centerY() const { return item(layoutAttributeBit(LayoutAttribute::centerY)); }
ConstraintItem ConstraintViewDSL::width() const { return item(layoutAttributeBit(LayoutAttribute::width)); }
ConstraintItem ConstraintViewDSL::height() const { return item(layoutAttributeBit(LayoutAttribute::height)); }
ConstraintItem ConstraintViewDSL::edges() const { return item(kEdges); }
ConstraintItem ConstraintViewDSL::size() const { return item(kSize); }
ConstraintItem ConstraintViewDSL::center() const { return item(kCenter); }

// Adds to what the view already has, without looking for duplicates: running the same closure
// twice makes two sets of constraints. Use updateConstraints or remakeConstraints to change an
// earlier layout.
void ConstraintViewDSL::makeConstraints(const std::function<void(ConstraintMaker&)>& closure)
{
    auto view = sharedOf(view_);
    ConstraintMaker maker(view);
    closure(maker);
    // As Auto Layout expects of a view placed by constraints. It happens even if the closure makes
    // none.
    LayoutEngine::setTranslatesAutoresizingMaskIntoConstraints(*view, false);
    ViewLayoutState& state = LayoutEngine::state(*view);
    for (const auto& constraint : maker.allConstraints()) {
        // Just the constraints the engine accepted are recorded, so later updates and removals do
        // not meet refused ones.
        if (LayoutEngine::activate(constraint)) {
            state.made.push_back(constraint);
        }
    }
}

void ConstraintViewDSL::remakeConstraints(const std::function<void(ConstraintMaker&)>& closure)
{
    // Runs before the closure, so old and new constraints are not active together. Constraints
    // kept from an earlier closure are inactive after this.
    removeConstraints();
    makeConstraints(closure);
}

// Builds a full set of wanted constraints, but uses them mainly as patterns to find the ones
// already made. After width.equalTo(50), an update with width.equalTo(80) sets 80 on the existing
// constraint and discards the new one.
void ConstraintViewDSL::updateConstraints(const std::function<void(ConstraintMaker&)>& closure)
{
    auto view = sharedOf(view_);
    ConstraintMaker maker(view);
    closure(maker);
    LayoutEngine::setTranslatesAutoresizingMaskIntoConstraints(*view, false);
    ViewLayoutState& state = LayoutEngine::state(*view);
    for (const auto& wanted : maker.allConstraints()) {
        std::shared_ptr<LayoutConstraint> existing;
        for (const auto& made : state.made) {
            // The constant is left out of the comparison because it is what may change. A
            // different relation does not match: width.lessThanOrEqualTo(80) would be added beside
            // width == 50. The first match wins, so two equal patterns in a closure set the same
            // constraint and the later constant stays.
            if (made->isActive() && made->firstAttribute() == wanted->firstAttribute() &&
                made->relation() == wanted->relation() && made->secondAttribute() == wanted->secondAttribute() &&
                made->secondItem() == wanted->secondItem()) {
                existing = made;
                break;
            }
        }
        if (existing) {
            // Nothing but the constant is taken over; a priority given in the update closure is
            // dropped with the pattern. Callers that hold the constraint from makeConstraints keep
            // a live one, whereas the one returned inside this closure may be the discarded
            // pattern.
            existing->setConstant(wanted->constant());
            continue;
        }
        NSLog("Layout builder: updateConstraints found no constraint like %@ to update; it is added",
              wanted->description());
        if (LayoutEngine::activate(wanted)) {
            // Recorded at once, so a later line of the same closure can already match it.
            state.made.push_back(wanted);
        }
    }
}

// Deactivates what this builder recorded for the view; constraints activated in other ways are not
// touched.
void ConstraintViewDSL::removeConstraints()
{
    ViewLayoutState& state = LayoutEngine::state(*view_);
    // The list is emptied before the first deactivation, so the loop runs over its own copy and
    // the state no longer names constraints that are being switched off.
    auto made = std::move(state.made);
    state.made.clear();
    for (const auto& constraint : made) {
        constraint->setActive(false);
    }
}

std::vector<std::shared_ptr<LayoutConstraint>> ConstraintViewDSL::constraints() const
{
    std::vector<std::shared_ptr<LayoutConstraint>> active;
    // A view without layout state gives an empty list.
    if (const ViewLayoutState* state = LayoutEngine::stateIfAny(*view_)) {
        for (const auto& constraint : state->made) {
            // A constraint someone deactivated by hand stays in the record, so it is filtered
            // here, just as updateConstraints passes over it.
            if (constraint->isActive()) {
                active.push_back(constraint);
            }
        }
    }
    return active;
}

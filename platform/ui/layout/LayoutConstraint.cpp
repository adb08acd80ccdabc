/*
 * Implements a constraint between two views, or between a view and a number, along with the text
 * forms used in logs. Setters compare first and return early when nothing changes; a real change
 * clears the conflict flag and, only while the constraint is active, is passed to LayoutEngine.
 * Activation itself is handed over to the engine, so this code reads the active flag but does not
 * write it. The dump walks a view tree and reuses the same name and number formatting as the
 * single-constraint description.
 */
#include "platform/ui/layout/LayoutConstraint.hpp"

#include "platform/foundation/ClassName.hpp"
#include "platform/foundation/SystemLog.hpp"
#include "platform/ui/internal/LayoutEngine.hpp"
#include "platform/ui/core/UIView.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

std::uint64_t lastCreationNumber = 0;

// %g keeps six significant digits and drops trailing zeros: 16.0 gives "16", 1234567 gives
// "1.23457e+06".
std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

const char* symbolOf(LayoutRelation relation)
{
    switch (relation) {
    case LayoutRelation::lessThanOrEqual:
        return "<=";
    case LayoutRelation::equal:
        return "==";
    case LayoutRelation::greaterThanOrEqual:
        return ">=";
    }
    return "?";
}

} // namespace

const char* describe(LayoutAttribute attribute)
{
    switch (attribute) {
    case LayoutAttribute::left:
        return "left";
    case LayoutAttribute::right:
        return "right";
    case LayoutAttribute::top:
        return "top";
    case LayoutAttribute::bottom:
        return "bottom";
    case LayoutAttribute::centerX:
        return "centerX";
    case LayoutAttribute::centerY:
        return "centerY";
    case LayoutAttribute::width:
        return "width";
    case LayoutAttribute::height:
        return "height";
    case LayoutAttribute::notAnAttribute:
        return "notAnAttribute";
    }
    return "?";
}

// A non-zero tag replaces the address, which keeps the text the same from run to run. Null is
// accepted because an item held weakly may have been destroyed.
std::string layoutName(const UIView* view)
{
    if (!view) {
        return "(gone)";
    }
    std::string name = className(*view);
    if (view->tag != 0) {
        return name + "(tag " + std::to_string(view->tag) + ")";
    }
    char address[32];
    std::snprintf(address, sizeof address, "(%p)", static_cast<const void*>(view));
    return name + address;
}

// The second attribute is normalised here, and hasSecondItem() relies on it. Without a second view
// it becomes notAnAttribute whatever was passed; with a view but notAnAttribute, the first
// attribute is used, so left against a view means that view's left. As the attribute outlives the
// weak pointer, a destroyed second view still counts as a second item.
LayoutConstraint::LayoutConstraint(const std::shared_ptr<UIView>& firstItem, LayoutAttribute firstAttribute,
                                   LayoutRelation relation, const std::shared_ptr<UIView>& secondItem,
                                   LayoutAttribute secondAttribute, CGFloat constant, UILayoutPriority priority)
    : firstItem_(firstItem),
      firstAttribute_(firstAttribute),
      relation_(relation),
      secondItem_(secondItem),
      secondAttribute_(secondItem ? (secondAttribute == LayoutAttribute::notAnAttribute ? firstAttribute : secondAttribute)
                                  : LayoutAttribute::notAnAttribute),
      priority_(priority),
      creationNumber_(++lastCreationNumber)
{
    // Going through the setter applies the finite check; active_ is still false, so the engine is
    // not called.
    setConstant(constant);
}

void LayoutConstraint::setConstant(CGFloat constant)
{
    if (!std::isfinite(constant)) {
        // The description is built before the assignment, so it shows the previous constant.
        NSLog("Layout constraint %@: the constant %@ is not a finite number; 0 is used", description(), number(constant));
        constant = 0;
    }
    if (constant == constant_) {
        return;
    }
    constant_ = constant;
    // With a different constant, a conflict is news again and may be logged once more.
    conflictReported_ = false;
    if (active_) {
        LayoutEngine::constraintChanged(*this);
    }
}

void LayoutConstraint::setPriority(UILayoutPriority priority)
{
    if (priority.rawValue == priority_.rawValue) {
        return;
    }
    priority_ = priority;
    conflictReported_ = false;
    if (active_) {
        LayoutEngine::constraintChanged(*this);
    }
}

void LayoutConstraint::setActive(bool active)
{
    if (active == active_) {
        return;
    }
    // The engine takes a shared pointer, so the constraint must already be owned by one.
    auto self = sharedOf(this);
    if (active) {
        LayoutEngine::activate(self);
    } else {
        LayoutEngine::deactivate(self);
    }
}

std::string LayoutConstraint::description() const
{
    auto first = firstItem();
    std::string text = layoutName(first.get()) + "." + ::describe(firstAttribute_) + " " + symbolOf(relation_) + " ";
    if (hasSecondItem()) {
        auto second = secondItem();
        text += layoutName(second.get()) + "." + ::describe(secondAttribute_);
        // The sign goes into the operator: -8 prints " - 8", and 0 prints nothing.
        if (constant_ > 0) {
            text += " + " + number(constant_);
        } else if (constant_ < 0) {
            text += " - " + number(-constant_);
        }
    } else {
        text += number(constant_);
    }
    if (priority_.rawValue < 1000) {
        text += " @" + number(priority_.rawValue);
    }
    return text;
}

namespace {

void dumpSubtree(const UIView& view, int depth, std::string& out)
{
    std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    CGRect frame = view.frame();
    out += indent + layoutName(&view) + " {" + number(frame.minX()) + ", " + number(frame.minY()) + ", " +
           number(frame.width()) + ", " + number(frame.height()) + "} " +
           (view.translatesAutoresizingMaskIntoConstraints() ? "by frame" : "by constraints") + "\n";
    auto constraints = view.constraintsAffectingLayout();
    // Sorts a local copy by creation number, giving oldest first.
    std::sort(constraints.begin(), constraints.end(),
              [](const auto& a, const auto& b) { return a->creationNumber() < b->creationNumber(); });
    for (const auto& constraint : constraints) {
        // Keeps a constraint under its first item only, so it is not repeated under the second.
        if (constraint->firstItem().get() == &view) {
            out += indent + "  " + constraint->description() + "\n";
        }
    }
    for (const auto& child : view.subviews()) {
        dumpSubtree(*child, depth + 1, out);
    }
}

} // namespace

std::string dumpConstraints(const UIView& view)
{
    std::string out;
    dumpSubtree(view, 0, out);
    return out;
}

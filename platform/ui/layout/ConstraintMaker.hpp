#pragma once
// The chainable builder of constraints between views:
//
//     view->snp().makeConstraints([&](ConstraintMaker& make) {
//         make.left().right().equalToSuperview().inset(16);
//         make.top().equalTo(titleLabel->snp().bottom()).offset(8);
//         make.height().equalTo(44);
//         make.width().lessThanOrEqualTo(200).priority(750);
//         make.centerX().equalTo(other);              // the same attribute of another view
//     });
//
// Each line names attributes of the view (edges, size and center are groups), one relation and
// a target, then optional adjustments. Targets: another view (the same attributes), an
// attribute of another view (`other->snp().bottom()`), or a constant. A constant for width or
// height compares with the number alone; for an edge or centre line it is an offset from the
// same attribute of the superview (`make.left().equalTo(10)`). offset(x) adds x to every
// constant; inset(x) moves edges inwards: +x on left and top, -x on right and bottom, -2x on
// width and height.
//
// makeConstraints switches the view to constraints (frames come from the layout pass from then
// on) and adds; remakeConstraints first drops every constraint the builder made with this view
// as first item; updateConstraints changes the constant of the existing constraint with the same
// attribute, relation, second item and second attribute, and adds (with a log line) what it
// does not find; removeConstraints drops them all.
#include "platform/ui/core/Geometry.hpp"
#include "platform/ui/layout/LayoutAttribute.hpp"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class UIView;
class LayoutConstraint;

// A set of attributes (one bit per LayoutAttribute).
using LayoutAttributeSet = std::uint16_t;

// A view and some of its attributes, as a target: `other->snp().bottom()`.
class ConstraintItem {
public:
    ConstraintItem(std::shared_ptr<UIView> view, LayoutAttributeSet attributes)
        : view_(std::move(view)), attributes_(attributes)
    {
    }
    const std::shared_ptr<UIView>& view() const { return view_; }
    LayoutAttributeSet attributes() const { return attributes_; }

private:
    std::shared_ptr<UIView> view_;
    LayoutAttributeSet attributes_;
};

class ConstraintMaker;

// After the relation: adjustments of the constraints of one line.
class ConstraintMakerEditable {
public:
    ConstraintMakerEditable& offset(CGFloat amount);
    ConstraintMakerEditable& inset(CGFloat amount);
    ConstraintMakerEditable& inset(const UIEdgeInsets& insets);
    ConstraintMakerEditable& priority(UILayoutPriority priority);

    // The constraints of this line (one per attribute; none when the line was refused).
    const std::vector<std::shared_ptr<LayoutConstraint>>& constraints() const;
    std::shared_ptr<LayoutConstraint> constraint() const;

private:
    friend class ConstraintMakerExtendable;
    explicit ConstraintMakerEditable(std::size_t line, ConstraintMaker& maker) : line_(line), maker_(&maker) {}
    std::size_t line_;
    ConstraintMaker* maker_;
};

// The attributes of one line, then its relation and target.
class ConstraintMakerExtendable {
public:
    ConstraintMakerExtendable left() { return add(LayoutAttribute::left); }
    ConstraintMakerExtendable right() { return add(LayoutAttribute::right); }
    ConstraintMakerExtendable top() { return add(LayoutAttribute::top); }
    ConstraintMakerExtendable bottom() { return add(LayoutAttribute::bottom); }
    ConstraintMakerExtendable centerX() { return add(LayoutAttribute::centerX); }
    ConstraintMakerExtendable centerY() { return add(LayoutAttribute::centerY); }
    ConstraintMakerExtendable width() { return add(LayoutAttribute::width); }
    ConstraintMakerExtendable height() { return add(LayoutAttribute::height); }
    ConstraintMakerExtendable edges();
    ConstraintMakerExtendable size();
    ConstraintMakerExtendable center();

    // A view: its same attributes. An item: its attribute (or, for a group, the same ones).
    // A number, size (width, height), point (x for horizontal attributes, y for vertical) or
    // insets (per edge): constants.
    ConstraintMakerEditable equalTo(const std::shared_ptr<UIView>& view);
    ConstraintMakerEditable equalTo(const ConstraintItem& item);
    ConstraintMakerEditable equalTo(CGFloat constant);
    ConstraintMakerEditable equalTo(CGSize size);
    ConstraintMakerEditable equalTo(CGPoint point);
    ConstraintMakerEditable equalTo(const UIEdgeInsets& insets);
    ConstraintMakerEditable equalToSuperview();

    ConstraintMakerEditable lessThanOrEqualTo(const std::shared_ptr<UIView>& view);
    ConstraintMakerEditable lessThanOrEqualTo(const ConstraintItem& item);
    ConstraintMakerEditable lessThanOrEqualTo(CGFloat constant);
    ConstraintMakerEditable lessThanOrEqualTo(CGSize size);
    ConstraintMakerEditable lessThanOrEqualToSuperview();

    ConstraintMakerEditable greaterThanOrEqualTo(const std::shared_ptr<UIView>& view);
    ConstraintMakerEditable greaterThanOrEqualTo(const ConstraintItem& item);
    ConstraintMakerEditable greaterThanOrEqualTo(CGFloat constant);
    ConstraintMakerEditable greaterThanOrEqualTo(CGSize size);
    ConstraintMakerEditable greaterThanOrEqualToSuperview();

private:
    friend class ConstraintMaker;
    ConstraintMakerExtendable(std::size_t line, ConstraintMaker& maker) : line_(line), maker_(&maker) {}
    ConstraintMakerExtendable add(LayoutAttribute attribute);
    ConstraintMakerExtendable addSet(LayoutAttributeSet attributes);
    struct Target;
    ConstraintMakerEditable relate(LayoutRelation relation, const Target& target);

    std::size_t line_;
    ConstraintMaker* maker_;
};

// What the closure of makeConstraints receives: each attribute call starts a line.
class ConstraintMaker {
public:
    ConstraintMakerExtendable left() { return start(LayoutAttribute::left); }
    ConstraintMakerExtendable right() { return start(LayoutAttribute::right); }
    ConstraintMakerExtendable top() { return start(LayoutAttribute::top); }
    ConstraintMakerExtendable bottom() { return start(LayoutAttribute::bottom); }
    ConstraintMakerExtendable centerX() { return start(LayoutAttribute::centerX); }
    ConstraintMakerExtendable centerY() { return start(LayoutAttribute::centerY); }
    ConstraintMakerExtendable width() { return start(LayoutAttribute::width); }
    ConstraintMakerExtendable height() { return start(LayoutAttribute::height); }
    ConstraintMakerExtendable edges();
    ConstraintMakerExtendable size();
    ConstraintMakerExtendable center();

    explicit ConstraintMaker(std::shared_ptr<UIView> view) : view_(std::move(view)) {}
    ConstraintMaker(const ConstraintMaker&) = delete;
    ConstraintMaker& operator=(const ConstraintMaker&) = delete;

    // Every constraint the lines made, in order (inactive until the builder adds them).
    std::vector<std::shared_ptr<LayoutConstraint>> allConstraints() const;

private:
    friend class ConstraintMakerExtendable;
    friend class ConstraintMakerEditable;

    struct Line {
        LayoutAttributeSet attributes = 0;
        bool related = false;
        std::vector<std::shared_ptr<LayoutConstraint>> constraints;
    };
    ConstraintMakerExtendable start(LayoutAttribute attribute);
    ConstraintMakerExtendable startSet(LayoutAttributeSet attributes);

    std::shared_ptr<UIView> view_;
    std::deque<Line> lines_;
};

// view->snp(): the builder's entry for one view, and its attributes as targets.
class ConstraintViewDSL {
public:
    explicit ConstraintViewDSL(UIView& view) : view_(&view) {}

    ConstraintItem left() const;
    ConstraintItem right() const;
    ConstraintItem top() const;
    ConstraintItem bottom() const;
    ConstraintItem centerX() const;
    ConstraintItem centerY() const;
    ConstraintItem width() const;
    ConstraintItem height() const;
    ConstraintItem edges() const;
    ConstraintItem size() const;
    ConstraintItem center() const;

    void makeConstraints(const std::function<void(ConstraintMaker&)>& closure);
    void remakeConstraints(const std::function<void(ConstraintMaker&)>& closure);
    void updateConstraints(const std::function<void(ConstraintMaker&)>& closure);
    void removeConstraints();

    // The active constraints the builder made with this view as first item, oldest first.
    std::vector<std::shared_ptr<LayoutConstraint>> constraints() const;

private:
    ConstraintItem item(LayoutAttributeSet attributes) const;
    UIView* view_;
};

constexpr LayoutAttributeSet layoutAttributeBit(LayoutAttribute attribute)
{
    return static_cast<LayoutAttributeSet>(1u << static_cast<unsigned>(attribute));
}

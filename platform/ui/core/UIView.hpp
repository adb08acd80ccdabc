#pragma once
// A view: a rectangle in the tree of views, drawn by its layer. Create views with make<T>():
// the layer is made in initialize(), where subclasses also build their own subviews.
//
//     auto card = make<UIView>(CGRect{16, 100, 343, 180});
//     card->setBackgroundColor(UIColor::white());
//     card->layer()->cornerRadius = 12;
//     parent->addSubview(card);
//
// Layout: a view has an intrinsic content size, sizeThatFits() and layoutSubviews(); a change
// that needs a new layout calls setNeedsLayout(), and layoutIfNeeded() runs the pass for the
// view and its subviews. Views are placed by their frames, or by constraints from the builder:
//
//     title->snp().makeConstraints([&](ConstraintMaker& make) {
//         make.left().right().equalToSuperview().inset(16);
//         make.top().equalToSuperview().offset(12);
//     });
//
// The pass is described in LayoutEngine.hpp, the builder in ConstraintMaker.hpp.
#include "platform/foundation/LiveObjects.hpp"
#include "platform/foundation/OptionSet.hpp"
#include "platform/ui/core/CALayer.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"
#include "platform/ui/core/Geometry.hpp"
#include "platform/ui/layout/LayoutAttribute.hpp"
#include "platform/ui/core/UIColor.hpp"
#include "platform/ui/core/UIResponder.hpp"
#include "platform/ui/core/UITraitCollection.hpp"
#include "platform/ui/core/UIViewAnimation.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class UIGestureRecognizer;
class LayoutConstraint;
struct ViewLayoutState;

enum class UIViewAutoresizing : std::uint8_t {
    none = 0,
    flexibleLeftMargin = 1,
    flexibleWidth = 2,
    flexibleRightMargin = 4,
    flexibleTopMargin = 8,
    flexibleHeight = 16,
    flexibleBottomMargin = 32,
};
template <> struct EnableBitOps<UIViewAutoresizing> : std::true_type {};

// How a view places content of its own size (an image) in its bounds.
enum class UIViewContentMode {
    scaleToFill,
    scaleAspectFit,
    scaleAspectFill,
    redraw,
    center,
    top,
    bottom,
    left,
    right,
    topLeft,
    topRight,
    bottomLeft,
    bottomRight,
};

class UIView : public UIResponder {
public:
    // An intrinsic size component that the view does not have.
    static constexpr CGFloat noIntrinsicMetric = -1;

    explicit UIView(CGRect frame = {}) : initialFrame_(frame) {}
    ~UIView() override;

    const std::shared_ptr<CALayer>& layer() const { return layer_; }

    // Geometry (the layer's).
    CGRect frame() const { return layer_->frame(); }
    void setFrame(const CGRect& frame);
    CGRect bounds() const { return layer_->bounds(); }
    void setBounds(const CGRect& bounds);
    CGPoint center() const { return layer_->position(); }
    void setCenter(CGPoint center);
    CGAffineTransform transform() const { return layer_->affineTransform(); }
    void setTransform(const CGAffineTransform& transform);

    // Appearance (the layer's).
    bool isHidden() const { return layer_->isHidden; }
    void setHidden(bool hidden) { layer_->isHidden = hidden; }
    CGFloat alpha() const { return layer_->opacity; }
    void setAlpha(CGFloat alpha);
    std::optional<UIColor> backgroundColor() const { return layer_->backgroundColor; }
    void setBackgroundColor(const std::optional<UIColor>& color)
    {
        noteAnimatableChange();
        layer_->backgroundColor = color;
    }
    bool clipsToBounds() const { return layer_->masksToBounds; }
    void setClipsToBounds(bool clips) { layer_->masksToBounds = clips; }
    // The view's tint, else its superview's, else the system blue. Setting it calls
    // tintColorDidChange() on the view and on every descendant that inherits it.
    UIColor tintColor() const;
    void setTintColor(const std::optional<UIColor>& color);
    // A view that copies its tint into what it shows (a tab bar into its items) refreshes here.
    virtual void tintColorDidChange() {}

    // A hint for drawing backends that the view fills its bounds with opaque content.
    bool isOpaque = true;
    // Appearance: unspecified follows the superview (in the end the system, UITraitCollection).
    UIUserInterfaceStyle overrideUserInterfaceStyle = UIUserInterfaceStyle::unspecified;
    UITraitCollection traitCollection() const;
    // A name for finding the view that no person reads (an icon-only button: "add", "scan",
    // "back"); journeys tap by it. Empty unless set.
    std::string accessibilityIdentifier;

    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    int tag = 0;
    UIViewAutoresizing autoresizingMask = UIViewAutoresizing::none;
    UIViewContentMode contentMode = UIViewContentMode::scaleToFill;

    // The tree.
    std::shared_ptr<UIView> superview() const { return superview_.lock(); }
    const std::vector<std::shared_ptr<UIView>>& subviews() const { return subviews_; }
    void addSubview(const std::shared_ptr<UIView>& view);
    void insertSubview(const std::shared_ptr<UIView>& view, std::size_t index);
    void insertSubview(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& belowSubview);
    void insertSubviewAbove(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& aboveSubview);
    void bringSubviewToFront(const std::shared_ptr<UIView>& view);
    void sendSubviewToBack(const std::shared_ptr<UIView>& view);
    // Also drops every constraint that ties this view's subtree to views outside it (those
    // inside the subtree stay): a view added again needs new ones.
    void removeFromSuperview();
    bool isDescendant(const UIView& ancestor) const;
    std::shared_ptr<UIView> viewWithTag(int tag);
    // Hooks around tree changes (overriders call the base).
    virtual void willMoveToSuperview(UIView* newSuperview);
    virtual void didMoveToSuperview();
    virtual void didAddSubview(UIView* subview);
    virtual void willRemoveSubview(UIView* subview);

    // Layout.
    virtual CGSize intrinsicContentSize() const { return {noIntrinsicMetric, noIntrinsicMetric}; }
    void invalidateIntrinsicContentSize();
    // The size that best fits within `size`; by default the current size.
    virtual CGSize sizeThatFits(CGSize size) const;
    void sizeToFit();
    // Places subviews; called by the layout pass once this view's frame is final. The base gives
    // constrained subviews their solved frames: an override calls it first, then adjusts.
    virtual void layoutSubviews();
    // Marks the view for the next pass. In a window that pass comes by itself at the end of the
    // main queue's turn; elsewhere (headers, popups before they are shown) call layoutIfNeeded().
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    void layoutIfNeeded();

    // Drawing: draws the view's own content into UIGraphicsGetCurrentContext(), in bounds
    // coordinates. The base draws nothing (its layer draws the background).
    virtual void draw(const CGRect& rect);
    void setNeedsDisplay() {}

    // Hit testing: the deepest visible, interactive view under the point (in this view's
    // coordinates), or nullptr. Hidden views, views with alpha below 0.01 and views without
    // user interaction are skipped, and a point outside a view never reaches its subviews.
    virtual std::shared_ptr<UIView> hitTest(CGPoint point, const UIEvent* event);
    virtual bool pointInside(CGPoint point, const UIEvent* event) const;
    // Between this view's coordinates and another view's (nullptr: the root of the tree).
    CGPoint convertPoint(CGPoint point, const UIView* to) const;
    CGPoint convertPointFrom(CGPoint point, const UIView* from) const;
    CGRect convertRect(const CGRect& rect, const UIView* to) const;

    // Gesture recognisers attached to this view.
    void addGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer);
    void removeGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<UIGestureRecognizer>>& gestureRecognizers() const { return recognizers_; }
    // Asked before a recogniser attached to this view, or to an ancestor while the touch went
    // down on this view, leaves the possible state; false makes it fail. Controls refuse an
    // ancestor's single tap, so that tapping them works the control.
    virtual bool gestureRecognizerShouldBegin(UIGestureRecognizer&) { return true; }

    // Animations (UIViewAnimation.cpp; options and test records in UIViewAnimation.hpp). The
    // block runs at once, so model values are final straight away; the completion runs on the
    // main run loop after delay + duration of clock time with true, or with false as soon as a
    // later animation changes one of the views this one changed.
    static void animate(TimeInterval duration, std::function<void()> animations,
                        std::function<void(bool)> completion = {});
    static void animate(TimeInterval duration, TimeInterval delay, UIViewAnimationOptions options,
                        std::function<void()> animations, std::function<void(bool)> completion = {});
    static void animate(TimeInterval duration, TimeInterval delay, CGFloat usingSpringWithDamping,
                        CGFloat initialSpringVelocity, UIViewAnimationOptions options, std::function<void()> animations,
                        std::function<void(bool)> completion = {});
    // A transition of the view's whole content (a cross-dissolve...): recorded for `with`.
    static void transition(const std::shared_ptr<UIView>& with, TimeInterval duration, UIViewAnimationOptions options,
                           std::function<void()> animations, std::function<void(bool)> completion = {});
    // Changes made in the block are not animated, even inside an animation block.
    static void performWithoutAnimation(const std::function<void()>& actions);

    std::shared_ptr<UIResponder> next() const override;
    std::shared_ptr<UIWindow> responderWindow() const override;

    // Makes the responder with the focus resign when it is this view or inside it. With
    // `force` it resigns without being asked (a text field's delegate cannot refuse). True when
    // nothing in this subtree has the focus afterwards (also when nothing had it).
    bool endEditing(bool force);

    // The window this view is in: its topmost ancestor when that is a window, else nullptr.
    std::shared_ptr<UIView> window() const;
    // Whether the view is in a window with neither it nor any view above it hidden.
    bool isShownInWindow() const;
    virtual bool isWindow() const { return false; }
    // The controller whose root view this is (set by the controller), or nullptr. It is the
    // view's next responder.
    std::shared_ptr<UIResponder> owningViewController() const { return owningViewController_.lock(); }
    void setOwningViewController(std::weak_ptr<UIResponder> controller) { owningViewController_ = std::move(controller); }

    // The smallest size that satisfies the view's constraints and fits the target size (the
    // layout engine's compressed fitting size); without constraints, sizeThatFits(). Uses the
    // view's own constraints and those inside its subtree, none to its superview or siblings:
    // width and height are pulled to the target at priority 50 (below content hugging), or at
    // the caller's priorities (1000 makes that side of the target required).
    CGSize systemLayoutSizeFitting(CGSize targetSize);
    CGSize systemLayoutSizeFitting(CGSize targetSize, UILayoutPriority horizontalFittingPriority,
                                   UILayoutPriority verticalFittingPriority);
    static constexpr CGSize layoutFittingCompressedSize{0, 0};

    // Constraints (ConstraintMaker.hpp, LayoutConstraint.hpp).
    ConstraintViewDSL snp() { return ConstraintViewDSL(*this); }
    // True (the default) while the view is placed by its frame; the builder sets it false at the
    // first makeConstraints, and from the next layout pass on the frame comes from constraints.
    bool translatesAutoresizingMaskIntoConstraints() const;
    void setTranslatesAutoresizingMaskIntoConstraints(bool translates);
    // Content priorities per axis (defaults 250 hugging, 750 compression resistance): how much
    // the view resists growing beyond, or shrinking below, its intrinsic content size.
    UILayoutPriority contentHuggingPriority(UILayoutConstraintAxis axis) const;
    void setContentHuggingPriority(UILayoutPriority priority, UILayoutConstraintAxis axis);
    UILayoutPriority contentCompressionResistancePriority(UILayoutConstraintAxis axis) const;
    void setContentCompressionResistancePriority(UILayoutPriority priority, UILayoutConstraintAxis axis);
    // The active constraints that name this view, as first or second item.
    std::vector<std::shared_ptr<LayoutConstraint>> constraintsAffectingLayout() const;

protected:
    // Makes the layer (subclasses with another kind of layer override makeLayer()).
    void initialize() override;
    virtual std::shared_ptr<CALayer> makeLayer() const;

private:
    // The responder with the focus in this view's window when it is this view or inside it.
    std::shared_ptr<UIResponder> focusedResponderInside() const;
    void resignFocusInside();
    void insertSubviewAt(const std::shared_ptr<UIView>& view, std::size_t index);
    // Tells a running animation block that this view's animatable geometry or appearance changed.
    void noteAnimatableChange();
    void placeLayerOf(std::size_t index); // of the subview at index
    void resizeSubviews(CGSize oldSize);
    // This view's transform from its own coordinates to its superview's, and to the root's.
    CGAffineTransform toSuperview() const;
    CGAffineTransform toRoot() const;

    CGRect initialFrame_;
    std::shared_ptr<CALayer> layer_;
    std::weak_ptr<UIView> superview_;
    std::vector<std::shared_ptr<UIView>> subviews_;
    std::vector<std::shared_ptr<UIGestureRecognizer>> recognizers_;
    std::optional<UIColor> tintColor_;
    std::weak_ptr<UIResponder> owningViewController_;
    bool userInteractionEnabled_ = true;
    bool needsLayout_ = true;
    // Constraints and layout-pass records (LayoutEngine.hpp); made on first need.
    std::shared_ptr<ViewLayoutState> layoutState_;
    [[no_unique_address]] LiveTally<LiveKind::view> liveTally_;
    friend class LayoutEngine;
};

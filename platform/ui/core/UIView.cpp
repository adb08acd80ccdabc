/*
 * Keeps a tree of views in step with a parallel tree of layers: geometry and most of the
 * appearance live in the layer, while a view owns its subviews and refers weakly to its superview.
 * A new size resizes subviews by their autoresizing masks, marks the view for layout and tells
 * LayoutEngine if the view has layout records. The insertion methods meet in insertSubviewAt(),
 * which gives views and layers the same order; removal gives up the focus and informs the engine
 * before it cuts the links. Hit testing and coordinate conversion both build on toSuperview().
 */
#include "platform/ui/core/UIView.hpp"

#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/layout/LayoutConstraint.hpp"
#include "platform/ui/internal/LayoutEngine.hpp"

#include <algorithm>

UIView::~UIView() = default;

void UIView::initialize()
{
    UIResponder::initialize();
    // Done here and not in the constructor, where a virtual call would not reach a subclass's
    // makeLayer().
    layer_ = makeLayer();
    layer_->ownerView_ = sharedOf(this);
    layer_->setFrame(initialFrame_);
}

std::shared_ptr<CALayer> UIView::makeLayer() const
{
    return make<CALayer>();
}

void UIView::setFrame(const CGRect& frame)
{
    noteAnimatableChange();
    // Both old values are read before the layer changes. A pure move, such as x from 0 to 10 at an
    // unchanged 100 by 50, then skips the resizing of subviews but is still reported to the engine
    // through the changed centre.
    CGSize old = bounds().size;
    CGPoint oldCenter = this->center();
    layer_->setFrame(frame);
    if (old != bounds().size) {
        resizeSubviews(old);
        setNeedsLayout();
    }
    if (layoutState_ && (old != bounds().size || oldCenter != this->center())) {
        LayoutEngine::frameChanged(*this);
    }
}

void UIView::setBounds(const CGRect& bounds)
{
    noteAnimatableChange();
    CGSize old = this->bounds().size;
    layer_->setBounds(bounds);
    // Only sizes are compared: a new bounds origin, as in scrolling, shifts the content without
    // resizing subviews or asking for layout.
    if (old != bounds.size) {
        resizeSubviews(old);
        setNeedsLayout();
        if (layoutState_) {
            LayoutEngine::frameChanged(*this);
        }
    }
}

void UIView::setCenter(CGPoint center)
{
    noteAnimatableChange();
    CGPoint old = this->center();
    layer_->setPosition(center);
    if (layoutState_ && old != this->center()) {
        LayoutEngine::frameChanged(*this);
    }
}

void UIView::setTransform(const CGAffineTransform& transform)
{
    noteAnimatableChange();
    layer_->setAffineTransform(transform);
}

void UIView::setAlpha(CGFloat alpha)
{
    noteAnimatableChange();
    // Keeps the layer's opacity within 0 to 1: 1.5 is stored as 1 and -0.2 as 0.
    layer_->opacity = static_cast<float>(std::clamp<CGFloat>(alpha, 0, 1));
}

UIColor UIView::tintColor() const
{
    if (tintColor_) {
        return *tintColor_;
    }
    if (auto parent = superview()) {
        return parent->tintColor();
    }
    return UIColor::systemBlue();
}

void UIView::setTintColor(const std::optional<UIColor>& color)
{
    tintColor_ = color;
    const std::function<void(UIView&)> changed = [&](UIView& view) {
        view.tintColorDidChange();
        const auto subviews = view.subviews_; // a refresh may change the list
        for (const auto& subview : subviews) {
            // A subview with its own tint ends the walk on its branch, because its descendants
            // inherit from it and not from here.
            if (!subview->tintColor_) {
                changed(*subview);
            }
        }
    };
    changed(*this);
}

UITraitCollection UIView::traitCollection() const
{
    for (const UIView* view = this; view; view = view->superview_.lock().get()) {
        if (view->overrideUserInterfaceStyle != UIUserInterfaceStyle::unspecified) {
            return UITraitCollection{view->overrideUserInterfaceStyle};
        }
    }
    return UITraitCollection::system();
}

// ---- the tree ----

void UIView::addSubview(const std::shared_ptr<UIView>& view)
{
    insertSubviewAt(view, subviews_.size());
}

void UIView::insertSubview(const std::shared_ptr<UIView>& view, std::size_t index)
{
    insertSubviewAt(view, index);
}

void UIView::insertSubview(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& belowSubview)
{
    // Later subviews lie in front, so "below" means taking the sibling's own index and pushing it
    // up by one. A sibling that is not found puts the view on top.
    auto it = std::find(subviews_.begin(), subviews_.end(), belowSubview);
    insertSubviewAt(view, it == subviews_.end() ? subviews_.size() : static_cast<std::size_t>(it - subviews_.begin()));
}

void UIView::insertSubviewAbove(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& aboveSubview)
{
    // One past the sibling: with [a, b, c], a new view above b gets index 2 and lands between b
    // and c.
    auto it = std::find(subviews_.begin(), subviews_.end(), aboveSubview);
    insertSubviewAt(view,
                    it == subviews_.end() ? subviews_.size() : static_cast<std::size_t>(it - subviews_.begin()) + 1);
}

void UIView::insertSubviewAt(const std::shared_ptr<UIView>& view, std::size_t index)
{
    if (!view || view.get() == this || isDescendant(*view)) {
        return; // a view cannot hold itself or an ancestor
    }
    // A copy, because `view` may refer to an element of a subviews list, which the erasures below
    // shift or destroy.
    auto keep = view;
    // A move within the same parent calls no hooks and leaves focus and constraints alone, since
    // the view stays in the tree.
    if (keep->superview().get() == this) {
        // Moving within this view: take it out first, then put it at the new place.
        auto at = std::find(subviews_.begin(), subviews_.end(), keep);
        std::size_t old = static_cast<std::size_t>(at - subviews_.begin());
        subviews_.erase(at);
        // Taking the view out moves the later ones down by one. In [a, b, c], moving a below c
        // asks for index 2; the erase leaves [b, c], the index becomes 1 and the result is [b, a,
        // c].
        if (old < index) {
            --index;
        }
        index = std::min(index, subviews_.size());
        subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), keep);
        placeLayerOf(index);
        return;
    }
    // A view that comes from another parent sees more than one pair of hooks:
    // willMoveToSuperview(this), then willMoveToSuperview(nullptr) and didMoveToSuperview() from
    // the removal, then didMoveToSuperview() again with the new superview in place.
    keep->willMoveToSuperview(this);
    keep->removeFromSuperview();
    // Clamped at this point because the hooks and the removal above can change this view's list.
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), keep);
    keep->superview_ = sharedOf(this);
    placeLayerOf(index);
    keep->didMoveToSuperview();
    didAddSubview(keep.get());
    // Comes after the linking, so that the pass is scheduled from the view's new place in the
    // tree.
    keep->setNeedsLayout();
}

// Expects the view to be in subviews_ at `index` already, since its neighbour is read from index +
// 1.
void UIView::placeLayerOf(std::size_t index)
{
    // The subview's layer goes just below the layer of the next subview, or on top (without a
    // search: a page may hold thousands of subviews).
    const auto& view = subviews_[index];
    if (index + 1 < subviews_.size() && subviews_[index + 1]->layer_) {
        layer_->insertSublayer(view->layer_, subviews_[index + 1]->layer_);
    } else {
        layer_->addSublayer(view->layer_);
    }
}

void UIView::bringSubviewToFront(const std::shared_ptr<UIView>& view)
{
    if (view && view->superview().get() == this) {
        // The size still counts the view itself, and insertSubviewAt() corrects for that: in [a,
        // b, c], bringing a to the front asks for 3, which becomes 2 after the erase.
        insertSubviewAt(view, subviews_.size());
    }
}

void UIView::sendSubviewToBack(const std::shared_ptr<UIView>& view)
{
    if (view && view->superview().get() == this) {
        insertSubviewAt(view, 0);
    }
}

void UIView::removeFromSuperview()
{
    auto parent = superview();
    if (!parent) {
        return;
    }
    auto self = sharedOf(this); // keeps this view alive through the hooks
    // The focus goes first, while the window can still be reached through the superview; once
    // unlinked, focusedResponderInside() would find no window to ask.
    resignFocusInside();
    if (superview() != parent) {
        return; // the resigning responder's handlers moved this view already
    }
    // The engine and both hooks run before anything is unlinked, so they still see the old
    // superview. didMoveToSuperview() runs after the list, the layer and the weak link have all
    // changed, and sees none.
    LayoutEngine::willLeaveSuperview(*this);
    parent->willRemoveSubview(this);
    willMoveToSuperview(nullptr);
    std::erase(parent->subviews_, self);
    layer_->removeFromSuperlayer();
    superview_.reset();
    didMoveToSuperview();
}

bool UIView::isDescendant(const UIView& ancestor) const
{
    // The walk starts at the view itself, so a view counts as its own descendant.
    // insertSubviewAt() and focusedResponderInside() both build on this walk, and the latter needs
    // that case to include the view it is called on.
    for (const UIView* view = this; view; view = view->superview_.lock().get()) {
        if (view == &ancestor) {
            return true;
        }
    }
    return false;
}

std::shared_ptr<UIView> UIView::viewWithTag(int wanted)
{
    // Depth first, a view before its subviews and a whole branch before the next sibling, so the
    // first match in that order wins when tags repeat. The default tag is 0, so a search for 0
    // finds this view unless its tag was changed.
    if (tag == wanted) {
        return sharedOf(this);
    }
    for (const auto& subview : subviews_) {
        if (auto found = subview->viewWithTag(wanted)) {
            return found;
        }
    }
    return nullptr;
}

void UIView::willMoveToSuperview(UIView*) {}
void UIView::didMoveToSuperview() {}
void UIView::didAddSubview(UIView*) {}
void UIView::willRemoveSubview(UIView*) {}

std::shared_ptr<UIResponder> UIView::next() const
{
    if (auto controller = owningViewController()) {
        return controller;
    }
    return superview();
}

std::shared_ptr<UIWindow> UIView::responderWindow() const
{
    return std::dynamic_pointer_cast<UIWindow>(window());
}

std::shared_ptr<UIResponder> UIView::focusedResponderInside() const
{
    auto window = responderWindow();
    auto responder = window ? window->firstResponder() : nullptr;
    // A focused responder that is not a view gives null here and counts as outside, even if it is
    // linked to this subtree through the responder chain.
    auto* view = dynamic_cast<const UIView*>(responder.get());
    return view && view->isDescendant(*this) ? responder : nullptr;
}

void UIView::resignFocusInside()
{
    if (auto responder = focusedResponderInside()) {
        forceResign(responder);
    }
}

bool UIView::endEditing(bool force)
{
    auto responder = focusedResponderInside();
    if (!responder) {
        return true;
    }
    if (force) {
        return forceResign(responder);
    }
    // Checked against the window as in forceResign(), since an override's answer alone does not
    // prove that the focus went.
    return responder->resignFirstResponder() && !responder->isFirstResponder();
}

std::shared_ptr<UIView> UIView::window() const
{
    auto top = std::const_pointer_cast<UIView>(sharedOf(this));
    while (auto parent = top->superview()) {
        top = parent;
    }
    return top->isWindow() ? top : nullptr;
}

bool UIView::isShownInWindow() const
{
    if (!window()) {
        return false;
    }
    for (std::shared_ptr<const UIView> view = sharedOf(this); view; view = view->superview()) {
        // Only the hidden flag counts: a view with alpha 0 is still "shown" here, although
        // hitTest() skips it.
        if (view->isHidden()) {
            return false;
        }
    }
    return true;
}

CGSize UIView::systemLayoutSizeFitting(CGSize targetSize)
{
    return LayoutEngine::fittingSize(*this, targetSize, UILayoutPriority::fittingSizeLevel,
                                     UILayoutPriority::fittingSizeLevel);
}

CGSize UIView::systemLayoutSizeFitting(CGSize targetSize, UILayoutPriority horizontalFittingPriority,
                                       UILayoutPriority verticalFittingPriority)
{
    return LayoutEngine::fittingSize(*this, targetSize, horizontalFittingPriority, verticalFittingPriority);
}

// ---- constraints ----

bool UIView::translatesAutoresizingMaskIntoConstraints() const
{
    // Without layout records the default is the answer, so asking does not create them. The
    // content priority getters below work the same way, while their setters obtain the records
    // through LayoutEngine::state().
    return !layoutState_ || layoutState_->translatesAutoresizingMaskIntoConstraints;
}

void UIView::setTranslatesAutoresizingMaskIntoConstraints(bool translates)
{
    LayoutEngine::setTranslatesAutoresizingMaskIntoConstraints(*this, translates);
}

UILayoutPriority UIView::contentHuggingPriority(UILayoutConstraintAxis axis) const
{
    return layoutState_ ? layoutState_->hugging[static_cast<int>(axis)] : UILayoutPriority::defaultLow;
}

void UIView::setContentHuggingPriority(UILayoutPriority priority, UILayoutConstraintAxis axis)
{
    LayoutEngine::state(*this).hugging[static_cast<int>(axis)] = priority;
    LayoutEngine::contentPriorityChanged(*this);
}

UILayoutPriority UIView::contentCompressionResistancePriority(UILayoutConstraintAxis axis) const
{
    return layoutState_ ? layoutState_->compression[static_cast<int>(axis)] : UILayoutPriority::defaultHigh;
}

void UIView::setContentCompressionResistancePriority(UILayoutPriority priority, UILayoutConstraintAxis axis)
{
    LayoutEngine::state(*this).compression[static_cast<int>(axis)] = priority;
    LayoutEngine::contentPriorityChanged(*this);
}

std::vector<std::shared_ptr<LayoutConstraint>> UIView::constraintsAffectingLayout() const
{
    return layoutState_ ? layoutState_->affecting : std::vector<std::shared_ptr<LayoutConstraint>>{};
}

// ---- layout ----

void UIView::invalidateIntrinsicContentSize()
{
    setNeedsLayout();
    // A new content size can also shift this view's siblings, so the parent is marked as well.
    if (auto parent = superview()) {
        parent->setNeedsLayout();
    }
    LayoutEngine::intrinsicContentSizeChanged(*this);
}

CGSize UIView::sizeThatFits(CGSize) const
{
    // Ignores the proposed size, so sizeToFit() changes nothing for a view that does not override
    // this.
    return bounds().size;
}

void UIView::sizeToFit()
{
    CGSize fitted = sizeThatFits(bounds().size);
    CGRect f = frame();
    // The origin stays, so the view grows to the right and down: from 100 to 140 wide, the right
    // edge moves by 40 and the centre by 20.
    setFrame({f.origin, fitted});
}

void UIView::setNeedsLayout()
{
    needsLayout_ = true;
    LayoutEngine::scheduleWindowPass(*this);
}

void UIView::layoutIfNeeded()
{
    LayoutEngine::layoutIfNeeded(*this);
}

void UIView::layoutSubviews()
{
    LayoutEngine::layoutSubviews(*this);
}

void UIView::resizeSubviews(CGSize oldSize)
{
    // The bounds already hold the new size, so the differences are new minus old, and negative
    // when the view shrinks.
    CGFloat dw = bounds().width() - oldSize.width;
    CGFloat dh = bounds().height() - oldSize.height;
    for (const auto& child : subviews_) {
        auto mask = child->autoresizingMask;
        // Such a child keeps its frame, and with it its distance from the left and top edges.
        if (mask == UIViewAutoresizing::none) {
            continue;
        }
        CGRect f = child->frame();
        auto share = [](bool a, bool b, bool c) { return (a ? 1 : 0) + (b ? 1 : 0) + (c ? 1 : 0); };
        int wParts = share(contains(mask, UIViewAutoresizing::flexibleLeftMargin),
                           contains(mask, UIViewAutoresizing::flexibleWidth),
                           contains(mask, UIViewAutoresizing::flexibleRightMargin));
        int hParts = share(contains(mask, UIViewAutoresizing::flexibleTopMargin),
                           contains(mask, UIViewAutoresizing::flexibleHeight),
                           contains(mask, UIViewAutoresizing::flexibleBottomMargin));
        // The change is split evenly among the flexible parts. If the parent goes from 200 to 260
        // wide and the child has a flexible left margin and width, each part is 30: x and width
        // both grow by 30 and the right margin stays. A flexible right margin counts as a part but
        // needs no step of its own, because it takes whatever x and width leave over.
        if (wParts > 0) {
            CGFloat part = dw / wParts;
            if (contains(mask, UIViewAutoresizing::flexibleLeftMargin)) {
                f.origin.x += part;
            }
            if (contains(mask, UIViewAutoresizing::flexibleWidth)) {
                f.size.width += part;
            }
        }
        if (hParts > 0) {
            CGFloat part = dh / hParts;
            if (contains(mask, UIViewAutoresizing::flexibleTopMargin)) {
                f.origin.y += part;
            }
            if (contains(mask, UIViewAutoresizing::flexibleHeight)) {
                f.size.height += part;
            }
        }
        // Goes through setFrame() so that a child whose size changed resizes its own subviews in
        // turn.
        child->setFrame(f);
    }
}

// ---- drawing and hit testing ----

void UIView::draw(const CGRect&) {}

bool UIView::pointInside(CGPoint point, const UIEvent*) const
{
    return bounds().contains(point);
}

std::shared_ptr<UIView> UIView::hitTest(CGPoint point, const UIEvent* event)
{
    // Checked before the subviews, so a view that fails here takes its whole subtree out of the
    // search.
    if (isHidden() || layer_->opacity < 0.01f || !isUserInteractionEnabled() || !pointInside(point, event)) {
        return nullptr;
    }
    // Runs from the last subview to the first, because later ones lie in front and must get the
    // point before those they cover.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        const auto& child = *it;
        CGPoint local = child->toSuperview().inverted().apply(point);
        if (auto hit = child->hitTest(local, event)) {
            return hit;
        }
    }
    // No subview claimed the point, so it belongs to this view.
    return sharedOf(this);
}

CGAffineTransform UIView::toSuperview() const
{
    // Own coordinates → centred on the bounds → transformed → placed at the centre.
    CGRect b = bounds();
    CGPoint c = center();
    // With bounds {0, 0, 100, 50}, centre (60, 45) and no transform, the point (0, 0) becomes
    // (-50, -25) and then (10, 20). Centring first makes rotation and scale act about the middle
    // of the view; subtracting the bounds origin accounts for scrolled content.
    return CGAffineTransform::translation(-b.minX() - b.width() / 2, -b.minY() - b.height() / 2)
        .concatenating(transform())
        .concatenating(CGAffineTransform::translation(c.x, c.y));
}

CGAffineTransform UIView::toRoot() const
{
    CGAffineTransform t;
    for (const UIView* v = this; v; v = v->superview_.lock().get()) {
        // The topmost view adds no step: root coordinates are its own, so its position is left
        // out. The steps are joined from the inside out, each taking the result one superview
        // further up.
        if (v->superview_.lock()) {
            t = t.concatenating(v->toSuperview());
        }
    }
    return t;
}

CGPoint UIView::convertPoint(CGPoint point, const UIView* to) const
{
    // Goes by way of the root, so both views must be in the same tree; the roots of two separate
    // trees share no coordinates.
    CGPoint inRoot = toRoot().apply(point);
    return to ? to->toRoot().inverted().apply(inRoot) : inRoot;
}

CGPoint UIView::convertPointFrom(CGPoint point, const UIView* from) const
{
    // The reverse of convertPoint(): a null `from` means that the point is already in root
    // coordinates.
    CGPoint inRoot = from ? from->toRoot().apply(point) : point;
    return toRoot().inverted().apply(inRoot);
}

CGRect UIView::convertRect(const CGRect& rect, const UIView* to) const
{
    // Both halves are joined into one transform before the rectangle is converted; a null `to`
    // adds the identity and leaves the result in root coordinates.
    CGAffineTransform t = toRoot().concatenating(to ? to->toRoot().inverted() : CGAffineTransform());
    return t.apply(rect);
}

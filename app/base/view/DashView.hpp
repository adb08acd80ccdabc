#pragma once
// A dashed line along the view's top edge (horizontal) or left edge (vertical), as thick as the
// view is high (or wide), drawn by one shape layer made for the view's size at layout. The
// stroke is centred on the edge, so half of it lies outside the bounds (the view does not clip).
//
//     auto line = make<DashView>(CGRect{}, 4, 4, Color::separator(), UIColor::clear(), CommonViewDirection::horizontal);
//     row->addSubview(line);   // then constrain it, e.g. 1 point high
//     line->redraw(Color::theme());
//
// A layout at the same size keeps the layer; a new size replaces it. Settings are read when a
// layer is made; redraw(strokeColor) makes a new one at once, so the colour shows.
#include "app/base/view/CommonViewDirection.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/core/UIView.hpp"

#include <memory>

class CAShapeLayer;

class DashView : public UIView {
public:
    explicit DashView(CGRect frame = {}, CGFloat lineLength = 4, CGFloat lineSpacing = 4,
                      UIColor strokeColor = Color::separator(), UIColor fillColor = UIColor::clear(),
                      CommonViewDirection direction = CommonViewDirection::vertical);

    UIColor strokeColor;

    // Stores the colour and draws the line anew with it, whatever the size.
    void redraw(const UIColor& strokeColor = Color::separator());
    // Draws the line for the current size: nothing while the frame is zero, nothing new while the
    // layer already has the view's bounds. The view's own draw(rect) stays as it is.
    void draw();
    using UIView::draw;

    void layoutSubviews() override;

    // The layer drawn now (nullptr before the first size).
    const std::shared_ptr<CAShapeLayer>& shapeLayer() const { return shapeLayer_; }

protected:
    void initialize() override;

private:
    CGFloat lineLength_ = 4;
    CGFloat lineSpacing_ = 4;
    UIColor fillColor_;
    CommonViewDirection direction_ = CommonViewDirection::vertical;
    std::shared_ptr<CAShapeLayer> shapeLayer_;
};

// UIView.makeDashBorder: adds a dashed outline of the view's current bounds, rounded by
// `cornerRadius`, as one more shape layer (each call adds one; none follows later sizes).
void makeDashBorder(UIView& view, const UIColor& strokeColor = Color::border(), const UIColor& fillColor = Color::background(),
                    CGFloat cornerRadius = 10, CGFloat borderWidth = 1, std::vector<CGFloat> lineDashPattern = {4, 2});

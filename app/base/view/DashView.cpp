/*
 * Strokes one dashed line in a shape layer and keeps that layer matched to the view's size.
 * Creation and each layout pass both end in draw(), which looks at the frame and the present layer
 * to decide whether there is work to do. redraw() drops the layer first, so that draw() has to
 * build another.
 */
#include "app/base/view/DashView.hpp"

#include "platform/ui/core/CAShapeLayer.hpp"
#include "platform/ui/core/CGPath.hpp"

DashView::DashView(CGRect frame, CGFloat lineLength, CGFloat lineSpacing, UIColor strokeColor, UIColor fillColor,
                   CommonViewDirection direction)
    : UIView(frame), strokeColor(std::move(strokeColor)), lineLength_(lineLength), lineSpacing_(lineSpacing),
      fillColor_(std::move(fillColor)), direction_(direction)
{
}

void DashView::initialize()
{
    UIView::initialize();
    draw();
}

void DashView::layoutSubviews()
{
    UIView::layoutSubviews();
    draw();
}

void DashView::redraw(const UIColor& color)
{
    strokeColor = color;
    // At an unchanged size draw() would return early and leave the old colour on screen, so the
    // layer has to go first. While the frame is still zero nothing is made here, and the stored
    // colour is used at the first real size.
    if (shapeLayer_) {
        shapeLayer_->removeFromSuperlayer();
        shapeLayer_.reset();
    }
    draw();
}

void DashView::draw()
{
    if (frame() == CGRect{}) {
        return;
    }
    if (shapeLayer_) {
        if (shapeLayer_->frame() == bounds()) {
            return;
        }
        shapeLayer_->removeFromSuperlayer();
        shapeLayer_.reset();
    }
    bool horizontal = direction_ == CommonViewDirection::horizontal;
    auto shape = make<CAShapeLayer>();
    shape->setFrame(bounds());
    shape->fillColor = fillColor_;
    shape->strokeColor = strokeColor;
    // A horizontal view of 100 × 2 gets a path from (0, 0) to (100, 0), 2 thick; with 4 and 4 its
    // dashes start at x = 0, 8, 16 and so on.
    shape->lineWidth = horizontal ? frame().height() : frame().width();
    shape->lineJoin = CGLineJoin::round;
    shape->lineDashPattern = {lineLength_, lineSpacing_};
    CGPath path;
    path.moveTo({0, 0});
    path.lineTo(horizontal ? CGPoint{frame().width(), 0} : CGPoint{0, frame().height()});
    shape->path = path;
    layer()->addSublayer(shape);
    shapeLayer_ = std::move(shape);
}

void makeDashBorder(UIView& view, const UIColor& strokeColor, const UIColor& fillColor, CGFloat cornerRadius,
                    CGFloat borderWidth, std::vector<CGFloat> lineDashPattern)
{
    auto shape = make<CAShapeLayer>();
    shape->strokeColor = strokeColor;
    shape->fillColor = fillColor;
    // The bounds are read once, so the view needs its final size before this call. The layer goes
    // above the sublayers already there, and an opaque fill covers them.
    shape->path = CGPath::roundedRect(view.bounds(), cornerRadius);
    shape->setFrame(view.bounds());
    shape->lineWidth = borderWidth;
    shape->lineDashPattern = std::move(lineDashPattern);
    view.layer()->addSublayer(shape);
}

/*
 * Decorates a view through its layer, a helper view or an animation. The functions are independent
 * and keep no state here: what they make is held by the view's layer or by the view tree. The
 * order of calls matters when they are combined on one view, since they write the same layer
 * properties. A mask from corner also cuts away a shadow from makeShadow, because that shadow
 * falls outside the bounds.
 */
#include "app/extensions/UIViewStyling.hpp"

#include "platform/ui/core/CAAnimation.hpp"
#include "platform/ui/core/CAShapeLayer.hpp"
#include "platform/ui/core/UIView.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

void makeBorder(UIView& view, MakeBorderOptions options)
{
    view.layer()->borderWidth = options.width;
    view.layer()->borderColor = options.borderColor;
}

void corner(UIView& view, UIRectCorner corners, CGFloat radius)
{
    auto mask = make<CAShapeLayer>();
    mask->setFrame(view.bounds());
    mask->path = CGPath::roundedRect(view.bounds(), radius, corners);
    view.layer()->mask = mask;
}

void makeShadow(UIView& view, MakeShadowOptions options)
{
    CALayer& layer = *view.layer();
    // A layer that clips to its bounds would cut off its own shadow. This also stops subviews from
    // being clipped to a corner radius.
    layer.masksToBounds = false;
    layer.shadowColor = options.color;
    layer.shadowOpacity = static_cast<float>(options.opacity);
    layer.shadowRadius = options.radius;
    layer.shadowOffset = options.offset;
    // The path is square even if the layer has a corner radius, and it spares deriving the shadow
    // from the layer's content.
    layer.shadowPath = CGPath::rect(view.bounds());
}

std::shared_ptr<UIView> makeBottomShadow(UIView& view, MakeBottomShadowOptions options)
{
    auto shadow = make<UIView>();
    // The fill casts the shadow: no shadow path is set here, so an empty layer would cast none.
    shadow->setBackgroundColor(Color::background());
    CALayer& layer = *shadow->layer();
    layer.shadowColor = options.color;
    layer.shadowOffset = options.offset;
    layer.shadowOpacity = static_cast<float>(options.opacity);
    layer.cornerRadius = options.radius;
    layer.shadowRadius = options.radius;
    shadow->setClipsToBounds(false);
    if (auto superview = view.superview()) {
        // Insertion comes before the constraints, which need both views in one tree. Tied by its
        // edges and without a fixed path, this shadow follows later size changes.
        superview->insertSubview(shadow, sharedOf(&view));
        shadow->snp().makeConstraints([&](ConstraintMaker& make) { make.edges().equalTo(sharedOf(&view)); });
    }
    return shadow;
}

std::shared_ptr<UIView> makeSeperator(UIView& view, MakeSeperatorOptions options)
{
    auto separator = make<UIView>();
    separator->setBackgroundColor(options.separatorColor);
    view.addSubview(separator);
    const UIEdgeInsets& edge = options.edge;
    // Offsets grow to the right and downwards, so right and bottom insets are negated: with the
    // default insets, a bottom line in a view 320 wide runs from x = 15 to x = 305.
    separator->snp().makeConstraints([&](ConstraintMaker& make) {
        switch (options.position) {
        case CommonViewPosition::left:
        case CommonViewPosition::right:
            make.width().equalTo(pixel());
            if (options.position == CommonViewPosition::left) {
                make.left().equalToSuperview().offset(edge.left);
            } else {
                make.right().equalToSuperview().offset(-edge.right);
            }
            make.top().equalToSuperview().offset(edge.top);
            make.bottom().equalToSuperview().offset(-edge.bottom);
            break;
        case CommonViewPosition::top:
        case CommonViewPosition::bottom:
            make.height().equalTo(pixel());
            make.left().equalToSuperview().offset(edge.left);
            make.right().equalToSuperview().offset(-edge.right);
            if (options.position == CommonViewPosition::top) {
                make.top().equalToSuperview().offset(edge.top);
            } else {
                make.bottom().equalToSuperview().offset(-edge.bottom);
            }
            break;
        }
    });
    return separator;
}

void shake(UIView& view, CGFloat offset)
{
    auto animation = make<CAKeyframeAnimation>("transform.translation.x");
    animation->timingFunction = CAMediaTimingFunction(CAMediaTimingFunctionName::linear);
    animation->duration = 0.6;
    const double d = offset;
    // Nine values make eight equal steps of 0.075 s; an offset of 5 swings by 5, then 2.5, then
    // 1.25. The layer's own transform is never changed, so removing the animation restores the
    // position.
    animation->values = {-d, d, -d, d, -d / 2, d / 2, -d / 4, d / 4, d / 4};
    view.layer()->addAnimation(animation, "shake");
}

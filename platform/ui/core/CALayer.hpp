#pragma once
// A layer: the drawn part of a view, or a layer of its own (gradients, shapes, masks). Every
// view has one; a view's subviews' layers are sublayers of its layer, in the subviews' order,
// so a layer inserted at index 0 lies behind the subviews.
//
// Plain appearance properties are public fields, read and written as on the platform:
//     view->layer()->cornerRadius = 8; view->layer()->masksToBounds = true;
// Geometry goes through accessors: a view's geometry is its layer's.
#include "platform/foundation/Object.hpp"
#include "platform/ui/core/CGPath.hpp"
#include "platform/ui/core/Geometry.hpp"
#include "platform/ui/core/UIColor.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CAAnimation;
class CGContext;
class UIImage;
class UIView;

// Which corners cornerRadius rounds.
enum class CACornerMask : std::uint8_t {
    minXMinYCorner = 1,
    maxXMinYCorner = 2,
    minXMaxYCorner = 4,
    maxXMaxYCorner = 8,
    all = 15,
};

class CALayer : public NSObject {
public:
    CALayer() = default;

    // Geometry: bounds (origin = the offset of the content), position (the centre in the
    // superlayer's coordinates) and an affine transform about the centre. frame is derived.
    CGRect bounds() const { return bounds_; }
    void setBounds(const CGRect& bounds);
    CGPoint position() const { return position_; }
    void setPosition(CGPoint position);
    CGAffineTransform affineTransform() const { return transform_; }
    void setAffineTransform(const CGAffineTransform& transform);
    CGRect frame() const;
    void setFrame(const CGRect& frame);

    // Appearance.
    std::optional<UIColor> backgroundColor;
    CGFloat cornerRadius = 0;
    CACornerMask maskedCorners = CACornerMask::all;
    bool masksToBounds = false;
    CGFloat borderWidth = 0;
    UIColor borderColor = UIColor::black();
    UIColor shadowColor = UIColor::black();
    float shadowOpacity = 0;
    CGFloat shadowRadius = 3;
    CGSize shadowOffset{0, -3};
    std::optional<CGPath> shadowPath;
    std::shared_ptr<CALayer> mask; // its alpha masks this layer
    float opacity = 1;
    bool isHidden = false;
    std::shared_ptr<UIImage> contents; // drawn to fill the bounds
    std::string name;
    // The level of the phone's status windows (toasts, loading indicators): drawn after the
    // whole tree being drawn, above popups, sheets and the keyboard, at its own place. Its
    // superlayers' clips and group opacity do not reach it; a hidden superlayer still hides it.
    bool drawsOnTopLevel = false;

    // The tree.
    const std::vector<std::shared_ptr<CALayer>>& sublayers() const { return sublayers_; }
    std::shared_ptr<CALayer> superlayer() const { return superlayer_.lock(); }
    void addSublayer(const std::shared_ptr<CALayer>& layer);
    void insertSublayer(const std::shared_ptr<CALayer>& layer, std::size_t index);
    void insertSublayer(const std::shared_ptr<CALayer>& layer, const std::shared_ptr<CALayer>& below);
    void removeFromSuperlayer();

    // The view this layer draws, or nullptr for a layer of its own.
    std::shared_ptr<UIView> ownerView() const { return ownerView_.lock(); }

    // Draws what this layer itself shows (not its background, border or sublayers) into the
    // context, in the layer's own coordinates: the contents image by default; gradient and
    // shape layers override.
    virtual void drawInContext(CGContext& context);

    // Animations (records for tests; model values are not changed by them).
    void addAnimation(const std::shared_ptr<CAAnimation>& animation, const std::string& key);
    void removeAnimation(const std::string& key);
    void removeAllAnimations();
    std::shared_ptr<CAAnimation> animation(const std::string& key) const;
    std::vector<std::string> animationKeys() const;

private:
    friend class UIView;

    CGRect bounds_;
    CGPoint position_;
    CGAffineTransform transform_;
    std::vector<std::shared_ptr<CALayer>> sublayers_;
    std::weak_ptr<CALayer> superlayer_;
    std::weak_ptr<UIView> ownerView_;
    std::map<std::string, std::shared_ptr<CAAnimation>> animations_;
};

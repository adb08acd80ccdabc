#pragma once
// An on/off switch. Its size is fixed (51 × 31 pt, whatever frame it is given at creation). A
// tap (a touch that ends inside) flips it and sends valueChanged; setOn() sends nothing.
#include "platform/ui/controls/UIControl.hpp"

#include <optional>

class UISwitch : public UIControl {
public:
    static constexpr CGFloat width = 51;
    static constexpr CGFloat height = 31;

    using UIControl::UIControl;

    bool isOn() const { return on_; }
    // `animated` is accepted for the platform's signature; the model changes at once.
    void setOn(bool on, bool animated = false);

    // The track's colour when on (none: the system green) and the thumb's (none: white).
    std::optional<UIColor> onTintColor() const { return onTintColor_; }
    void setOnTintColor(const std::optional<UIColor>& color) { onTintColor_ = color; }
    std::optional<UIColor> thumbTintColor() const { return thumbTintColor_; }
    void setThumbTintColor(const std::optional<UIColor>& color) { thumbTintColor_ = color; }

    CGSize intrinsicContentSize() const override { return {width, height}; }
    CGSize sizeThatFits(CGSize size) const override;
    // The track (a capsule) and the thumb (a white disc at the left when off, the right when on).
    void draw(const CGRect& rect) override;

protected:
    void initialize() override;
    void endTracking(CGPoint location) override;

private:
    bool on_ = false;
    std::optional<UIColor> onTintColor_;
    std::optional<UIColor> thumbTintColor_;
};

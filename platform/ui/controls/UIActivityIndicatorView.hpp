#pragma once
// A spinning activity indicator. The model: whether it is animating, and (hidesWhenStopped,
// on by default) hidden whenever it is not, so a new indicator starts hidden. Its size is the
// style's: medium 20 × 20, large 37 × 37. The older style names keep their colours: gray is
// medium grey, white medium white, whiteLarge large white.
#include "platform/ui/core/UIView.hpp"

#include <optional>

enum class UIActivityIndicatorViewStyle { medium, large, white, whiteLarge, gray };

class UIActivityIndicatorView : public UIView {
public:
    // Sized to the style.
    explicit UIActivityIndicatorView(UIActivityIndicatorViewStyle style) : style_(style), sizeToStyle_(true) {}
    // A medium indicator in the given frame.
    explicit UIActivityIndicatorView(CGRect frame = {}) : UIView(frame) {}

    UIActivityIndicatorViewStyle style() const { return style_; }
    void setStyle(UIActivityIndicatorViewStyle style);

    // The spokes' colour; none: the style's (grey, or white for white and whiteLarge).
    UIColor color() const;
    void setColor(const std::optional<UIColor>& color) { color_ = color; }

    bool isAnimating() const { return animating_; }
    void startAnimating();
    void stopAnimating();
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool hides);

    static CGSize size(UIActivityIndicatorViewStyle style);
    CGSize intrinsicContentSize() const override { return size(style_); }
    CGSize sizeThatFits(CGSize) const override { return size(style_); }
    // Eight spokes around the centre, fading clockwise from the one at the top.
    void draw(const CGRect& rect) override;

protected:
    void initialize() override;

private:
    UIActivityIndicatorViewStyle style_ = UIActivityIndicatorViewStyle::medium;
    bool sizeToStyle_ = false;
    std::optional<UIColor> color_;
    bool animating_ = false;
    bool hidesWhenStopped_ = true;
};

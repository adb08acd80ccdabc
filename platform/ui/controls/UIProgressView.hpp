#pragma once
// A progress bar: a track with a filled part for progress 0...1 (clamped). Its intrinsic height
// is the bar's, 4 pt on current systems (2 pt before system 13, read from the device profile);
// it has no intrinsic width.
#include "platform/ui/core/UIView.hpp"

#include <optional>

enum class UIProgressViewStyle { default_, bar };

class UIProgressView : public UIView {
public:
    explicit UIProgressView(CGRect frame = {}) : UIView(frame) {}
    explicit UIProgressView(UIProgressViewStyle style) : style_(style) {}

    UIProgressViewStyle progressViewStyle() const { return style_; }
    void setProgressViewStyle(UIProgressViewStyle style) { style_ = style; }

    float progress() const { return progress_; }
    // Clamped to 0...1 (not a number: 0). `animated` is accepted for the platform's signature.
    void setProgress(float progress, bool animated = false);

    // The filled part's colour (none: the tint colour) and the track's (none: a light grey for
    // the default style, clear for the bar style).
    std::optional<UIColor> progressTintColor() const { return progressTintColor_; }
    void setProgressTintColor(const std::optional<UIColor>& color) { progressTintColor_ = color; }
    std::optional<UIColor> trackTintColor() const { return trackTintColor_; }
    void setTrackTintColor(const std::optional<UIColor>& color) { trackTintColor_ = color; }

    // The bar's height on this device's system.
    static CGFloat barHeight();

    CGSize intrinsicContentSize() const override { return {noIntrinsicMetric, barHeight()}; }
    CGSize sizeThatFits(CGSize size) const override;
    void draw(const CGRect& rect) override;

protected:
    void initialize() override;

private:
    UIProgressViewStyle style_ = UIProgressViewStyle::default_;
    float progress_ = 0;
    std::optional<UIColor> progressTintColor_;
    std::optional<UIColor> trackTintColor_;
};

#pragma once
// An image view: shows its image (its highlighted image while highlighted, when it has one),
// placed in the bounds by the view's contentMode and clipped only when clipsToBounds is set.
// A template image (RenderingMode::alwaysTemplate) draws in the view's tint colour. User
// interaction is off by default, as on the platform.
//
//     auto icon = make<UIImageView>(UIImage::named("arrow_right"));   // sized to the image
//     icon->contentMode = UIViewContentMode::scaleAspectFit;
//
// Frame animation: after startAnimating() the view shows `animationImages` in turn by the
// clock, the whole sequence taking `animationDuration` (0: a 30th of a second a frame), played
// `animationRepeatCount` times (0: until stopped).
#include "platform/foundation/Clock.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/core/UIView.hpp"

#include <memory>
#include <vector>

class UIImageView : public UIView {
public:
    explicit UIImageView(CGRect frame = {}) : UIView(frame) {}
    // A view the size of the image, at the origin (the platform's init(image:)).
    explicit UIImageView(std::shared_ptr<UIImage> image, std::shared_ptr<UIImage> highlightedImage = nullptr)
        : image_(std::move(image)), highlightedImage_(std::move(highlightedImage)), sizeToImage_(true)
    {
    }

    const std::shared_ptr<UIImage>& image() const { return image_; }
    void setImage(std::shared_ptr<UIImage> image);
    const std::shared_ptr<UIImage>& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(std::shared_ptr<UIImage> image);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);

    // The image shown now: the current animation frame while animating, else the highlighted
    // image while highlighted (if set), else the image.
    std::shared_ptr<UIImage> displayedImage() const;

    std::vector<std::shared_ptr<UIImage>> animationImages;
    TimeInterval animationDuration = 0;
    int animationRepeatCount = 0;
    void startAnimating();
    void stopAnimating();
    // True from startAnimating() until stopAnimating() or the last repeat has played.
    bool isAnimating() const;

    // The displayed image's size in points; no image: noIntrinsicMetric both ways.
    CGSize intrinsicContentSize() const override;
    void draw(const CGRect& rect) override;

protected:
    void initialize() override;

private:
    void imageChanged(CGSize oldSize);
    std::shared_ptr<UIImage> stillImage() const;
    TimeInterval sequenceDuration() const;

    std::shared_ptr<UIImage> image_;
    std::shared_ptr<UIImage> highlightedImage_;
    bool highlighted_ = false;
    bool sizeToImage_ = false;
    std::optional<TimeInterval> animationStart_;
    // The last template image tinted for drawing, so that redrawing does not tint again.
    mutable std::shared_ptr<UIImage> tintSource_;
    mutable UIColor tintUsed_;
    mutable std::shared_ptr<UIImage> tinted_;
};

// Where content of `contentSize` goes inside `bounds` under a content mode (scaleToFill and
// redraw: the bounds; the aspect modes: centred, fitted or filled; the others: unscaled, pinned
// to the named edge or corner, or centred).
CGRect contentModeRect(UIViewContentMode mode, CGSize contentSize, const CGRect& bounds);

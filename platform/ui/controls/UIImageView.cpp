/*
 * Picks the image to show and draws it in the bounds. An animation stores just its start time:
 * each displayedImage() call works out the frame from the clock, and this code sets no timer to
 * ask for the next redraw. The setters pass through imageChanged(), which compares sizes before
 * and after the change. draw() places the image with contentModeRect() and keeps the last tinted
 * copy for reuse.
 */
#include "platform/ui/controls/UIImageView.hpp"

#include "platform/ui/core/CGContext.hpp"

#include <algorithm>
#include <cmath>

void UIImageView::initialize()
{
    UIView::initialize();
    setUserInteractionEnabled(false);
    // Set by the image constructor alone; a view made with a frame keeps that frame. With no image
    // the view becomes 0 x 0.
    if (sizeToImage_) {
        auto shown = displayedImage();
        CGSize size = shown ? shown->size() : CGSize{};
        setFrame({0, 0, size.width, size.height});
    }
}

std::shared_ptr<UIImage> UIImageView::stillImage() const
{
    // May be null: a highlighted view without a highlighted image falls back to image_, which can
    // be unset.
    return highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
}

std::shared_ptr<UIImage> UIImageView::displayedImage() const
{
    if (!isAnimating()) {
        return stillImage();
    }
    // isAnimating() has already established that the start is set and the frame list is not empty,
    // so the dereference and the size() - 1 below hold.
    TimeInterval elapsed = Clock::current().now() - *animationStart_;
    auto frames = static_cast<double>(animationImages.size());
    // 4 frames over 2 s at 4.5 s elapsed: the remainder is 0.5 s, a quarter of the sequence, so
    // index 1.
    auto index = static_cast<std::size_t>(std::fmod(elapsed, sequenceDuration()) / sequenceDuration() * frames);
    return animationImages[std::min(index, animationImages.size() - 1)];
}

TimeInterval UIImageView::sequenceDuration() const
{
    return animationDuration > 0 ? animationDuration : animationImages.size() / 30.0;
}

void UIImageView::startAnimating()
{
    // Calling again during a run keeps the first start time, so the sequence does not jump back.
    if (!animationStart_) {
        animationStart_ = Clock::current().now();
    }
    setNeedsDisplay();
}

void UIImageView::stopAnimating()
{
    animationStart_.reset();
    setNeedsDisplay();
}

bool UIImageView::isAnimating() const
{
    if (!animationStart_ || animationImages.empty()) {
        return false;
    }
    // 3 repeats of a 0.5 s sequence end 1.5 s after the start.
    return animationRepeatCount <= 0 ||
           Clock::current().now() - *animationStart_ < animationRepeatCount * sequenceDuration();
}

void UIImageView::setImage(std::shared_ptr<UIImage> image)
{
    CGSize old = intrinsicContentSize();
    image_ = std::move(image);
    imageChanged(old);
}

void UIImageView::setHighlightedImage(std::shared_ptr<UIImage> image)
{
    CGSize old = intrinsicContentSize();
    highlightedImage_ = std::move(image);
    imageChanged(old);
}

void UIImageView::setHighlighted(bool highlighted)
{
    CGSize old = intrinsicContentSize();
    highlighted_ = highlighted;
    imageChanged(old);
}

void UIImageView::imageChanged(CGSize oldSize)
{
    // Swapping one 24 x 24 image for another only redraws; layout is disturbed when the size
    // differs.
    if (intrinsicContentSize() != oldSize) {
        invalidateIntrinsicContentSize();
    }
    setNeedsDisplay();
}

CGSize UIImageView::intrinsicContentSize() const
{
    // The still image, not the animation frame, so the size stays steady while frames change.
    auto shown = stillImage();
    if (!shown) {
        return {noIntrinsicMetric, noIntrinsicMetric};
    }
    return shown->size();
}

void UIImageView::draw(const CGRect&)
{
    auto shown = displayedImage();
    CGContext* context = UIGraphicsGetCurrentContext();
    if (!shown || !context) {
        return;
    }
    CGRect target = contentModeRect(contentMode, shown->size(), bounds());
    if (shown->renderingMode() == UIImage::RenderingMode::alwaysTemplate) {
        UIColor tint = tintColor();
        // Images are compared by pointer. Holding the source in tintSource_ keeps its address from
        // being reused by a new image.
        if (tintSource_ != shown || tintUsed_ != tint || !tinted_) {
            tintSource_ = shown;
            tintUsed_ = tint;
            tinted_ = shown->withTintColor(tint);
        }
        context->drawImage(*tinted_, target);
    } else {
        context->drawImage(*shown, target);
    }
}

CGRect contentModeRect(UIViewContentMode mode, CGSize content, const CGRect& bounds)
{
    using Mode = UIViewContentMode;
    switch (mode) {
    case Mode::scaleToFill:
    case Mode::redraw:
        return bounds;
    case Mode::scaleAspectFit:
    case Mode::scaleAspectFill: {
        // An empty image would divide by zero below.
        if (content.width <= 0 || content.height <= 0) {
            return bounds;
        }
        CGFloat sx = bounds.width() / content.width, sy = bounds.height() / content.height;
        // 100 x 50 in 200 x 200 gives ratios 2 and 4: fit draws 200 x 100, fill draws 400 x 200
        // and overhangs 100 on either side.
        CGFloat s = mode == Mode::scaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        CGSize size{content.width * s, content.height * s};
        return {bounds.midX() - size.width / 2, bounds.midY() - size.height / 2, size.width, size.height};
    }
    default:
        break;
    }
    // Unscaled: centred on the axes the mode does not pin.
    CGFloat x = bounds.midX() - content.width / 2;
    CGFloat y = bounds.midY() - content.height / 2;
    bool left = mode == Mode::left || mode == Mode::topLeft || mode == Mode::bottomLeft;
    bool right = mode == Mode::right || mode == Mode::topRight || mode == Mode::bottomRight;
    bool top = mode == Mode::top || mode == Mode::topLeft || mode == Mode::topRight;
    bool bottom = mode == Mode::bottom || mode == Mode::bottomLeft || mode == Mode::bottomRight;
    if (left) {
        x = bounds.minX();
    } else if (right) {
        x = bounds.maxX() - content.width;
    }
    if (top) {
        y = bounds.minY();
    } else if (bottom) {
        y = bounds.maxY() - content.height;
    }
    return {x, y, content.width, content.height};
}

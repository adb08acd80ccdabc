/*
 * Makes new images from existing ones or from a view, leaving the source unchanged. qrcode feeds
 * its one-pixel-per-module image through createHDImage. Scaling and resizing draw into a bitmap
 * context that is begun, read and ended within the same function, whereas cropping copies pixels
 * directly and customSnapshot wraps a rendered picture in an image view.
 */
#include "app/extensions/CommonImage.hpp"

#include "platform/graphics/ImageRenderer.hpp"
#include "platform/graphics/QRCodeGenerator.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/core/UIImage.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Common {

std::shared_ptr<UIImage> qrcode(const std::string& text)
{
    auto modules = graphics::qrCodeImage(text);
    return modules ? createHDImage(*modules, 200) : nullptr;
}

std::shared_ptr<UIImage> createHDImage(const UIImage& image, CGFloat size)
{
    const double width = image.pixelWidth(), height = image.pixelHeight();
    // Also keeps the divisions below away from zero.
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    // The smaller factor makes both sides fit: 100 × 50 pixels with size 200 gives min(2, 4) = 2,
    // so the result is 200 × 100.
    const double scale = std::min(size / width, size / height);
    const CGSize pixels{static_cast<double>(static_cast<std::int64_t>(width * scale)),
                        static_cast<double>(static_cast<std::int64_t>(height * scale))};
    // An opaque bitmap of scale 1 (white beneath), private to this thread's context stack.
    UIGraphicsBeginImageContextWithOptions(pixels, true, 1);
    if (CGContext* context = UIGraphicsGetCurrentContext()) {
        // Without this, smoothing would blend neighbouring modules into grey edges.
        context->setInterpolationQuality(CGInterpolationQuality::none);
        // The context does the enlarging, so the image is drawn below at its own pixel size.
        context->scaleBy(scale, scale);
        context->drawImage(image, {0, 0, width, height});
    }
    auto result = UIGraphicsGetImageFromCurrentImageContext();
    // Balances the Begin call even when no context was available. The result has to be fetched
    // first, as ending removes the context.
    UIGraphicsEndImageContext();
    return result;
}

std::shared_ptr<UIImage> cropping(const UIImage& image, const CGRect& rect)
{
    // Edges round outwards, so a partly covered pixel is kept: at scale 2, x from 10.3 to 20.3
    // points is 20.6 to 40.6 pixels, which becomes columns 20 up to but not including 41.
    const double s = image.scale();
    // CGImage.cropping(to:): the pixel rectangle made integral, then cut to the image.
    const auto left = std::max<std::int64_t>(0, static_cast<std::int64_t>(std::floor(rect.minX() * s)));
    const auto top = std::max<std::int64_t>(0, static_cast<std::int64_t>(std::floor(rect.minY() * s)));
    const auto right = std::min<std::int64_t>(image.pixelWidth(), static_cast<std::int64_t>(std::ceil(rect.maxX() * s)));
    const auto bottom =
        std::min<std::int64_t>(image.pixelHeight(), static_cast<std::int64_t>(std::ceil(rect.maxY() * s)));
    // A rectangle wholly outside ends up inverted after the clamping: starting at pixel 120 of a
    // 100-pixel image gives left 120 and right 100.
    if (right <= left || bottom <= top) {
        return nullptr;
    }
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>((right - left) * (bottom - top)));
    for (std::int64_t y = top; y < bottom; ++y) {
        // Pixels lie row after row without padding, so row y starts at y times the image's full
        // width, not the cut-out's.
        const auto row = image.pixels().begin() + y * image.pixelWidth();
        pixels.insert(pixels.end(), row + left, row + right);
    }
    // Keeping the scale keeps the size in points: 21 pixels at scale 2 show as 10.5 points.
    return make<UIImage>(static_cast<int>(right - left), static_cast<int>(bottom - top), s, std::move(pixels));
}

std::shared_ptr<UIView> customSnapshot(const UIView& view)
{
    const CGRect bounds = view.bounds();
    if (bounds.width() <= 0 || bounds.height() <= 0) {
        return nullptr;
    }
    // Only the size is taken over, so the caller has to position the snapshot where the view
    // stands.
    auto snapshot = make<UIImageView>(CGRect{0, 0, bounds.width(), bounds.height()});
    snapshot->setImage(graphics::renderView(view));
    CALayer& layer = *snapshot->layer();
    layer.masksToBounds = false;
    layer.cornerRadius = 0;
    layer.shadowOffset = {-5, 0};
    layer.shadowRadius = 5;
    layer.shadowOpacity = 0.4f;
    return snapshot;
}

std::shared_ptr<UIImage> resizeImage(const UIImage& image, CGSize newSize)
{
    // A scale of 0 selects the screen's own, and a non-opaque context preserves transparency.
    UIGraphicsBeginImageContextWithOptions(newSize, false, 0);
    if (CGContext* context = UIGraphicsGetCurrentContext()) {
        // Width and height scale independently: a 100 × 50 image drawn to 80 × 80 is distorted.
        context->drawImage(image, {0, 0, newSize.width, newSize.height});
    }
    auto result = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return result;
}

} // namespace Common

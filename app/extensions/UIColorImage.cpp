/*
 * Fills a small square with the colour and makes it stretchable; the caps leave a middle of 5 x 5
 * points to stretch.
 */
#include "app/extensions/UIColorImage.hpp"

#include "platform/foundation/DeviceProfile.hpp"
#include "platform/ui/core/UIImage.hpp"

std::shared_ptr<UIImage> asImage(const UIColor& color)
{
    constexpr CGFloat kSide = 10;
    constexpr CGFloat kCap = kSide / 4;
    return UIImage::filled(color, {kSide, kSide}, DeviceProfile::current().scale)
        ->resizableImage({kCap, kCap, kCap, kCap}, UIImage::ResizingMode::stretch);
}

#pragma once
// Drawing images in the Common namespace: sharp QR codes, cut-outs, resized copies and the
// lifted snapshot of a view being dragged.
//
//     auto code = Common::qrcode(address);                // 200 × 200 pixels (199 for some sizes)
//
// qrcode and createHDImage touch no view and may run on any thread (the receive-code card draws
// its code on a global queue); the others run on the main thread.
#include "platform/ui/core/Geometry.hpp"

#include <memory>
#include <string>

class UIImage;
class UIView;

namespace Common {

// The QR code of the text's UTF-8 bytes (graphics::qrCodeImage: level M, four modules of quiet
// zone), scaled sharply to 200 with createHDImage: black modules on white, opaque, scale 1.
// nullptr for an empty text and for one too long for any code (over 2331 bytes).
std::shared_ptr<UIImage> qrcode(const std::string& text);

// Scales a generated image (one pixel per module) up sharply: the factor is
// min(size / width, size / height) of its pixel size, each side of the result is the scaled
// side truncated to whole pixels, sampled nearest-neighbour onto an opaque white bitmap of
// scale 1. So a code of 97 modules comes out 199 pixels wide (97 × (200 / 97) falls short of
// 200).
std::shared_ptr<UIImage> createHDImage(const UIImage& image, CGFloat size);

// The part of the image inside the rectangle (points; scaled to the image's pixels and cut
// to whole pixels inside the image), at the image's scale. nullptr when nothing of the
// rectangle lies inside the image.
std::shared_ptr<UIImage> cropping(const UIImage& image, const CGRect& rect);

// A picture of the view as it is now, in a view of the view's size at the origin, lifted by a
// shadow on its left (offset (-5, 0), radius 5, opacity 0.4; not clipped, so the shadow shows),
// corner radius 0. nullptr for a view without area.
std::shared_ptr<UIView> customSnapshot(const UIView& view);

// The image stretched to newSize points, at the screen's scale, not opaque.
std::shared_ptr<UIImage> resizeImage(const UIImage& image, CGSize newSize);

} // namespace Common

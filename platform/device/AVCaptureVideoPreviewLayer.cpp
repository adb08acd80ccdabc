/*
 * Draws the camera's current picture into the layer, or nothing while the session, permission,
 * picture or sizes do not allow it.
 */
#include "platform/device/AVCaptureVideoPreviewLayer.hpp"

#include "platform/ui/core/CGContext.hpp"

#include <algorithm>

void AVCaptureVideoPreviewLayer::drawInContext(CGContext& context)
{
    if (!session_ || !session_->isRunning() || session_->inputs().empty() ||
        AVCaptureDevice::authorizationStatus(AVMediaType::video) != AVAuthorizationStatus::authorized) {
        return;
    }
    auto camera = AVCaptureDevice::defaultDevice(AVMediaType::video);
    auto picture = camera ? camera->currentPicture() : nullptr;
    const CGRect area{0, 0, bounds().width(), bounds().height()};
    if (!picture || picture->size().width <= 0 || picture->size().height <= 0 || area.width() <= 0 ||
        area.height() <= 0) {
        return;
    }
    CGRect placed = area;
    if (videoGravity != AVLayerVideoGravity::resize) {
        const CGSize size = picture->size();
        const double sx = area.width() / size.width, sy = area.height() / size.height;
        // The smaller factor fits the whole picture, the larger one covers the area. A 400x400
        // picture in a 100x200 layer has factors 0.25 and 0.5: resizeAspect places 100x100 at y
        // 50, while resizeAspectFill places 200x200 at x -50, and the clip below cuts the
        // overhang.
        const double scale = videoGravity == AVLayerVideoGravity::resizeAspect ? std::min(sx, sy) : std::max(sx, sy);
        const double width = size.width * scale, height = size.height * scale;
        placed = {(area.width() - width) / 2, (area.height() - height) / 2, width, height};
    }
    context.saveGState();
    context.clip(CGPath::rect(area));
    context.drawImage(*picture, placed);
    context.restoreGState();
}

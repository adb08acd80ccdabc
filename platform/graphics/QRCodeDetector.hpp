#pragma once
// Finding QR codes in a still picture, as the platform's QR code detector: a photo from the
// library, or a frame of the camera stand-in.
//
//     if (auto features = graphics::detectQRCodes(*photo)) {
//         for (const auto& feature : *features) { use(feature.messageString); }
//     } else { /* not a picture: nothing to look at */ }
#include "platform/ui/core/Geometry.hpp"
#include "platform/ui/core/UIImage.hpp"

#include <optional>
#include <string>
#include <vector>

// One QR code found in a picture.
struct QRCodeFeature {
    // The code's bytes read as UTF-8, whatever encoding the code declares; none when they are
    // not UTF-8 (binary data).
    std::optional<std::string> messageString;
    // Where the code lies, in the picture's points, origin at the top left.
    CGRect bounds;
};

namespace graphics {

// The QR codes in the picture, in the detector's order (the order zbar reports them), codes of
// other kinds ignored; an empty list when there is none. Transparent parts count as white.
// Nothing when the image has no pixels, so it cannot be looked at. Callable from any thread.
std::optional<std::vector<QRCodeFeature>> detectQRCodes(const UIImage& image);

} // namespace graphics

#pragma once
// QR codes from bytes, as the platform's QR code generator filter: the symbol comes out one
// pixel per module, and the caller scales it up sharply (nearest neighbour) to the size it shows.
//
//     auto modules = graphics::qrCodeImage("https://example.com/f2f?t=00FF");
//     // modules->pixelWidth() == 17 + 4 × version + 2 × qrQuietZoneModules
#include "platform/foundation/Data.hpp"
#include "platform/ui/core/UIImage.hpp"

#include <memory>
#include <string_view>

namespace graphics {

// White modules around the symbol on every side, part of the image: the QR standard's margin,
// so a code drawn on a dark poster or photo still scans.
inline constexpr int qrQuietZoneModules = 4;

// The QR symbol of `message`: error correction level M, the smallest version that holds the
// bytes, one byte-mode segment without ECI (readers take the bytes as UTF-8). Opaque black
// modules on white, one pixel per module, scale 1, the quiet zone included. nullptr for an
// empty message and for one longer than the largest symbol holds (2331 bytes). Callable from
// any thread.
std::shared_ptr<UIImage> qrCodeImage(const Data& message);
// The symbol of the text's UTF-8 bytes.
std::shared_ptr<UIImage> qrCodeImage(std::string_view text);

} // namespace graphics

#pragma once
// PNG files written for speed rather than size: zlib's fastest level and no row filters, about
// half the time of the default encoder (UIImage::pngData) for a full screen in the sanitizer
// build, in a file about half as large again with the same pixels. For the many pictures of test
// runs (a journey's picture after every step); pictures for people keep the default
// (graphics::writePNG).
#include "platform/foundation/Data.hpp"

#include <filesystem>
#include <optional>

class BitmapContext;
class UIImage;

namespace graphics {

// The image as fast-written PNG bytes (8-bit RGBA, not premultiplied); nothing for an empty image.
std::optional<Data> fastPNGData(const UIImage& image);
// Writes fastPNGData whole and atomically; false when it cannot.
bool writeFastPNG(const UIImage& image, const std::filesystem::path& path);
// The same for what the bitmap holds now, without making an image of it first.
bool writeFastPNG(BitmapContext& bitmap, const std::filesystem::path& path);

} // namespace graphics

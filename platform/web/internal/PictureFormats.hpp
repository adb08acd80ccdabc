#pragma once
// The decoders of the picture formats a page brings besides PNG and JPEG (which UIImage decodes,
// as it does the app's own pictures): GIF through giflib, WebP through libwebp, SVG through
// librsvg. Only the page process uses them (PictureDecoder.hpp), inside its confinement.
//
// Each reads the size its file declares before it allocates anything, decodes within `maxPixels`
// and gives premultiplied ARGB pixels (UIImage's) at one pixel a CSS pixel unless said otherwise;
// nullptr when the bytes do not decode or do not fit.
#include "platform/foundation/Data.hpp"

#include <cstddef>
#include <memory>

class UIImage;

namespace picture_formats {

// The first frame of the file, on its canvas (the logical screen; transparent where the frame
// does not cover it). A canvas or a first frame past `maxPixels` does not fit (a GIF cannot be
// decoded smaller).
std::shared_ptr<UIImage> decodeGIF(const Data& bytes, std::size_t maxPixels);

// A still picture is decoded smaller when it does not fit (at a lower scale, so that its size in
// points stays the file's); an animated one is its first frame on its canvas, which must fit.
std::shared_ptr<UIImage> decodeWebP(const Data& bytes, std::size_t maxPixels);

// The document drawn at svgScale pixels a CSS pixel (less when it would not fit), at the size it
// gives itself (its width and height, else its viewBox's, else 300 × 150). It is read without a
// base address: it fetches nothing (a reference that is not written into it, "data:", is refused)
// and runs no script (librsvg runs none).
inline constexpr double svgScale = 2;
std::shared_ptr<UIImage> decodeSVG(const Data& bytes, std::size_t maxPixels);

} // namespace picture_formats

#pragma once
// A web page's pictures decoded: PNG and JPEG (as UIImage decodes the app's own pictures), GIF
// (its first frame: an animation is shown still), WebP (libwebp; an animation's first frame) and
// SVG (librsvg; it fetches nothing and runs no script). Only the page process decodes a page's
// pictures (PagePictures.hpp), inside its confinement: the app fetches their bytes and hands
// them over, and asks formatOf alone, which reads a few bytes of their start.
//
//     if (auto image = picture_decoder::decode(bytes, pixelsLeft)) { ... }
#include "platform/foundation/Data.hpp"

#include <cstddef>
#include <memory>
#include <optional>

class UIImage;

namespace picture_decoder {

enum class Format { png, jpeg, gif, webp, svg };

// The format the bytes begin as (their signature; an SVG is text that begins with markup and
// names an <svg> element within its first 4 KiB), nothing for anything else.
std::optional<Format> formatOf(const Data& bytes);

// The picture within `maxPixels` (a JPEG, a still WebP and an SVG decoded smaller to fit, at a
// lower scale, their size in points kept; anything else that does not fit is nullptr), one pixel
// a CSS pixel (an SVG at a finer scale, internal/PictureFormats.hpp); nullptr when the bytes are
// no picture of these formats or do not decode.
std::shared_ptr<UIImage> decode(const Data& bytes, std::size_t maxPixels);

} // namespace picture_decoder

#pragma once
// Picture files made from pixels for the web view's tests, in the formats a page brings: GIF
// (giflib's encoder), WebP (libwebp's lossless encoder) and SVG (written), and the Base64 a
// "data:" address carries them in.
#include "platform/foundation/Data.hpp"

#include <string>

class UIImage;

namespace picture_files {

// A GIF of the image's colours (at most 256; a pixel of no alpha transparent), its rows
// interlaced or in order; with a second frame after the first when one is given.
Data gif(const UIImage& image, bool interlaced = false, const UIImage* second = nullptr);
// A lossless WebP of the image (opaque).
Data webp(const UIImage& image);
// An SVG of the four quarters of a 40 × 40 square: red, green above; blue, yellow below.
std::string quartersSVG();
std::string base64(const Data& bytes);

} // namespace picture_files

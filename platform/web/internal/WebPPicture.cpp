/*
 * Turns WebP bytes into a picture of premultiplied ARGB words within a pixel budget. The header is
 * read first, and its animation flag picks the path: an animation goes through the demuxer's
 * decoder for one composed frame, a still through the plain decoder, with scaling when it is too
 * large. Both paths ask libwebp for premultiplied RGBA and repack it with wordsOf before the
 * library's buffer is released.
 */
#include "platform/ui/core/UIImage.hpp"
#include "platform/web/internal/PictureFormats.hpp"

#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace picture_formats {

namespace {

// Widened before multiplying: 65536 × 65536 would overflow an int. wordsOf also uses it for the
// offset of row y, as width × y.
std::size_t pixelCount(int width, int height)
{
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

// Premultiplied RGBA bytes (libwebp's MODE_rgbA) as ARGB words.
std::vector<std::uint32_t> wordsOf(const std::uint8_t* rgba, int width, int height, int stride)
{
    std::vector<std::uint32_t> pixels(pixelCount(width, height));
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* from = rgba + static_cast<std::ptrdiff_t>(y) * stride;
        std::uint32_t* into = pixels.data() + pixelCount(width, y);
        for (int x = 0; x < width; ++x, from += 4) {
            // Bytes 10 20 30 FF (hex) become the word FF102030. Building it by shifts gives the
            // same value on either byte order.
            into[x] = (std::uint32_t(from[3]) << 24) | (std::uint32_t(from[0]) << 16) | (std::uint32_t(from[1]) << 8) |
                      from[2];
        }
    }
    return pixels;
}

// The first frame of an animation, on its canvas.
std::shared_ptr<UIImage> firstFrame(const Data& bytes, int width, int height, std::size_t maxPixels)
{
    // Checked before the decoder is made, since that allocates whole canvases.
    if (pixelCount(width, height) > maxPixels) {
        return nullptr;
    }
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) {
        return nullptr;
    }
    options.color_mode = MODE_rgbA;
    options.use_threads = 0;
    const WebPData data{bytes.data(), bytes.size()};
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    if (!decoder) {
        return nullptr;
    }
    std::shared_ptr<UIImage> image;
    WebPAnimInfo info;
    std::uint8_t* canvas = nullptr;
    int timestamp = 0;
    // The canvas must have the size the budget was checked against, as wordsOf reads width ×
    // height pixels from it.
    if (WebPAnimDecoderGetInfo(decoder, &info) && static_cast<int>(info.canvas_width) == width &&
        static_cast<int>(info.canvas_height) == height && WebPAnimDecoderGetNext(decoder, &canvas, &timestamp)) {
        // The canvas belongs to the decoder, so its pixels are copied out before the decoder is
        // deleted.
        image = make<UIImage>(width, height, 1, wordsOf(canvas, width, height, width * 4));
    }
    WebPAnimDecoderDelete(decoder);
    return image;
}

} // namespace

std::shared_ptr<UIImage> decodeWebP(const Data& bytes, std::size_t maxPixels)
{
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(bytes.data(), bytes.size(), &features) != VP8_STATUS_OK || features.width <= 0 ||
        features.height <= 0 || maxPixels == 0) {
        return nullptr;
    }
    if (features.has_animation) {
        return firstFrame(bytes, features.width, features.height, maxPixels);
    }
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) {
        return nullptr;
    }
    // Larger than what is left: decoded smaller, by one factor on both sides.
    int width = features.width;
    int height = features.height;
    if (pixelCount(width, height) > maxPixels) {
        // The square root spreads the cut over both sides: 4000 × 3000 with room for 3,000,000
        // pixels gives a factor of 0.5, so 2000 × 1500.
        const double factor = std::sqrt(static_cast<double>(maxPixels) / static_cast<double>(pixelCount(width, height)));
        width = std::max(1, static_cast<int>(std::floor(features.width * factor)));
        height = std::max(1, static_cast<int>(std::floor(features.height * factor)));
        // Rounding down keeps within the budget unless a side was raised to 1: 10000 × 1 with room
        // for 100 gives 1000 × 1, which is refused.
        if (pixelCount(width, height) > maxPixels) {
            return nullptr;
        }
        config.options.use_scaling = 1;
        config.options.scaled_width = width;
        config.options.scaled_height = height;
    }
    config.output.colorspace = MODE_rgbA;
    std::shared_ptr<UIImage> image;
    if (WebPDecode(bytes.data(), bytes.size(), &config) == VP8_STATUS_OK && config.output.width == width &&
        config.output.height == height) {
        const WebPRGBABuffer& decoded = config.output.u.RGBA;
        // As many points as the file declares, at a lower scale when it was decoded smaller.
        image = make<UIImage>(width, height, static_cast<double>(width) / features.width,
                              wordsOf(decoded.rgba, width, height, decoded.stride));
    }
    // Frees the pixels libwebp allocated, and runs after a failed decode too.
    WebPFreeDecBuffer(&config.output);
    return image;
}

} // namespace picture_formats

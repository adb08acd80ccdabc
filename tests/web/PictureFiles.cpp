/*
 * Builds small picture files in memory: GIFs through giflib, lossless WebP through libwebp, a
 * fixed SVG text, and base64 text from bytes. A GIF takes two passes: the colours of both frames
 * are gathered into one index map, then each frame is written as indexes into the colour table
 * made from it. The encoded bytes reach the result through a write callback.
 */
#include "tests/web/PictureFiles.hpp"

#include "platform/ui/core/UIImage.hpp"

#include <gif_lib.h>
#include <webp/encode.h>

#include <cstdint>
#include <map>
#include <vector>

namespace picture_files {

namespace {

// UserData is the Data given to EGifOpen. Returning the full count tells giflib that the write
// succeeded.
int writeGIF(GifFileType* file, const GifByteType* bytes, int count)
{
    auto* out = static_cast<Data*>(file->UserData);
    out->insert(out->end(), bytes, bytes + count);
    return count;
}

// Needs the screen descriptor written first and every colour of the image that isn't fully
// transparent in indexOf, since at() throws on a missing one. A transparent of -1 means neither
// frame has a clear pixel.
void putFrame(GifFileType* file, const UIImage& image, bool interlaced, std::map<std::uint32_t, int>& indexOf,
              int transparent)
{
    const int width = image.pixelWidth();
    const int height = image.pixelHeight();
    // A graphics control block applies to the image after it, so it goes out before the image
    // descriptor.
    if (transparent >= 0) {
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSAL_UNSPECIFIED;
        control.TransparentColor = transparent;
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, 4, extension);
    }
    EGifPutImageDesc(file, 0, 0, width, height, interlaced, nullptr);
    std::vector<int> rows;
    if (interlaced) {
        // EGifPutLine stores lines in the order given, so the interlaced order is made here. Ten
        // rows go out as 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
        for (const auto& [first, step] : {std::pair{0, 8}, std::pair{4, 8}, std::pair{2, 4}, std::pair{1, 2}}) {
            for (int row = first; row < height; row += step) {
                rows.push_back(row);
            }
        }
    } else {
        for (int row = 0; row < height; ++row) {
            rows.push_back(row);
        }
    }
    const auto pixels = image.pixels();
    std::vector<GifPixelType> line(static_cast<std::size_t>(width));
    for (const int row : rows) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel = pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
            // Alpha 0 alone decides transparency, whatever the pixel's colour bits.
            line[static_cast<std::size_t>(x)] = static_cast<GifPixelType>((pixel >> 24) == 0 ? transparent : indexOf.at(pixel));
        }
        EGifPutLine(file, line.data(), width);
    }
}

} // namespace

Data gif(const UIImage& image, bool interlaced, const UIImage* second)
{
    std::map<std::uint32_t, int> indexOf;
    bool anyTransparent = false;
    for (const UIImage* frame : {&image, second}) {
        if (!frame) {
            continue;
        }
        for (const std::uint32_t pixel : frame->pixels()) {
            if ((pixel >> 24) == 0) {
                anyTransparent = true;
            } else if (!indexOf.count(pixel)) {
                const int next = static_cast<int>(indexOf.size());
                indexOf[pixel] = next;
            }
        }
    }
    // The index after the last colour: with three colours at 0 to 2, transparent is 3. Colours and
    // this index must fit the table's 256 entries.
    const int transparent = anyTransparent ? static_cast<int>(indexOf.size()) : -1;
    ColorMapObject* colours = GifMakeMapObject(256, nullptr);
    for (const auto& [pixel, index] : indexOf) {
        colours->Colors[index] = {static_cast<GifByteType>(pixel >> 16), static_cast<GifByteType>(pixel >> 8),
                                  static_cast<GifByteType>(pixel)};
    }
    Data out;
    int error = 0;
    GifFileType* file = EGifOpen(&out, writeGIF, &error);
    // Selects GIF89a, which has the graphics control extension. The screen descriptor call writes
    // the version, so this comes before it.
    EGifSetGifVersion(file, true);
    EGifPutScreenDesc(file, image.pixelWidth(), image.pixelHeight(), 8, 0, colours);
    putFrame(file, image, interlaced, indexOf, transparent);
    if (second) {
        putFrame(file, *second, false, indexOf, transparent);
    }
    // Closing writes the trailer, so out is complete only after this. giflib keeps its own copy of
    // the colour map, so ours is freed separately.
    EGifCloseFile(file, &error);
    GifFreeMapObject(colours);
    return out;
}

Data webp(const UIImage& image)
{
    // ARGB words in memory are the bytes B, G, R, A on this machine; opaque, so not premultiplied.
    const auto pixels = image.pixels();
    std::uint8_t* encoded = nullptr;
    const std::size_t size = WebPEncodeLosslessBGRA(reinterpret_cast<const std::uint8_t*>(pixels.data()),
                                                    image.pixelWidth(), image.pixelHeight(), image.pixelWidth() * 4,
                                                    &encoded);
    // The encoder allocated this buffer, so it is copied out before WebPFree releases it.
    Data out(encoded, encoded + size);
    WebPFree(encoded);
    return out;
}

std::string quartersSVG()
{
    // The text starts right after the parenthesis because an XML declaration must be the very
    // first thing in its document.
    return R"svg(<?xml version="1.0"?>
<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40" viewBox="0 0 40 40">
  <rect x="0" y="0" width="20" height="20" fill="#ff0000"/><rect x="20" y="0" width="20" height="20" fill="#00ff00"/>
  <rect x="0" y="20" width="20" height="20" fill="#0000ff"/><rect x="20" y="20" width="20" height="20" fill="#ffff00"/>
</svg>)svg";
}

std::string base64(const Data& bytes)
{
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        const std::size_t here = std::min<std::size_t>(3, bytes.size() - at);
        std::uint32_t group = 0;
        for (std::size_t i = 0; i < 3; ++i) {
            group = group << 8 | (i < here ? bytes[at + i] : 0u);
        }
        for (std::size_t i = 0; i < 4; ++i) {
            // A group of n bytes gives n + 1 digits, then padding. The single byte 0x4D becomes
            // the group 0x4D0000, digits 19 and 16, so "TQ==".
            text += i <= here ? digits[(group >> (18 - 6 * i)) & 63] : '=';
        }
    }
    return text;
}

} // namespace picture_files

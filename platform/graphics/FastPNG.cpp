#include "platform/graphics/FastPNG.hpp"

#include "platform/foundation/FileStore.hpp"
#include "platform/graphics/BitmapContext.hpp"
#include "platform/ui/core/UIImage.hpp"

#include <png.h>

#include <bit>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <vector>

namespace graphics {
namespace {

// Premultiplied ARGB32 pixels, row after row with no padding.
struct PixelRows {
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
};

void appendChunk(png_structp png, png_bytep bytes, png_size_t length)
{
    auto* out = static_cast<Data*>(png_get_io_ptr(png));
    out->insert(out->end(), bytes, bytes + length);
}

void noFlush(png_structp) {}

// Whether every pixel of the row is opaque, eight bytes (two pixels) at a time: the check runs
// on every row of every picture, in unoptimised test builds too.
bool opaqueRow(const std::uint32_t* row, int width)
{
    constexpr std::uint64_t kAlphas = 0xFF000000FF000000ull;
    int x = 0;
    for (; x + 1 < width; x += 2) {
        std::uint64_t two = 0;
        std::memcpy(&two, row + x, sizeof two);
        if ((two & kAlphas) != kAlphas) {
            return false;
        }
    }
    return x == width || (row[x] >> 24) == 0xFF;
}

// A premultiplied ARGB32 row as straight BGRA bytes (png_set_bgr turns them into RGBA).
void unpremultiplyRow(const std::uint32_t* pixels, int width, png_bytep out)
{
    for (int x = 0; x < width; ++x, out += 4) {
        const std::uint32_t pixel = pixels[x];
        const unsigned a = (pixel >> 24) & 0xFF;
        const unsigned channels[3] = {pixel & 0xFF, (pixel >> 8) & 0xFF, (pixel >> 16) & 0xFF};
        for (int i = 0; i < 3; ++i) {
            out[i] = static_cast<png_byte>(a == 0 ? 0 : (channels[i] * 255 + a / 2) / a);
        }
        out[3] = static_cast<png_byte>(a);
    }
}

// zlib's fastest level, no row filters. An opaque row goes to libpng as it lies in memory (on a
// little-endian machine, BGRA bytes), the others unpremultiplied first.
void writeImage(png_structp png, png_infop info, const PixelRows& image, std::vector<png_byte>& row)
{
    static_assert(std::endian::native == std::endian::little, "pixels are read as BGRA bytes");
    const int width = image.width;
    const int height = image.height;
    const std::uint32_t* pixels = image.pixels;
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    png_set_bgr(png);
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* line = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        if (opaqueRow(line, width)) {
            png_write_row(png, reinterpret_cast<png_const_bytep>(line));
        } else {
            unpremultiplyRow(line, width, row.data());
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, nullptr);
}

// Encodes every row; false when libpng gives up (it jumps back here). Nothing but calls after
// setjmp, so no local can be clobbered by the jump.
bool encode(png_structp png, png_infop info, const PixelRows& image, std::vector<png_byte>& row)
{
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    writeImage(png, info, image, row);
    return true;
}

std::optional<Data> encodeFast(const PixelRows& image)
{
    if (image.width == 0 || image.height == 0) {
        return std::nullopt;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return std::nullopt;
    }
    Data out;
    std::vector<png_byte> row(static_cast<std::size_t>(image.width) * 4);
    png_set_write_fn(png, &out, appendChunk, noFlush);
    const bool written = encode(png, info, image, row);
    png_destroy_write_struct(&png, &info);
    if (!written) {
        return std::nullopt;
    }
    return out;
}

bool writeFast(const PixelRows& image, const std::filesystem::path& path)
{
    auto png = encodeFast(image);
    return png && writeFileAtomically(path, *png, 0644);
}

PixelRows pixelsOf(const UIImage& image)
{
    return {image.pixels().data(), image.pixelWidth(), image.pixelHeight()};
}

PixelRows pixelsOf(BitmapContext& bitmap)
{
    return {bitmap.pixels().data(), bitmap.pixelWidth(), bitmap.pixelHeight()};
}

} // namespace

std::optional<Data> fastPNGData(const UIImage& image)
{
    return encodeFast(pixelsOf(image));
}

bool writeFastPNG(const UIImage& image, const std::filesystem::path& path)
{
    return writeFast(pixelsOf(image), path);
}

bool writeFastPNG(BitmapContext& bitmap, const std::filesystem::path& path)
{
    return writeFast(pixelsOf(bitmap), path);
}

} // namespace graphics

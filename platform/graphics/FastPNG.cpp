#include "platform/graphics/FastPNG.hpp"

#include "platform/foundation/FileStore.hpp"
#include "platform/ui/core/UIImage.hpp"

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <vector>

namespace graphics {
namespace {

void appendChunk(png_structp png, png_bytep bytes, png_size_t length)
{
    auto* out = static_cast<Data*>(png_get_io_ptr(png));
    out->insert(out->end(), bytes, bytes + length);
}

void noFlush(png_structp) {}

// One premultiplied ARGB32 pixel as straight RGBA bytes.
void unpremultiply(std::uint32_t pixel, png_bytep out)
{
    const unsigned a = (pixel >> 24) & 0xFF;
    const unsigned channels[3] = {(pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF};
    for (int i = 0; i < 3; ++i) {
        out[i] = static_cast<png_byte>(a == 0 ? 0 : (channels[i] * 255 + a / 2) / a);
    }
    out[3] = static_cast<png_byte>(a);
}

// zlib's fastest level, no row filters, straight RGBA rows.
void writeImage(png_structp png, png_infop info, const UIImage& image, std::vector<png_byte>& row)
{
    const int width = image.pixelWidth();
    const int height = image.pixelHeight();
    const auto pixels = image.pixels();
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        const std::size_t start = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x) {
            unpremultiply(pixels[start + static_cast<std::size_t>(x)], &row[static_cast<std::size_t>(x) * 4]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
}

// Encodes every row; false when libpng gives up (it jumps back here). Nothing but calls after
// setjmp, so no local can be clobbered by the jump.
bool encode(png_structp png, png_infop info, const UIImage& image, std::vector<png_byte>& row)
{
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    writeImage(png, info, image, row);
    return true;
}

} // namespace

std::optional<Data> fastPNGData(const UIImage& image)
{
    if (image.pixelWidth() == 0 || image.pixelHeight() == 0) {
        return std::nullopt;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return std::nullopt;
    }
    Data out;
    std::vector<png_byte> row(static_cast<std::size_t>(image.pixelWidth()) * 4);
    png_set_write_fn(png, &out, appendChunk, noFlush);
    const bool written = encode(png, info, image, row);
    png_destroy_write_struct(&png, &info);
    if (!written) {
        return std::nullopt;
    }
    return out;
}

bool writeFastPNG(const UIImage& image, const std::filesystem::path& path)
{
    auto png = fastPNGData(image);
    return png && writeFileAtomically(path, *png, 0644);
}

} // namespace graphics

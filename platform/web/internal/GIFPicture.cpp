/*
 * Turns the first frame of a GIF held in memory into one UIImage; later frames are not read.
 * decodeGIF opens giflib on a cursor over the caller's bytes, walks the records up to the first
 * image descriptor, and on the way takes the transparent index from a graphics control extension.
 * It then reads the rows in file order and paints them onto a clear canvas. Failure before the
 * rows gives nullptr, while failure among them keeps what was painted.
 */
#include "platform/ui/core/UIImage.hpp"
#include "platform/web/internal/PictureFormats.hpp"

#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace picture_formats {

namespace {

struct GIFSource {
    const Data* bytes;
    std::size_t offset = 0;
};

// giflib calls this for its input, with the GIFSource given to DGifOpen as UserData. It hands over
// at most what is left: with 10 bytes remaining and 255 wanted it copies 10 and returns 10, and
// giflib takes the short count as a failed read.
int readGIF(GifFileType* file, GifByteType* into, int wanted)
{
    auto* source = static_cast<GIFSource*>(file->UserData);
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(std::max(0, wanted)),
                                                    source->bytes->size() - source->offset);
    std::memcpy(into, source->bytes->data() + source->offset, count);
    source->offset += count;
    return static_cast<int>(count);
}

struct GIFClose {
    void operator()(GifFileType* file) const
    {
        int error = 0;
        DGifCloseFile(file, &error);
    }
};

// The rows of a frame in the order the file gives them: top to bottom, or in the four passes
// of an interlaced one.
std::vector<int> rowOrder(int height, bool interlaced)
{
    std::vector<int> rows;
    rows.reserve(static_cast<std::size_t>(height));
    if (!interlaced) {
        for (int row = 0; row < height; ++row) {
            rows.push_back(row);
        }
        return rows;
    }
    // Each pair is a pass's first row and its step. A height of 10 gives 0, 8, then 4, then 2, 6,
    // then 1, 3, 5, 7, 9, so each row comes once.
    for (const auto& [first, step] : {std::pair{0, 8}, std::pair{4, 8}, std::pair{2, 4}, std::pair{1, 2}}) {
        for (int row = first; row < height; row += step) {
            rows.push_back(row);
        }
    }
    return rows;
}

} // namespace

std::shared_ptr<UIImage> decodeGIF(const Data& bytes, std::size_t maxPixels)
{
    // Declared before `file` so that it outlives it: giflib keeps a pointer to it for reading.
    GIFSource source{&bytes};
    int error = 0;
    std::unique_ptr<GifFileType, GIFClose> file(DGifOpen(&source, readGIF, &error));
    if (!file) {
        return nullptr;
    }
    int transparent = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(file.get(), &record) == GIF_ERROR || record == TERMINATE_RECORD_TYPE) {
            return nullptr; // no frame
        }
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(file.get(), &code, &block) == GIF_ERROR) {
                return nullptr;
            }
            GraphicsControlBlock control{};
            if (code == GRAPHICS_EXT_FUNC_CODE && block &&
                DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
                transparent = control.TransparentColor;
            }
            // The remaining sub-blocks must be read through to the null block, or the next record
            // type would be read from the middle of this extension.
            while (block) {
                if (DGifGetExtensionNext(file.get(), &block) == GIF_ERROR) {
                    return nullptr;
                }
            }
            continue;
        }
        if (record == IMAGE_DESC_RECORD_TYPE) {
            break;
        }
    }
    if (DGifGetImageDesc(file.get()) == GIF_ERROR) {
        return nullptr;
    }
    const GifImageDesc& frame = file->Image;
    // The canvas is the logical screen; a file that declares none is its first frame.
    const int width = file->SWidth > 0 ? file->SWidth : frame.Width;
    const int height = file->SHeight > 0 ? file->SHeight : frame.Height;
    const auto pixelsOf = [](int w, int h) { return static_cast<std::size_t>(w) * static_cast<std::size_t>(h); };
    // The frame's rows are read whole, wherever they fall: a frame far larger than the canvas
    // would cost its own pixels' work.
    if (width <= 0 || height <= 0 || frame.Width <= 0 || frame.Height <= 0 || pixelsOf(width, height) > maxPixels ||
        pixelsOf(frame.Width, frame.Height) > maxPixels) {
        return nullptr;
    }
    const ColorMapObject* colours = frame.ColorMap ? frame.ColorMap : file->SColorMap;
    if (!colours) {
        return nullptr;
    }
    std::vector<std::uint32_t> pixels(pixelsOf(width, height), 0);
    std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
    for (const int row : rowOrder(frame.Height, frame.Interlace)) {
        if (DGifGetLine(file.get(), line.data(), frame.Width) == GIF_ERROR) {
            break; // a file cut short: what was read is shown, as browsers show it
        }
        // A row off the canvas is skipped only after DGifGetLine has read it, since the compressed
        // rows can only be read in sequence.
        const int y = frame.Top + row;
        if (y < 0 || y >= height) {
            continue;
        }
        for (int x = 0; x < frame.Width; ++x) {
            const int at = frame.Left + x;
            const int index = line[static_cast<std::size_t>(x)];
            // A skipped pixel stays clear. The check against ColorCount also keeps an index beyond
            // the colour table from being looked up.
            if (at >= width || index == transparent || index >= colours->ColorCount) {
                continue;
            }
            const GifColorType& colour = colours->Colors[index];
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(at)] =
                0xFF000000u | (std::uint32_t(colour.Red) << 16) | (std::uint32_t(colour.Green) << 8) | colour.Blue;
        }
    }
    return make<UIImage>(width, height, 1, std::move(pixels));
}

} // namespace picture_formats

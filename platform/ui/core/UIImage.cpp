#include "platform/ui/core/UIImage.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/FileStore.hpp"
#include "platform/foundation/ProcessState.hpp"

#include <cairo.h>
#include <jpeglib.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cctype>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <tuple>

namespace fs = std::filesystem;

namespace {

std::uint8_t toByte(double v)
{
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

// One colour as a premultiplied ARGB32 pixel.
std::uint32_t premultiplied(const UIColor& color)
{
    double a = color.alphaComponent();
    return (std::uint32_t(toByte(a)) << 24) | (std::uint32_t(toByte(color.redComponent() * a)) << 16) |
           (std::uint32_t(toByte(color.greenComponent() * a)) << 8) | std::uint32_t(toByte(color.blueComponent() * a));
}

// ---- PNG, through Cairo's reader and writer ----

struct ReadCursor {
    const Data* data;
    std::size_t offset = 0;
};

cairo_status_t readChunk(void* closure, unsigned char* out, unsigned int length)
{
    auto* cursor = static_cast<ReadCursor*>(closure);
    if (cursor->data->size() - cursor->offset < length) {
        return CAIRO_STATUS_READ_ERROR;
    }
    std::memcpy(out, cursor->data->data() + cursor->offset, length);
    cursor->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

cairo_status_t writeChunk(void* closure, const unsigned char* in, unsigned int length)
{
    auto* out = static_cast<Data*>(closure);
    out->insert(out->end(), in, in + length);
    return CAIRO_STATUS_SUCCESS;
}

// Pixels decoded from a file: width × height, in a buffer kept alive by the pointer, and the
// width the file declares (more when it was decoded smaller).
struct Decoded {
    int width = 0;
    int height = 0;
    std::shared_ptr<const std::uint32_t> pixels;
    int declaredWidth = 0;
};

// The size a PNG's header gives (its first chunk), without decoding.
std::optional<std::pair<int, int>> pngSize(const Data& data)
{
    if (data.size() < 24 || std::memcmp(data.data() + 12, "IHDR", 4) != 0) {
        return std::nullopt;
    }
    auto read = [&](std::size_t at) {
        return (std::uint32_t(data[at]) << 24) | (std::uint32_t(data[at + 1]) << 16) |
               (std::uint32_t(data[at + 2]) << 8) | std::uint32_t(data[at + 3]);
    };
    const std::uint32_t width = read(16);
    const std::uint32_t height = read(20);
    if (width == 0 || height == 0 || width > 1u << 15 || height > 1u << 15) {
        return std::nullopt;
    }
    return std::pair{static_cast<int>(width), static_cast<int>(height)};
}

std::size_t pixelCount(int width, int height)
{
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

// Cairo's reader decodes into a buffer of its own, which the image then keeps: one decode, no
// copy. An opaque file comes as RGB24, whose unused byte the reader sets to 0xFF, so its
// pixels read as ARGB32 too. A PNG cannot be decoded smaller: one whose header declares more
// than `maxPixels` is not decoded at all.
std::optional<Decoded> decodePNG(const Data& data, std::size_t maxPixels)
{
    const auto declared = pngSize(data);
    if (!declared || pixelCount(declared->first, declared->second) > maxPixels) {
        return std::nullopt;
    }
    ReadCursor cursor{&data};
    cairo_surface_t* decoded = cairo_image_surface_create_from_png_stream(readChunk, &cursor);
    if (cairo_surface_status(decoded) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(decoded);
        return std::nullopt;
    }
    const int width = cairo_image_surface_get_width(decoded);
    const int height = cairo_image_surface_get_height(decoded);
    const cairo_format_t format = cairo_image_surface_get_format(decoded);
    if ((format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) ||
        cairo_image_surface_get_stride(decoded) != width * 4) {
        // Another layout (none that this Cairo's reader gives today): drawn into ours.
        cairo_surface_t* converted = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t* cr = cairo_create(converted);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, decoded, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(decoded);
        cairo_surface_flush(converted);
        decoded = converted;
    }
    std::shared_ptr<cairo_surface_t> surface(decoded, cairo_surface_destroy);
    const auto* first = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(decoded));
    return Decoded{width, height, std::shared_ptr<const std::uint32_t>(surface, first), width};
}

// ---- JPEG, through libjpeg ----

// libjpeg reports fatal errors through a callback that must not return: jump back to the call.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void jpegFail(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

void jpegQuiet(j_common_ptr, int) {}
void jpegQuietOutput(j_common_ptr) {}

void prepareErrors(JpegError& error)
{
    jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFail;
    error.manager.emit_message = jpegQuiet;
    error.manager.output_message = jpegQuietOutput;
}

// What libjpeg may allocate for one picture besides the pixels it decodes into: a progressive
// file keeps the coefficients of the whole picture at its declared size (two bytes a sample),
// whatever size it is decoded at. Past this the file is not decoded.
constexpr long kJpegWorkingBytes = 128L * 1024 * 1024;

// The coefficients a progressive file keeps, by its header.
std::size_t jpegCoefficientBytes(const jpeg_decompress_struct& info)
{
    std::size_t bytes = 0;
    for (int i = 0; i < info.num_components; ++i) {
        const auto& component = info.comp_info[i];
        bytes += static_cast<std::size_t>(component.width_in_blocks) * component.height_in_blocks * DCTSIZE2 *
                 sizeof(JCOEF);
    }
    return bytes;
}

// Only C objects live between setjmp and the jump: the buffer is prepared before. The header is
// read first; the largest of 8/8, 7/8 ... 1/8 of the declared size (libjpeg scales while it
// decodes) within `maxPixels` is chosen, and only then is anything allocated. Rows are decoded
// straight into the buffer, as ARGB32 words in native byte order. `width` and `height` are the
// size decoded to, `declaredWidth` the file's own.
bool decodeJPEGInto(const Data& data, std::size_t maxPixels, bool sizeOnly, std::unique_ptr<std::uint32_t[]>& pixels,
                    int& width, int& height, int& declaredWidth)
{
    jpeg_decompress_struct info{};
    JpegError error;
    prepareErrors(error);
    info.err = &error.manager;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = kJpegWorkingBytes; // beyond it libjpeg fails rather than allocates
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;
    declaredWidth = static_cast<int>(info.image_width);
    bool fits = info.image_width > 0 && info.image_height > 0 &&
                (!jpeg_has_multiple_scans(&info) || jpegCoefficientBytes(info) <= std::size_t(kJpegWorkingBytes));
    for (unsigned eighths = 8; fits && eighths >= 1; --eighths) {
        info.scale_num = eighths;
        info.scale_denom = 8;
        jpeg_calc_output_dimensions(&info);
        if (pixelCount(int(info.output_width), int(info.output_height)) <= maxPixels) {
            break;
        }
        fits = eighths > 1;
    }
    width = static_cast<int>(info.output_width);
    height = static_cast<int>(info.output_height);
    if (!fits || sizeOnly) {
        jpeg_destroy_decompress(&info);
        return fits;
    }
    jpeg_start_decompress(&info);
    if (static_cast<int>(info.output_width) != width || static_cast<int>(info.output_height) != height) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    pixels = std::make_unique_for_overwrite<std::uint32_t[]>(pixelCount(width, height));
    while (info.output_scanline < info.output_height) {
        std::uint32_t* row = pixels.get() + std::size_t(info.output_scanline) * static_cast<std::size_t>(width);
        JSAMPROW rows[1] = {reinterpret_cast<JSAMPLE*>(row)};
        jpeg_read_scanlines(&info, rows, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

std::optional<Decoded> decodeJPEG(const Data& data, std::size_t maxPixels)
{
    std::unique_ptr<std::uint32_t[]> pixels;
    int width = 0, height = 0, declaredWidth = 0;
    if (!decodeJPEGInto(data, maxPixels, false, pixels, width, height, declaredWidth)) {
        return std::nullopt;
    }
    return Decoded{width, height, std::shared_ptr<const std::uint32_t>(pixels.release(), std::default_delete<std::uint32_t[]>()),
                   declaredWidth};
}

// The size the file decodes to within `maxPixels`, and the width it declares.
std::optional<std::tuple<int, int, int>> jpegSize(const Data& data, std::size_t maxPixels)
{
    std::unique_ptr<std::uint32_t[]> none;
    int width = 0, height = 0, declaredWidth = 0;
    if (!decodeJPEGInto(data, maxPixels, true, none, width, height, declaredWidth)) {
        return std::nullopt;
    }
    return std::tuple{width, height, declaredWidth};
}

bool encodeJPEGInto(std::span<const std::uint32_t> pixels, int width, int height, int quality,
                    std::vector<unsigned char>& row, unsigned char*& buffer, unsigned long& size)
{
    jpeg_compress_struct info{};
    JpegError error;
    prepareErrors(error);
    info.err = &error.manager;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        const std::uint32_t* in = pixels.data() + std::size_t(info.next_scanline) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x) {
            // The premultiplied components: transparent parts come out as if laid on black.
            row[3 * x] = static_cast<unsigned char>(in[x] >> 16);
            row[3 * x + 1] = static_cast<unsigned char>(in[x] >> 8);
            row[3 * x + 2] = static_cast<unsigned char>(in[x]);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

bool hasPrefix(const Data& data, std::initializer_list<std::uint8_t> prefix)
{
    return data.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), data.begin());
}

enum class FileKind { none, png, jpeg };

FileKind kindOf(const Data& data)
{
    if (hasPrefix(data, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) {
        return FileKind::png;
    }
    if (hasPrefix(data, {0xFF, 0xD8, 0xFF})) {
        return FileKind::jpeg;
    }
    return FileKind::none;
}

std::atomic<std::size_t> decodes{0};

std::optional<Decoded> decode(const Data& data, std::size_t maxPixels)
{
    decodes.fetch_add(1, std::memory_order_relaxed);
    switch (kindOf(data)) {
    case FileKind::png: return decodePNG(data, maxPixels);
    case FileKind::jpeg: return decodeJPEG(data, maxPixels);
    case FileKind::none: break;
    }
    return std::nullopt;
}

// No bound but the formats' own: a shipped image, whose size its header gave.
constexpr std::size_t kAnySize = std::numeric_limits<std::size_t>::max();

// The files that can hold the image `name` at `scale` ("@2x" style suffix; none for 1).
std::string scaledName(const std::string& stem, int scale, const std::string& extension)
{
    return scale == 1 ? stem + "." + extension : stem + "@" + std::to_string(scale) + "x." + extension;
}

} // namespace

// The pixels of an image and of its variants with the same pixels: given, decoded at once, or
// decoded from the file's bytes at the first read.
struct UIImage::Pixels {
    std::size_t count = 0;
    std::shared_ptr<const std::uint32_t> first; // keeps the buffer's owner alive
    Data encoded;                               // until the first read, for an image loaded by name
    std::once_flag decodeOnce;
    std::atomic<bool> decoded{true};
    // Shrunk copies (shrunkTo), newest last.
    std::mutex shrunkMutex;
    std::vector<std::shared_ptr<const UIImage>> shrunk;

    static std::shared_ptr<Pixels> given(std::vector<std::uint32_t> values)
    {
        auto pixels = std::make_shared<Pixels>();
        auto owner = std::make_shared<std::vector<std::uint32_t>>(std::move(values));
        pixels->count = owner->size();
        pixels->first = std::shared_ptr<const std::uint32_t>(owner, owner->data());
        return pixels;
    }

    static std::shared_ptr<Pixels> from(Decoded decoded)
    {
        auto pixels = std::make_shared<Pixels>();
        pixels->count = static_cast<std::size_t>(decoded.width) * static_cast<std::size_t>(decoded.height);
        pixels->first = std::move(decoded.pixels);
        return pixels;
    }

    static std::shared_ptr<Pixels> later(Data encoded, std::size_t count)
    {
        auto pixels = std::make_shared<Pixels>();
        pixels->count = count;
        pixels->encoded = std::move(encoded);
        pixels->decoded = false;
        return pixels;
    }

    std::span<const std::uint32_t> read()
    {
        if (!decoded.load(std::memory_order_acquire)) {
            std::call_once(decodeOnce, [this] { decodeNow(); });
        }
        return {first.get(), count};
    }

    void decodeNow()
    {
        auto result = decode(encoded, kAnySize);
        if (result && static_cast<std::size_t>(result->width) * static_cast<std::size_t>(result->height) == count) {
            first = std::move(result->pixels);
        } else { // the header read but the rest does not decode: transparent
            first = std::shared_ptr<const std::uint32_t>(new std::uint32_t[count](), std::default_delete<std::uint32_t[]>());
        }
        encoded = Data();
        decoded.store(true, std::memory_order_release);
    }
};

namespace {

// What UIImage(named:) loaded: by bundle folder, name and device scale, until the process state
// is reset.
struct NamedImages {
    std::mutex mutex;
    std::map<std::tuple<std::string, std::string, int>, std::shared_ptr<UIImage>> images;
};

ProcessGlobal<NamedImages>& namedImages()
{
    static ProcessGlobal<NamedImages> global([] { return std::make_shared<NamedImages>(); });
    return global;
}

} // namespace

UIImage::UIImage(int pixelWidth, int pixelHeight, double scale, std::vector<std::uint32_t> pixels)
    : pixelWidth_(std::max(0, pixelWidth)),
      pixelHeight_(std::max(0, pixelHeight)),
      scale_(scale > 0 ? scale : 1)
{
    pixels.resize(static_cast<std::size_t>(pixelWidth_) * static_cast<std::size_t>(pixelHeight_));
    pixels_ = Pixels::given(std::move(pixels));
}

std::shared_ptr<UIImage> UIImage::withPixels(int pixelWidth, int pixelHeight, double scale, std::shared_ptr<Pixels> pixels)
{
    auto image = make<UIImage>(0, 0, scale, std::vector<std::uint32_t>{});
    image->pixelWidth_ = pixelWidth;
    image->pixelHeight_ = pixelHeight;
    image->pixels_ = std::move(pixels);
    return image;
}

std::shared_ptr<UIImage> UIImage::named(const std::string& name)
{
    auto bundle = Bundle::main();
    return bundle ? named(name, *bundle) : nullptr;
}

std::shared_ptr<UIImage> UIImage::named(const std::string& name, const Bundle& bundle)
{
    if (name.empty()) {
        return nullptr;
    }
    int deviceScale = std::clamp(static_cast<int>(std::lround(DeviceProfile::current().scale)), 1, 3);
    const fs::path& root = bundle.bundlePath();
    auto cache = namedImages().shared();
    std::lock_guard lock(cache->mutex);
    auto& kept = cache->images[{root.string(), name, deviceScale}];
    if (kept) {
        return kept;
    }
    // "icon" finds icon.png, icon@2x.png, icon@3x.png (or .jpg), at the bundle's root or in its
    // "Images" folder. The device scale's variant wins, then the sharpest one there is.
    fs::path asked(name);
    std::string stem = name;
    std::vector<std::string> extensions{"png", "jpg", "jpeg"};
    if (auto ext = asked.extension().string(); !ext.empty()) {
        std::string lower = ext.substr(1);
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        if (lower == "png" || lower == "jpg" || lower == "jpeg") {
            stem = (asked.parent_path() / asked.stem()).string();
            extensions = {ext.substr(1)};
        }
    }
    std::vector<int> scales{deviceScale};
    for (int s = 3; s >= 1; --s) {
        if (s != deviceScale) {
            scales.push_back(s);
        }
    }
    for (int scale : scales) {
        for (const fs::path& folder : {root, root / "Images"}) {
            for (const auto& extension : extensions) {
                fs::path file = folder / scaledName(stem, scale, extension);
                std::error_code ec;
                if (!fs::is_regular_file(file, ec)) {
                    continue;
                }
                FileReadResult read = readWholeFile(file);
                if (read.status != FileReadResult::Status::ok) {
                    continue;
                }
                const FileKind kind = kindOf(read.data);
                const auto jpeg = kind == FileKind::jpeg ? jpegSize(read.data, kAnySize) : std::nullopt;
                const auto size = kind == FileKind::png ? pngSize(read.data)
                                  : jpeg                ? std::optional(std::pair{std::get<0>(*jpeg), std::get<1>(*jpeg)})
                                                        : std::nullopt;
                if (!size) {
                    continue;
                }
                const auto count = static_cast<std::size_t>(size->first) * static_cast<std::size_t>(size->second);
                kept = withPixels(size->first, size->second, scale, Pixels::later(std::move(read.data), count));
                kept->name_ = name;
                return kept;
            }
        }
    }
    cache->images.erase({root.string(), name, deviceScale});
    return nullptr;
}

std::shared_ptr<UIImage> UIImage::fromData(const Data& data, double scale, std::size_t maxPixels)
{
    auto decoded = decode(data, maxPixels);
    if (!decoded) {
        return nullptr;
    }
    const int width = decoded->width;
    const int height = decoded->height;
    // Decoded smaller: as many points as the file declares, at a lower scale.
    const double pixelsPerPoint = (scale > 0 ? scale : 1) * width / std::max(width, decoded->declaredWidth);
    return withPixels(width, height, pixelsPerPoint, Pixels::from(std::move(*decoded)));
}

std::optional<std::pair<int, int>> UIImage::decodedSize(const Data& data, std::size_t maxPixels)
{
    switch (kindOf(data)) {
    case FileKind::png:
        if (auto size = pngSize(data); size && pixelCount(size->first, size->second) <= maxPixels) {
            return size;
        }
        return std::nullopt;
    case FileKind::jpeg:
        if (auto size = jpegSize(data, maxPixels)) {
            return std::pair{std::get<0>(*size), std::get<1>(*size)};
        }
        return std::nullopt;
    case FileKind::none: break;
    }
    return std::nullopt;
}

std::shared_ptr<UIImage> UIImage::fromFile(const std::filesystem::path& path, double scale, std::size_t maxPixels)
{
    FileReadResult read = readWholeFile(path);
    if (read.status != FileReadResult::Status::ok) {
        return nullptr;
    }
    return fromData(read.data, scale, maxPixels);
}

std::span<const std::uint32_t> UIImage::pixels() const
{
    return pixels_->read();
}

bool UIImage::isDecodedForTesting() const
{
    return pixels_->decoded.load();
}

std::size_t UIImage::decodesForTesting()
{
    return decodes.load(std::memory_order_relaxed);
}

std::shared_ptr<UIImage> UIImage::filled(const UIColor& color, CGSize size, double scale)
{
    if (scale <= 0) {
        scale = 1;
    }
    int width = std::max(0, static_cast<int>(std::lround(size.width * scale)));
    int height = std::max(0, static_cast<int>(std::lround(size.height * scale)));
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                                      premultiplied(color));
    return make<UIImage>(width, height, scale, std::move(pixels));
}

UIColor UIImage::colorAt(int x, int y) const
{
    if (x < 0 || y < 0 || x >= pixelWidth_ || y >= pixelHeight_) {
        return UIColor::clear();
    }
    std::uint32_t p = pixels()[static_cast<std::size_t>(y) * static_cast<std::size_t>(pixelWidth_) +
                              static_cast<std::size_t>(x)];
    double a = (p >> 24) & 0xFF;
    if (a == 0) {
        return UIColor::clear();
    }
    return {((p >> 16) & 0xFF) / a, ((p >> 8) & 0xFF) / a, (p & 0xFF) / a, a / 255};
}

std::optional<Data> UIImage::jpegData(double compressionQuality) const
{
    if (pixelWidth_ == 0 || pixelHeight_ == 0) {
        return std::nullopt;
    }
    int quality = std::clamp(static_cast<int>(std::lround(compressionQuality * 100)), 1, 100);
    std::vector<unsigned char> row(static_cast<std::size_t>(pixelWidth_) * 3);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    bool ok = encodeJPEGInto(pixels(), pixelWidth_, pixelHeight_, quality, row, buffer, size);
    std::optional<Data> out;
    if (ok && buffer) {
        out = Data(buffer, buffer + size);
    }
    std::free(buffer);
    return out;
}

std::optional<Data> UIImage::pngData() const
{
    if (pixelWidth_ == 0 || pixelHeight_ == 0) {
        return std::nullopt;
    }
    // Cairo only reads the pixels here; the surface is a view of them.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(pixels().data())), CAIRO_FORMAT_ARGB32,
        pixelWidth_, pixelHeight_, pixelWidth_ * 4);
    Data out;
    cairo_status_t status = cairo_surface_write_to_png_stream(surface, writeChunk, &out);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        return std::nullopt;
    }
    return out;
}

std::shared_ptr<UIImage> UIImage::copyWithPixels(std::shared_ptr<Pixels> pixels) const
{
    auto copy = withPixels(pixelWidth_, pixelHeight_, scale_, std::move(pixels));
    copy->capInsets_ = capInsets_;
    copy->resizingMode_ = resizingMode_;
    copy->renderingMode_ = renderingMode_;
    copy->name_ = name_;
    return copy;
}

std::shared_ptr<UIImage> UIImage::resizableImage(const UIEdgeInsets& capInsets, ResizingMode mode) const
{
    auto copy = copyWithPixels(pixels_);
    copy->capInsets_ = capInsets;
    copy->resizingMode_ = mode;
    return copy;
}

std::shared_ptr<UIImage> UIImage::withRenderingMode(RenderingMode mode) const
{
    auto copy = copyWithPixels(pixels_);
    copy->renderingMode_ = mode;
    return copy;
}

std::shared_ptr<UIImage> UIImage::withTintColor(const UIColor& color) const
{
    // Destination-in: the tint, wherever (and as much as) the image has alpha.
    const auto source = pixels();
    std::vector<std::uint32_t> tinted(source.size());
    double r = color.redComponent(), g = color.greenComponent(), b = color.blueComponent();
    double ta = color.alphaComponent();
    for (std::size_t i = 0; i < source.size(); ++i) {
        double a = ta * ((source[i] >> 24) & 0xFF) / 255.0;
        tinted[i] = (std::uint32_t(toByte(a)) << 24) | (std::uint32_t(toByte(r * a)) << 16) |
                    (std::uint32_t(toByte(g * a)) << 8) | std::uint32_t(toByte(b * a));
    }
    auto copy = copyWithPixels(Pixels::given(std::move(tinted)));
    // The colours are now the image's own: drawing it again as a template would recolour it.
    copy->renderingMode_ = RenderingMode::alwaysOriginal;
    return copy;
}

std::shared_ptr<const UIImage> UIImage::shrunkTo(int pixelWidth, int pixelHeight) const
{
    if (pixelWidth <= 0 || pixelHeight <= 0 || pixelWidth >= pixelWidth_ || pixelHeight >= pixelHeight_) {
        return nullptr;
    }
    constexpr std::size_t kKeptSizes = 4;
    std::lock_guard lock(pixels_->shrunkMutex);
    auto& kept = pixels_->shrunk;
    for (const auto& copy : kept) {
        if (copy->pixelWidth_ == pixelWidth && copy->pixelHeight_ == pixelHeight) {
            return copy;
        }
    }
    const auto source = pixels();
    std::vector<std::uint32_t> small(static_cast<std::size_t>(pixelWidth) * static_cast<std::size_t>(pixelHeight));
    cairo_surface_t* from = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(source.data())), CAIRO_FORMAT_ARGB32,
        pixelWidth_, pixelHeight_, pixelWidth_ * 4);
    cairo_surface_t* to = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(small.data()),
                                                              CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight,
                                                              pixelWidth * 4);
    cairo_t* cr = cairo_create(to);
    cairo_scale(cr, static_cast<double>(pixelWidth) / pixelWidth_, static_cast<double>(pixelHeight) / pixelHeight_);
    cairo_set_source_surface(cr, from, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_finish(to);
    cairo_surface_destroy(to);
    cairo_surface_destroy(from);

    auto copy = copyWithPixels(Pixels::given(std::move(small)));
    copy->pixelWidth_ = pixelWidth;
    copy->pixelHeight_ = pixelHeight;
    copy->scale_ = scale_ * pixelWidth / pixelWidth_;
    copy->capInsets_ = UIEdgeInsets{};
    if (kept.size() == kKeptSizes) {
        kept.erase(kept.begin());
    }
    kept.push_back(copy);
    return copy;
}

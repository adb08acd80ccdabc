#include "platform/ui/core/UIImage.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/FileStore.hpp"

#include <cairo.h>
#include <jpeglib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

std::shared_ptr<UIImage> decodePNG(const Data& data, double scale)
{
    ReadCursor cursor{&data};
    cairo_surface_t* decoded = cairo_image_surface_create_from_png_stream(readChunk, &cursor);
    if (cairo_surface_status(decoded) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(decoded);
        return nullptr;
    }
    int width = cairo_image_surface_get_width(decoded);
    int height = cairo_image_surface_get_height(decoded);
    // Whatever format Cairo chose (RGB24 for opaque files), copy it into our ARGB32 layout.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    cairo_surface_t* target = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(pixels.data()), CAIRO_FORMAT_ARGB32, width, height, width * 4);
    cairo_t* cr = cairo_create(target);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, decoded, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_finish(target);
    cairo_surface_destroy(target);
    cairo_surface_destroy(decoded);
    return make<UIImage>(width, height, scale, std::move(pixels));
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

// Only C objects live between setjmp and the jump: the buffers are prepared before.
bool decodeJPEGInto(const Data& data, std::vector<std::uint32_t>& pixels, std::vector<unsigned char>& row,
                    int& width, int& height)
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
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    width = static_cast<int>(info.output_width);
    height = static_cast<int>(info.output_height);
    if (width <= 0 || height <= 0 || width > 1 << 15 || height > 1 << 15) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    row.resize(static_cast<std::size_t>(width) * 3);
    while (info.output_scanline < info.output_height) {
        std::size_t y = info.output_scanline;
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        std::uint32_t* out = pixels.data() + y * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = row.data() + 3 * x;
            out[x] = 0xFF000000u | (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

std::shared_ptr<UIImage> decodeJPEG(const Data& data, double scale)
{
    std::vector<std::uint32_t> pixels;
    std::vector<unsigned char> row;
    int width = 0, height = 0;
    if (!decodeJPEGInto(data, pixels, row, width, height)) {
        return nullptr;
    }
    return make<UIImage>(width, height, scale, std::move(pixels));
}

bool encodeJPEGInto(const std::vector<std::uint32_t>& pixels, int width, int height, int quality,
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

// The files that can hold the image `name` at `scale` ("@2x" style suffix; none for 1).
std::string scaledName(const std::string& stem, int scale, const std::string& extension)
{
    return scale == 1 ? stem + "." + extension : stem + "@" + std::to_string(scale) + "x." + extension;
}

} // namespace

UIImage::UIImage(int pixelWidth, int pixelHeight, double scale, std::vector<std::uint32_t> pixels)
    : pixelWidth_(std::max(0, pixelWidth)),
      pixelHeight_(std::max(0, pixelHeight)),
      scale_(scale > 0 ? scale : 1),
      pixels_(std::move(pixels))
{
    pixels_.resize(static_cast<std::size_t>(pixelWidth_) * static_cast<std::size_t>(pixelHeight_));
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
    int deviceScale = std::clamp(static_cast<int>(std::lround(DeviceProfile::current().scale)), 1, 3);
    std::vector<int> scales{deviceScale};
    for (int s = 3; s >= 1; --s) {
        if (s != deviceScale) {
            scales.push_back(s);
        }
    }
    const fs::path& root = bundle.bundlePath();
    for (int scale : scales) {
        for (const fs::path& folder : {root, root / "Images"}) {
            for (const auto& extension : extensions) {
                fs::path file = folder / scaledName(stem, scale, extension);
                std::error_code ec;
                if (!fs::is_regular_file(file, ec)) {
                    continue;
                }
                if (auto image = fromFile(file, scale)) {
                    image->name_ = name;
                    return image;
                }
            }
        }
    }
    return nullptr;
}

std::shared_ptr<UIImage> UIImage::fromData(const Data& data, double scale)
{
    if (hasPrefix(data, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) {
        return decodePNG(data, scale);
    }
    if (hasPrefix(data, {0xFF, 0xD8, 0xFF})) {
        return decodeJPEG(data, scale);
    }
    return nullptr;
}

std::shared_ptr<UIImage> UIImage::fromFile(const std::filesystem::path& path, double scale)
{
    FileReadResult read = readWholeFile(path);
    if (read.status != FileReadResult::Status::ok) {
        return nullptr;
    }
    return fromData(read.data, scale);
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
    std::uint32_t p = pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(pixelWidth_) +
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
    bool ok = encodeJPEGInto(pixels_, pixelWidth_, pixelHeight_, quality, row, buffer, size);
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
        reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(pixels_.data())), CAIRO_FORMAT_ARGB32,
        pixelWidth_, pixelHeight_, pixelWidth_ * 4);
    Data out;
    cairo_status_t status = cairo_surface_write_to_png_stream(surface, writeChunk, &out);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        return std::nullopt;
    }
    return out;
}

std::shared_ptr<UIImage> UIImage::copyWithPixels(std::vector<std::uint32_t> pixels) const
{
    auto copy = make<UIImage>(pixelWidth_, pixelHeight_, scale_, std::move(pixels));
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
    std::vector<std::uint32_t> tinted(pixels_.size());
    double r = color.redComponent(), g = color.greenComponent(), b = color.blueComponent();
    double ta = color.alphaComponent();
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
        double a = ta * ((pixels_[i] >> 24) & 0xFF) / 255.0;
        tinted[i] = (std::uint32_t(toByte(a)) << 24) | (std::uint32_t(toByte(r * a)) << 16) |
                    (std::uint32_t(toByte(g * a)) << 8) | std::uint32_t(toByte(b * a));
    }
    auto copy = copyWithPixels(std::move(tinted));
    // The colours are now the image's own: drawing it again as a template would recolour it.
    copy->renderingMode_ = RenderingMode::alwaysOriginal;
    return copy;
}

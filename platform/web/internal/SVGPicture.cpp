#include "platform/ui/core/UIImage.hpp"
#include "platform/web/internal/PictureFormats.hpp"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace picture_formats {

namespace {

// The most points on a side an SVG is drawn at (a document that says it is larger is drawn at
// this size, its shape kept).
constexpr double maxSide = 16384;

struct Unref {
    void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};

// The size the document gives itself, in CSS pixels.
bool sizeOf(RsvgHandle* handle, double& width, double& height)
{
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) && width > 0 && height > 0) {
        return true;
    }
    gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
    RsvgLength givenWidth{}, givenHeight{};
    RsvgRectangle viewBox{};
    rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &givenWidth, &hasHeight, &givenHeight, &hasViewBox, &viewBox);
    if (hasViewBox && viewBox.width > 0 && viewBox.height > 0) {
        width = viewBox.width;
        height = viewBox.height;
    } else {
        width = 300; // the size CSS gives a replaced element of no size of its own
        height = 150;
    }
    return true;
}

} // namespace

std::shared_ptr<UIImage> decodeSVG(const Data& bytes, std::size_t maxPixels)
{
    GError* error = nullptr;
    // No base file: librsvg then loads nothing that is not written into the document.
    std::unique_ptr<RsvgHandle, Unref> handle(rsvg_handle_new_from_data(bytes.data(), bytes.size(), &error));
    if (!handle) {
        g_clear_error(&error);
        return nullptr;
    }
    rsvg_handle_set_dpi(handle.get(), 96); // a CSS inch
    double width = 0;
    double height = 0;
    if (!sizeOf(handle.get(), width, height) || !std::isfinite(width) || !std::isfinite(height) || maxPixels == 0) {
        return nullptr;
    }
    const double shrink = std::min({1.0, maxSide / width, maxSide / height});
    width = std::max(1.0, width * shrink);
    height = std::max(1.0, height * shrink);
    // Sharp on a phone's screen, smaller when that would not fit.
    double scale = std::min(svgScale, std::sqrt(static_cast<double>(maxPixels) / (width * height)));
    int pixelWidth = std::max(1, static_cast<int>(std::ceil(width * scale)));
    int pixelHeight = std::max(1, static_cast<int>(std::ceil(height * scale)));
    if (static_cast<std::size_t>(pixelWidth) * static_cast<std::size_t>(pixelHeight) > maxPixels) {
        pixelWidth = std::max(1, static_cast<int>(std::floor(width * scale)));
        pixelHeight = std::max(1, static_cast<int>(std::floor(height * scale)));
        if (static_cast<std::size_t>(pixelWidth) * static_cast<std::size_t>(pixelHeight) > maxPixels) {
            return nullptr;
        }
    }
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(pixelWidth) * static_cast<std::size_t>(pixelHeight), 0);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                                   CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight,
                                                                   pixelWidth * 4);
    cairo_t* cr = cairo_create(surface);
    const RsvgRectangle viewport{0, 0, static_cast<double>(pixelWidth), static_cast<double>(pixelHeight)};
    const bool drawn = rsvg_handle_render_document(handle.get(), cr, &viewport, &error);
    g_clear_error(&error);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    if (!drawn) {
        return nullptr;
    }
    return make<UIImage>(pixelWidth, pixelHeight, pixelWidth / width, std::move(pixels));
}

} // namespace picture_formats

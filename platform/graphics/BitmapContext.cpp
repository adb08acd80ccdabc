#include "platform/graphics/BitmapContext.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>

BitmapContext::BitmapContext(CGSize size, double scale, bool opaque) : size_(size), scale_(scale > 0 ? scale : 1)
{
    // Whole pixels; a fraction of a pixel left over still gets one (1e-6 absorbs rounding noise).
    auto pixels = [&](double points) {
        return std::clamp(static_cast<int>(std::ceil(std::max(0.0, points) * scale_ - 1e-6)), 0, 1 << 15);
    };
    width_ = pixels(size.width);
    height_ = pixels(size.height);
    background_ = opaque ? 0xFFFFFFFFu : 0u;
    // Transparent to begin with: a fill with a constant zero is a memset in an optimised build,
    // where a fill with a value known only at run time was a loop five times slower than Cairo's
    // (most of a plain fill's time). White, when opaque, is laid by Cairo.
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0u);
    surface_ = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels_.data()),
                                                   CAIRO_FORMAT_ARGB32, width_, height_, width_ * 4);
    if (opaque) {
        layBackground();
    }
    makeContext();
}

BitmapContext::~BitmapContext()
{
    context_.reset();
    if (surface_) {
        cairo_surface_finish(surface_);
        cairo_surface_destroy(surface_);
    }
}

void BitmapContext::clear()
{
    if (!surface_) {
        return;
    }
    layBackground();
    makeContext();
}

void BitmapContext::layBackground()
{
    // Cairo lays the background at memory speed in every build; a loop over the ten megabytes of
    // a full screen does not in an unoptimised one.
    cairo_t* cr = cairo_create(surface_);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, 1, 1, 1, background_ == 0 ? 0 : 1);
    cairo_paint(cr);
    cairo_destroy(cr);
}

void BitmapContext::makeContext()
{
    cairo_t* cr = cairo_create(surface_);
    cairo_scale(cr, scale_, scale_);
    context_ = std::make_unique<CairoContext>(cr);
    cairo_destroy(cr); // the context holds its own reference
}

std::span<const std::uint32_t> BitmapContext::pixels()
{
    if (surface_) {
        cairo_surface_flush(surface_);
    }
    return pixels_;
}

std::shared_ptr<UIImage> BitmapContext::makeImage() const
{
    if (surface_) {
        cairo_surface_flush(surface_);
    }
    return make<UIImage>(width_, height_, scale_, pixels_);
}

std::shared_ptr<UIImage> BitmapContext::takeImage()
{
    if (surface_) {
        context_.reset();
        cairo_surface_finish(surface_);
        cairo_surface_destroy(surface_);
        surface_ = nullptr;
        // Drawing after this goes nowhere: a context over a one-pixel scratch surface.
        cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        cairo_t* cr = cairo_create(scratch);
        context_ = std::make_unique<CairoContext>(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(scratch);
    }
    return make<UIImage>(width_, height_, scale_, std::move(pixels_));
}

#pragma once
// A drawing context over a bitmap of its own, as the platform's image contexts: points are
// scaled to pixels by `scale`, the bitmap starts transparent, and makeImage() gives what has been
// drawn so far as an image.
#include "platform/graphics/CairoContext.hpp"
#include "platform/ui/core/UIImage.hpp"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

class BitmapContext {
public:
    // A bitmap of size × scale pixels (rounded up). An opaque context starts white.
    BitmapContext(CGSize size, double scale, bool opaque = false);
    ~BitmapContext();
    BitmapContext(const BitmapContext&) = delete;
    BitmapContext& operator=(const BitmapContext&) = delete;

    CairoContext& context() { return *context_; }
    CGSize size() const { return size_; }
    double scale() const { return scale_; }
    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }

    // Back to transparent (white for an opaque context), the drawing state as it was made: one
    // bitmap serves frame after frame without a new buffer.
    void clear();
    // The pixels as drawn so far (valid until the next drawing or clear()).
    std::span<const std::uint32_t> pixels();

    // A copy of the bitmap as it is now.
    std::shared_ptr<UIImage> makeImage() const;
    // The bitmap itself, without a copy; the context draws nothing after this.
    std::shared_ptr<UIImage> takeImage();

private:
    void layBackground();
    void makeContext();

    CGSize size_;
    double scale_;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
    std::uint32_t background_ = 0;
    cairo_surface_t* surface_ = nullptr;
    std::unique_ptr<CairoContext> context_;
};

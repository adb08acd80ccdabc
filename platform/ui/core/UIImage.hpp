#pragma once
// An image: pixels at a scale (points × scale = pixels), decoded from PNG or JPEG or drawn.
// Pixels are 32-bit premultiplied ARGB in native byte order, rows top to bottom (Cairo's
// ARGB32 layout). Images are immutable; the variants (resizable, template, tinted) are new
// images sharing nothing mutable (a variant with the same pixels shares them, read only).
//
// Decoding: fromData and fromFile decode at once, straight into the buffer the image keeps.
// named() reads only the file's size, and decodes the first time the pixels are read (when the
// image is first drawn), once; it also keeps the image, as the phone's named-image cache does:
// the same name in the same bundle at the same device scale gives the same image until
// resetProcessState().
#include "platform/foundation/Data.hpp"
#include "platform/foundation/Object.hpp"
#include "platform/ui/core/Geometry.hpp"
#include "platform/ui/core/UIColor.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

class Bundle;

class UIImage : public NSObject {
public:
    enum class RenderingMode { automatic, alwaysOriginal, alwaysTemplate };
    enum class ResizingMode { tile, stretch };

    UIImage(int pixelWidth, int pixelHeight, double scale, std::vector<std::uint32_t> pixels);

    // The image of that name in the main bundle's images, or nullptr (never an error): "icon"
    // finds icon.png, icon@2x.png, icon@3x.png (or .jpg), at the bundle's root or in its
    // "Images" folder; the device scale's variant wins, then the sharpest one there is. A file
    // whose header reads but whose pixels do not decode draws transparent.
    static std::shared_ptr<UIImage> named(const std::string& name);
    // The same lookup in another bundle (UIImage(named:in:compatibleWith:)).
    static std::shared_ptr<UIImage> named(const std::string& name, const Bundle& bundle);
    // The most pixels a picture from bytes or a file is decoded to (4096 × 4096, 64 MiB of
    // pixels) unless a caller gives another bound.
    static constexpr std::size_t maxPixels = std::size_t(4096) * 4096;

    // PNG or JPEG bytes; nullptr when they do not decode. Decoded within `maxPixels`, read from
    // the header before anything is allocated: a JPEG larger than that is decoded at the largest
    // of 7/8, 6/8 ... 1/8 of its size that fits (with a lower scale, so that its size in points
    // stays the file's), anything else larger (a PNG, a JPEG past 1/8, a progressive JPEG whose
    // whole-picture working memory passes 128 MiB) is nullptr.
    static std::shared_ptr<UIImage> fromData(const Data& data, double scale = 1, std::size_t maxPixels = UIImage::maxPixels);
    static std::shared_ptr<UIImage> fromFile(const std::filesystem::path& path, double scale = 1,
                                             std::size_t maxPixels = UIImage::maxPixels);
    // The pixel size fromData would decode the bytes to within `maxPixels`, from the header
    // alone (nothing when it would give nullptr for their size, or the header does not read).
    static std::optional<std::pair<int, int>> decodedSize(const Data& data, std::size_t maxPixels = UIImage::maxPixels);
    // A width × height point image of one colour, at the given scale.
    static std::shared_ptr<UIImage> filled(const UIColor& color, CGSize size, double scale);

    CGSize size() const { return {pixelWidth_ / scale_, pixelHeight_ / scale_}; }
    double scale() const { return scale_; }
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    // width × height pixels; an image loaded by name decodes its file here, at the first call.
    std::span<const std::uint32_t> pixels() const;
    // The colour of one pixel (not premultiplied), for tests and probes.
    UIColor colorAt(int x, int y) const;

    // The image shrunk to width × height pixels (same size in points, a smaller scale), through
    // a high-quality filter. Made once per size and kept with the pixels, which variants share,
    // for as long as they live (the last few sizes): drawing a large picture small each frame
    // then costs a copy, not a filter over every pixel. Asked for a size that is not smaller in
    // both directions, it answers nullptr: the image itself is what to draw.
    std::shared_ptr<const UIImage> shrunkTo(int pixelWidth, int pixelHeight) const;

    std::optional<Data> jpegData(double compressionQuality) const; // starts FF D8 FF
    std::optional<Data> pngData() const;

    UIEdgeInsets capInsets() const { return capInsets_; }
    ResizingMode resizingMode() const { return resizingMode_; }
    RenderingMode renderingMode() const { return renderingMode_; }
    const std::string& name() const { return name_; } // "" unless loaded by name

    std::shared_ptr<UIImage> resizableImage(const UIEdgeInsets& capInsets, ResizingMode mode = ResizingMode::tile) const;
    std::shared_ptr<UIImage> withRenderingMode(RenderingMode mode) const;
    // The image's shape in one colour (destination-in).
    std::shared_ptr<UIImage> withTintColor(const UIColor& color) const;

    // Whether the pixels are in memory (an image loaded by name has them once first read).
    bool isDecodedForTesting() const;
    // The pictures this process has decoded from bytes so far (fromData, fromFile, an image
    // loaded by name at its first read), for tests of where pictures are decoded.
    static std::size_t decodesForTesting();

private:
    struct Pixels;
    static std::shared_ptr<UIImage> withPixels(int pixelWidth, int pixelHeight, double scale,
                                               std::shared_ptr<Pixels> pixels);
    std::shared_ptr<UIImage> copyWithPixels(std::shared_ptr<Pixels> pixels) const;

    int pixelWidth_;
    int pixelHeight_;
    double scale_;
    std::shared_ptr<Pixels> pixels_;
    UIEdgeInsets capInsets_;
    ResizingMode resizingMode_ = ResizingMode::tile;
    RenderingMode renderingMode_ = RenderingMode::automatic;
    std::string name_;
};

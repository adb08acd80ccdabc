// Fast-written PNG files (the journeys' pictures): the same pixels as the default encoder's,
// through opaque, translucent and clear areas, on disk as in memory, from an image or a bitmap.
#include "platform/graphics/BitmapContext.hpp"
#include "platform/graphics/FastPNG.hpp"
#include "platform/graphics/ImageRenderer.hpp"
#include "platform/ui/core/CGPath.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "tests/support/TemporaryStore.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// An odd width (the last pixel of a row alone); opaque rows (written as they lie in memory): an
// orange stripe; rows with translucent and clear pixels (unpremultiplied first): a blue band, a
// red block, a half-transparent green circle, clear corners.
std::shared_ptr<UIImage> mixedPicture()
{
    return graphics::renderImage({61, 30}, 1, [](CGContext& cg) {
        cg.fill(CGPath::rect({0, 0, 61, 4}), UIColor(1, 0.5, 0, 1));
        cg.fill(CGPath::rect({0, 10, 61, 10}), UIColor(0, 0, 1, 0.3));
        cg.fill(CGPath::rect({5, 5, 10, 20}), UIColor(1, 0, 0, 1));
        cg.fill(CGPath::ellipse({30, 2, 26, 26}), UIColor(0, 0.8, 0.2, 0.5));
    });
}

bool samePixels(const UIImage& a, const UIImage& b)
{
    return a.pixelWidth() == b.pixelWidth() && a.pixelHeight() == b.pixelHeight() &&
           std::equal(a.pixels().begin(), a.pixels().end(), b.pixels().begin(), b.pixels().end());
}

TEST(FastPNG, DecodesToTheDefaultEncodersPixels)
{
    const auto picture = mixedPicture();
    const auto fast = graphics::fastPNGData(*picture);
    const auto standard = picture->pngData();
    ASSERT_TRUE(fast && standard);
    const auto fromFast = UIImage::fromData(*fast);
    const auto fromStandard = UIImage::fromData(*standard);
    ASSERT_TRUE(fromFast && fromStandard);
    EXPECT_TRUE(samePixels(*fromFast, *fromStandard));
    EXPECT_EQ(fromFast->pixelWidth(), 61);
    EXPECT_EQ(fromFast->pixelHeight(), 30);

    const TemporaryPath file("fast-png", ".png");
    ASSERT_TRUE(graphics::writeFastPNG(*picture, file.path()));
    const auto fromFile = UIImage::fromFile(file.path());
    ASSERT_TRUE(fromFile);
    EXPECT_TRUE(samePixels(*fromFile, *fromStandard));
}

// A journey writes its pictures straight from the bitmap it keeps: the same file as from an image.
TEST(FastPNG, ABitmapIsWrittenAsItsImageWouldBe)
{
    BitmapContext bitmap({61, 30}, 1);
    bitmap.context().fill(CGPath::ellipse({30, 2, 26, 26}), UIColor(0, 0.8, 0.2, 0.5));
    bitmap.context().fill(CGPath::rect({0, 0, 61, 4}), UIColor(1, 0.5, 0, 1));
    const TemporaryPath bitmapFile("fast-png-bitmap", ".png");
    const TemporaryPath imageFile("fast-png-image", ".png");
    const auto& fromBitmap = bitmapFile.path();
    const auto& fromImage = imageFile.path();
    ASSERT_TRUE(graphics::writeFastPNG(bitmap, fromBitmap));
    ASSERT_TRUE(graphics::writeFastPNG(*bitmap.makeImage(), fromImage));
    const auto bytes = [](const std::filesystem::path& file) {
        std::ifstream stream(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(stream), {});
    };
    EXPECT_FALSE(bytes(fromBitmap).empty());
    EXPECT_EQ(bytes(fromBitmap), bytes(fromImage));
}

} // namespace

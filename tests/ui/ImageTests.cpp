// Images: codecs, lookup by name, nine slices, tint and template drawing, image views.
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/FileStore.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/graphics/ImageRenderer.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/ui/PixelProbe.hpp"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

namespace {

// Exercises images from encoded bytes to pixels on screen, mostly by painting a small picture,
// passing it through one operation and probing single pixels of the result. Sizes are given in
// points and probes in pixels, so the scale passed to a renderer or decoder links the two. The
// plain tests need nothing but the image and view classes, while the animation and named-image
// tests build on PlatformTest for a clock they can advance, a bundle directory they can write to
// and a restart. The named-image tests must write their files and set the device scale before they
// look a name up.
const UIColor kRed = UIColor(1, 0, 0);
const UIColor kBlue = UIColor(0, 0, 1);
const UIColor kGreen = UIColor(0, 1, 0);
const UIColor kClear = UIColor();

// A 30 × 30 point image: blue, with red 10-point squares in its corners.
std::shared_ptr<UIImage> cornered(double scale)
{
    // The drawing is in points, so the pixel count follows the scale: cornered(2) is 60 × 60
    // pixels with 20-pixel red corners, cornered(6) is 180 × 180.
    return graphics::renderImage({30, 30}, scale, [](CGContext& cg) {
        cg.fillRect({0, 0, 30, 30}, kBlue);
        for (CGPoint p : {CGPoint{0, 0}, CGPoint{20, 0}, CGPoint{0, 20}, CGPoint{20, 20}}) {
            cg.fillRect({p.x, p.y, 10, 10}, kRed);
        }
    });
}

TEST(ImageTest, JpegEncodesWithItsMarkerAndDecodesBackToTheSameSize)
{
    auto image = UIImage::filled(UIColor(0.2, 0.6, 0.4), {16, 8}, 2);
    auto jpeg = image->jpegData(0.8);
    ASSERT_TRUE(jpeg.has_value());
    ASSERT_GE(jpeg->size(), 3u);
    EXPECT_EQ((*jpeg)[0], 0xFF);
    EXPECT_EQ((*jpeg)[1], 0xD8);
    EXPECT_EQ((*jpeg)[2], 0xFF);
    // The bytes are decoded at the scale they were made with: 32 × 16 pixels at scale 2 give back
    // 16 × 8 points.
    auto back = UIImage::fromData(*jpeg, 2);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->pixelWidth(), 32);
    EXPECT_EQ(back->pixelHeight(), 16);
    EXPECT_EQ(back->size(), (CGSize{16, 8}));
    // JPEG is lossy, so even a flat colour is compared with a wide tolerance.
    EXPECT_TRUE(pixelIs(*back, 5, 5, UIColor(0.2, 0.6, 0.4), 0.04));
    // A lower quality makes a smaller file of the same picture.
    auto detailed = cornered(3);
    EXPECT_LT(detailed->jpegData(0.1)->size(), detailed->jpegData(1.0)->size());
}

TEST(ImageTest, PngRoundTripKeepsPixelsAndAlpha)
{
    auto image = graphics::renderImage({4, 2}, 1, [](CGContext& cg) {
        cg.fillRect({0, 0, 1, 1}, kRed);
        cg.fillRect({1, 0, 1, 1}, kBlue.withAlphaComponent(0.5));
        cg.fillRect({3, 1, 1, 1}, kGreen);
    });
    auto png = image->pngData();
    ASSERT_TRUE(png.has_value());
    auto back = UIImage::fromData(*png, 1);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->pixelWidth(), 4);
    EXPECT_EQ(back->pixelHeight(), 2);
    EXPECT_TRUE(pixelIs(*back, 0, 0, kRed, 0.005));
    EXPECT_TRUE(pixelIs(*back, 1, 0, kBlue.withAlphaComponent(0.5), 0.01));
    // Nothing was painted at (2, 0), so it shows that untouched pixels come back transparent
    // rather than black or white.
    EXPECT_TRUE(pixelIs(*back, 2, 0, kClear, 0.005));
    EXPECT_TRUE(pixelIs(*back, 3, 1, kGreen, 0.005));
}

TEST(ImageTest, BytesThatAreNoImageGiveNothing)
{
    // The last two inputs open like a PNG and a JPEG and then break off, so recognising the first
    // bytes is not enough to return an image.
    for (const Data& bytes : {Data{}, dataFromString("not an image"), Data{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 1},
                              Data{0xFF, 0xD8, 0xFF, 0xE0, 0, 0}}) {
        EXPECT_EQ(UIImage::fromData(bytes), nullptr) << bytes.size() << " bytes";
    }
}

// A file whose header declares another size: the JPEG's frame (SOF) or the PNG's IHDR
// rewritten, the rest left as it was (a JPEG's frame marker may become a progressive one).
Data declaring(Data file, std::uint32_t width, std::uint32_t height, std::uint8_t jpegFrame = 0xC0)
{
    // The first byte tells the formats apart, so the file must not be empty; a PNG must also reach
    // past byte 23, where the height ends.
    if (file[0] == 0x89) { // PNG: IHDR at 16
        for (int i = 0; i < 4; ++i) {
            // Both PNG fields are four bytes, highest first: 32768 is written as 00 00 80 00.
            file[16 + i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
            file[20 + i] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
        }
        return file;
    }
    // The search starts after the two-byte start marker, and the bound on the loop keeps the last
    // byte written, at + 8, inside the file.
    for (std::size_t at = 2; at + 9 < file.size(); ++at) {
        if (file[at] == 0xFF && file[at + 1] == 0xC0) { // FF C0, length, precision, height, width
            file[at + 1] = jpegFrame;
            // A JPEG frame stores the height before the width, in two bytes each, so only sizes up
            // to 65535 can be declared; 32768 becomes 80 00.
            file[at + 5] = static_cast<std::uint8_t>(height >> 8);
            file[at + 6] = static_cast<std::uint8_t>(height);
            file[at + 7] = static_cast<std::uint8_t>(width >> 8);
            file[at + 8] = static_cast<std::uint8_t>(width);
            return file;
        }
    }
    // ASSERT macros return without a value and so cannot be used in a function that returns Data;
    // this records the failure and lets the caller go on with the unchanged file.
    ADD_FAILURE() << "no frame header";
    return file;
}

long peakResidentKiB()
{
    // On Linux ru_maxrss is in KiB and is a high-water mark that never falls, so a difference
    // between two readings shows only growth beyond the earlier peak.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(ImageTest, APictureIsDecodedWithinItsPixelBoundReadFromItsHeader)
{
    const Data jpeg = *UIImage::filled(UIColor(0.2, 0.6, 0.4), {64, 32}, 1)->jpegData(0.8);
    const Data png = *UIImage::filled(kRed, {64, 64}, 1)->pngData();
    // With no effective pixel bound, a refusal must come from some other check, which is what the
    // progressive case needs to show.
    constexpr std::size_t kUnbounded = std::numeric_limits<std::size_t>::max();
    struct Case {
        const char* name;
        Data bytes;
        // The bound applies to the pixels decoded to, not to those declared. A JPEG may be decoded
        // at a reduced size to meet it: 64 × 32 with room for 512 pixels comes out as 32 × 16. A
        // PNG is taken whole or refused, so one pixel too few, 4095 for 64 × 64, gives nothing.
        std::size_t maxPixels;
        int width, height; // decoded to; 0: nothing
        // The size in points stays that of the declared picture even when fewer pixels are
        // decoded, so a reduced JPEG still takes up the same room in a layout.
        CGSize points;
    } cases[] = {
        // A few hundred bytes that declare 32768²: an eighth of it, the file's size in points.
        {"JPEG bomb", declaring(jpeg, 32768, 32768), UIImage::maxPixels, 4096, 4096, {32768, 32768}},
        {"JPEG bomb, even an eighth too large", declaring(jpeg, 32768, 32768), 1000 * 1000, 0, 0, {}},
        // Progressive: libjpeg would keep the coefficients of all 32768², whatever it decodes to.
        {"progressive JPEG bomb", declaring(jpeg, 32768, 32768, 0xC2), kUnbounded, 0, 0, {}},
        {"JPEG decoded at half its size", jpeg, 64 * 32 / 4, 32, 16, {64, 32}},
        {"JPEG within the bound", jpeg, 64 * 32, 64, 32, {64, 32}},
        {"PNG bomb", declaring(png, 32768, 32768), UIImage::maxPixels, 0, 0, {}},
        {"PNG over the bound", png, 64 * 64 - 1, 0, 0, {}},
        {"PNG within the bound", png, 64 * 64, 64, 64, {64, 64}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const long peakBefore = peakResidentKiB();
        // The size announced from the header and the image really decoded are checked against the
        // same expectation, so the two calls cannot drift apart unnoticed.
        const auto size = UIImage::decodedSize(c.bytes, c.maxPixels);
        const auto image = UIImage::fromData(c.bytes, 1, c.maxPixels);
        if (c.width == 0) {
            EXPECT_FALSE(size.has_value());
            EXPECT_EQ(image, nullptr);
        } else {
            EXPECT_EQ(size, std::optional(std::pair{c.width, c.height}));
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->pixelWidth(), c.width);
            EXPECT_EQ(image->pixelHeight(), c.height);
            EXPECT_EQ(image->size(), c.points);
        }
        // Nothing near the declared size was ever allocated (4 GiB of pixels for 32768²).
        EXPECT_LT(peakResidentKiB() - peakBefore, 256 * 1024);
    }
}

TEST(ImageTest, NineSliceKeepsTheCornersAndStretchesTheRest)
{
    // Both modes share one set of expectations because the parts between the corners are plain
    // blue, which looks the same stretched or repeated.
    for (auto mode : {UIImage::ResizingMode::stretch, UIImage::ResizingMode::tile}) {
        auto sliced = cornered(2)->resizableImage({10, 10, 10, 10}, mode);
        auto shot = graphics::renderImage({100, 60}, 1, [&](CGContext& cg) { cg.drawImage(*sliced, {0, 0, 100, 60}); });
        // The 10-point caps keep their size in the 100 × 60 target, so (9, 9) and (90, 9) lie just
        // inside the red corners.
        for (auto [x, y] : {std::pair{1, 1}, {9, 9}, {98, 1}, {90, 9}, {1, 58}, {98, 58}}) {
            EXPECT_TRUE(pixelIs(*shot, x, y, kRed)) << x << ", " << y;
        }
        // (11, 5) is just past the left cap. Had the whole picture been scaled, it would map to
        // about (3, 2.5) in the source and be red.
        for (auto [x, y] : {std::pair{11, 5}, {50, 5}, {88, 5}, {50, 30}, {5, 30}, {95, 30}, {50, 55}}) {
            EXPECT_TRUE(pixelIs(*shot, x, y, kBlue)) << x << ", " << y;
        }
    }
}

// A large picture drawn small (a 3x picture in a 1x window) is drawn from a shrunk copy made
// once and kept with the pixels, and looks as the picture does.
TEST(ImageTest, APictureDrawnSmallComesFromOneShrunkCopy)
{
    auto picture = cornered(6); // 180 × 180 pixels
    auto drawSmall = [&](const UIImage& image) {
        return graphics::renderImage({30, 30}, 1, [&](CGContext& cg) { cg.drawImage(image, {0, 0, 30, 30}); });
    };
    auto shot = drawSmall(*picture);
    for (auto [x, y] : {std::pair{2, 2}, {27, 2}, {2, 27}, {27, 27}}) {
        EXPECT_TRUE(pixelIs(*shot, x, y, kRed)) << x << ", " << y;
    }
    EXPECT_TRUE(pixelIs(*shot, 15, 15, kBlue));

    // The arguments are pixels, while the copy keeps its 30 × 30 points; 30 pixels across
    // therefore means a scale of 1 instead of 6.
    auto copy = picture->shrunkTo(30, 30);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->size(), picture->size()) << "the same size in points, fewer pixels";
    EXPECT_EQ(copy->pixelWidth(), 30);
    // These compare pointers, so an equal but newly made copy would fail.
    EXPECT_EQ(picture->shrunkTo(30, 30), copy) << "made once";
    EXPECT_EQ(picture->withRenderingMode(UIImage::RenderingMode::alwaysOriginal)->shrunkTo(30, 30), copy)
        << "variants share their pixels and so their copies";
    EXPECT_EQ(drawSmall(*picture)->pixels().size(), shot->pixels().size());
    EXPECT_TRUE(std::ranges::equal(drawSmall(*picture)->pixels(), shot->pixels())) << "every frame alike";

    // The width of 180 equals the picture's own, and a copy is made only when both sides get
    // smaller; null is the answer for that and for an empty target.
    EXPECT_EQ(picture->shrunkTo(180, 90), nullptr) << "not smaller both ways: the picture itself";
    EXPECT_EQ(picture->shrunkTo(0, 30), nullptr);
}

TEST(ImageTest, TintKeepsTheShapeInOneColour)
{
    auto shape = graphics::renderImage({2, 1}, 1, [](CGContext& cg) {
        cg.fillRect({0, 0, 1, 1}, kRed.withAlphaComponent(0.5));
    });
    auto tinted = shape->withTintColor(kGreen);
    // Tinting replaces the colour and keeps the alpha: half-transparent red turns into
    // half-transparent green, and the empty pixel beside it stays empty.
    EXPECT_TRUE(pixelIs(*tinted, 0, 0, kGreen.withAlphaComponent(0.5), 0.01));
    EXPECT_TRUE(pixelIs(*tinted, 1, 0, kClear, 0.005));
    // The tint is already in the pixels, and the mode says to draw them as they are.
    EXPECT_EQ(tinted->renderingMode(), UIImage::RenderingMode::alwaysOriginal);
    EXPECT_EQ(shape->withRenderingMode(UIImage::RenderingMode::alwaysTemplate)->renderingMode(),
              UIImage::RenderingMode::alwaysTemplate);
    EXPECT_EQ(shape->renderingMode(), UIImage::RenderingMode::automatic); // images do not change
}

TEST(ImageTest, ContentModesPlaceTheContentInTheBounds)
{
    const CGRect bounds{0, 0, 100, 50};
    const CGSize content{20, 20};
    struct Case {
        UIViewContentMode mode;
        CGRect expected;
    };
    // Fit takes the smaller ratio, min(100/20, 50/20) = 2.5, giving 50 × 50 with (100 - 50) / 2 =
    // 25 on the left. Fill takes the larger, 5, giving 100 × 100 and a top of (50 - 100) / 2 =
    // -25. The other modes keep 20 × 20 and only move it.
    for (Case c : {Case{UIViewContentMode::scaleToFill, bounds},
                   Case{UIViewContentMode::scaleAspectFit, {25, 0, 50, 50}},
                   Case{UIViewContentMode::scaleAspectFill, {0, -25, 100, 100}},
                   Case{UIViewContentMode::center, {40, 15, 20, 20}},
                   Case{UIViewContentMode::top, {40, 0, 20, 20}},
                   Case{UIViewContentMode::bottomRight, {80, 30, 20, 20}},
                   Case{UIViewContentMode::left, {0, 15, 20, 20}}}) {
        EXPECT_EQ(contentModeRect(c.mode, content, bounds), c.expected) << static_cast<int>(c.mode);
    }
}

TEST(ImageTest, ImageViewLetterboxesWithAspectFitAndFillsWithAspectFill)
{
    auto wide = UIImage::filled(kRed, {40, 20}, 2);
    auto view = make<UIImageView>(CGRect{0, 0, 60, 60});
    view->setImage(wide);
    view->contentMode = UIViewContentMode::scaleAspectFit; // 60 × 30, centred
    auto shot = graphics::renderView(*view, 1);
    // The fitted picture covers rows 15 to 45, so rows 10 and 50 fall in the empty bands.
    EXPECT_TRUE(pixelIs(*shot, 30, 10, kClear));
    EXPECT_TRUE(pixelIs(*shot, 30, 30, kRed));
    EXPECT_TRUE(pixelIs(*shot, 30, 50, kClear));

    view->contentMode = UIViewContentMode::scaleAspectFill; // 120 × 60: covers, spills sideways
    // The parent is as wide as the spilled picture: the view covers x from 30 to 90, and 30 points
    // of picture stick out on each side where the render can show them.
    auto root = make<UIView>(CGRect{0, 0, 120, 60});
    view->setFrame({30, 0, 60, 60});
    root->addSubview(view);
    shot = graphics::renderView(*root, 1);
    EXPECT_TRUE(pixelIs(*shot, 60, 5, kRed));
    EXPECT_TRUE(pixelIs(*shot, 5, 30, kRed)); // outside the view: not clipped...
    view->setClipsToBounds(true);
    shot = graphics::renderView(*root, 1);
    EXPECT_TRUE(pixelIs(*shot, 5, 30, kClear)); // ...until it clips to its bounds
}

TEST(ImageTest, ImageViewSizeInteractionHighlightAndTemplateTint)
{
    auto image = UIImage::filled(kRed, {24, 12}, 3);
    auto view = make<UIImageView>(image);
    EXPECT_EQ(view->frame(), (CGRect{0, 0, 24, 12}));
    EXPECT_EQ(view->intrinsicContentSize(), (CGSize{24, 12}));
    EXPECT_FALSE(view->isUserInteractionEnabled());
    view->setImage(nullptr);
    // Without an image there is no natural size, which is reported as noIntrinsicMetric and not as
    // zero.
    EXPECT_EQ(view->intrinsicContentSize(), (CGSize{UIView::noIntrinsicMetric, UIView::noIntrinsicMetric}));

    auto highlighted = UIImage::filled(kBlue, {12, 12}, 1);
    view->setImage(image);
    view->setHighlightedImage(highlighted);
    EXPECT_EQ(view->displayedImage(), image);
    view->setHighlighted(true);
    EXPECT_EQ(view->displayedImage(), highlighted);
    // The intrinsic size follows the image being displayed, so highlighting can change it.
    EXPECT_EQ(view->intrinsicContentSize(), (CGSize{12, 12}));
    EXPECT_TRUE(pixelIs(*graphics::renderView(*view, 1), 6, 6, kBlue));

    // A template image draws in the tint colour, inherited from the superview.
    auto parent = make<UIView>(CGRect{0, 0, 24, 12});
    parent->setTintColor(kGreen);
    auto icon = make<UIImageView>(image->withRenderingMode(UIImage::RenderingMode::alwaysTemplate));
    parent->addSubview(icon);
    // The image itself is red, so green proves that a template gives only its shape.
    EXPECT_TRUE(pixelIs(*graphics::renderView(*parent, 1), 12, 6, kGreen));
    // A tint set on the view itself wins over the inherited one.
    icon->setTintColor(kBlue);
    EXPECT_TRUE(pixelIs(*graphics::renderView(*parent, 1), 12, 6, kBlue));
}

class ImageViewAnimationTest : public PlatformTest {};

TEST_F(ImageViewAnimationTest, FramesFollowTheClockLoopAndStopOnTheStillImage)
{
    auto still = UIImage::filled(kClear, {4, 4}, 1);
    std::vector<std::shared_ptr<UIImage>> frames;
    // The first and last frames share a colour but are separate objects; displayedImage is
    // compared by pointer, so they are still told apart.
    for (const UIColor& c : {kRed, kGreen, kBlue, kRed}) {
        frames.push_back(UIImage::filled(c, {4, 4}, 1));
    }
    auto view = make<UIImageView>(still);
    view->animationImages = frames;
    view->animationDuration = 2; // half a second a frame
    EXPECT_FALSE(view->isAnimating());
    view->startAnimating();
    EXPECT_TRUE(view->isAnimating());
    EXPECT_EQ(view->displayedImage(), frames[0]);
    // The times fall inside a frame, not on a boundary, where rounding could pick either
    // neighbour: 0.6 lies in the second frame's 0.5 to 1.0.
    RunLoop::main().advance(0.6);
    EXPECT_EQ(view->displayedImage(), frames[1]);
    EXPECT_TRUE(pixelIs(*graphics::renderView(*view, 1), 2, 2, kGreen));
    RunLoop::main().advance(2.0); // 2.6: looped back to the second frame
    EXPECT_EQ(view->displayedImage(), frames[1]);
    view->stopAnimating();
    EXPECT_FALSE(view->isAnimating());
    EXPECT_EQ(view->displayedImage(), still);

    // A repeat count ends the animation by itself; no duration means a 30th of a second a frame.
    view->animationDuration = 0;
    view->animationRepeatCount = 2;
    view->startAnimating();
    // Two rounds of four frames last 8/30 of a second. At 5.5/30 five frames have passed, and 5
    // mod 4 is frame 1; at 7.5/30 the last frame still shows, and at 8.5/30 the animation is over.
    RunLoop::main().advance(5.5 / 30);
    EXPECT_EQ(view->displayedImage(), frames[1]); // the second round
    RunLoop::main().advance(2.0 / 30);
    EXPECT_EQ(view->displayedImage(), frames[3]);
    EXPECT_TRUE(view->isAnimating());
    RunLoop::main().advance(1.0 / 30);
    EXPECT_FALSE(view->isAnimating());
    EXPECT_EQ(view->displayedImage(), still);
}

class NamedImageTest : public PlatformTest {
protected:
    void put(const std::string& relative, CGSize size, double scale)
    {
        // The size is in points, so the file holds size × scale pixels: {20, 8} at 2 is 40 × 16. A
        // failed ASSERT here leaves only this helper, and the calling test goes on.
        auto png = UIImage::filled(kRed, size, scale)->pngData();
        ASSERT_TRUE(png.has_value());
        ASSERT_TRUE(writeFileAtomically(bundle()->bundlePath() / relative, *png, 0644));
    }
    void useScale(double scale)
    {
        // The current profile is copied and only its scale replaced, so the other settings stay as
        // they were.
        DeviceProfile profile = DeviceProfile::current();
        profile.scale = scale;
        DeviceProfile::set(profile);
    }
};

TEST_F(NamedImageTest, PicksTheDeviceScaleElseTheSharpestAndMissingIsNothing)
{
    // The directory must exist before put() writes the logo into it.
    std::filesystem::create_directories(bundle()->bundlePath() / "Images");
    put("arrow.png", {10, 10}, 1);
    put("arrow@2x.png", {10, 10}, 2);
    put("arrow@3x.png", {10, 10}, 3);
    put("Images/logo@2x.png", {20, 8}, 2);

    struct Case {
        std::string name;
        double deviceScale;
        double expectedScale;
    };
    // The logo exists only at 2x, so devices at 3 and at 1 both get that file, and it is found
    // without naming its directory. A name with its extension still leads to the variant for the
    // device: "arrow.png" at 2 loads the 2x file.
    for (const Case& c : {Case{"arrow", 3, 3}, Case{"arrow", 2, 2}, Case{"arrow", 1, 1}, Case{"logo", 3, 2},
                          Case{"logo", 1, 2}, Case{"arrow.png", 2, 2}}) {
        useScale(c.deviceScale);
        auto image = UIImage::named(c.name);
        ASSERT_NE(image, nullptr) << c.name << " at " << c.deviceScale;
        EXPECT_EQ(image->scale(), c.expectedScale) << c.name << " at " << c.deviceScale;
        // The image remembers the name as it was asked for, not the file that was chosen.
        EXPECT_EQ(image->name(), c.name);
    }
    EXPECT_EQ(UIImage::named("logo")->size(), (CGSize{20, 8}));
    EXPECT_EQ(UIImage::named("missing"), nullptr);
    EXPECT_EQ(UIImage::named(""), nullptr);
}

TEST_F(NamedImageTest, DecodesWhenFirstDrawnAndIsKeptUntilTheProcessStarts)
{
    put("dot@2x.png", {4, 3}, 2);
    useScale(2);
    auto dot = UIImage::named("dot");
    ASSERT_NE(dot, nullptr);
    auto view = make<UIImageView>(dot);
    view->setFrame({0, 0, 4, 3});
    view->layoutIfNeeded();
    EXPECT_EQ(dot->size(), (CGSize{4, 3}));
    EXPECT_FALSE(dot->isDecodedForTesting()) << "decoded before it was drawn";
    // A second lookup returns the same object, so its pixels need decoding only once.
    EXPECT_EQ(UIImage::named("dot"), dot);

    // The file is 8 × 6 pixels, which makes (7, 5) its last pixel when rendered at scale 2.
    EXPECT_TRUE(pixelIs(*graphics::renderView(*view, 2), 7, 5, kRed)); // opaque: alpha read as 1
    EXPECT_TRUE(dot->isDecodedForTesting());
    EXPECT_TRUE(pixelIs(*dot, 7, 5, kRed));
    EXPECT_EQ(dot->resizableImage({1, 1, 1, 1})->pixels().data(), dot->pixels().data()); // shared, not copied

    restart();
    auto again = UIImage::named("dot");
    ASSERT_NE(again, nullptr);
    // The old image is still held by dot, so its address cannot be reused and differing pointers
    // really mean a new object.
    EXPECT_NE(again, dot);
    EXPECT_FALSE(again->isDecodedForTesting());
}

TEST_F(NamedImageTest, AFileDamagedAfterItsHeaderDrawsTransparent)
{
    auto png = UIImage::filled(kRed, {4, 4}, 1)->pngData();
    ASSERT_TRUE(png.has_value());
    // The signature takes 8 bytes and the header chunk 25, so 40 bytes include the full size and
    // just the start of the next chunk.
    png->resize(40); // the signature and the header chunk, none of the pixels
    ASSERT_TRUE(writeFileAtomically(bundle()->bundlePath() / "broken.png", *png, 0644));
    useScale(1);
    auto broken = UIImage::named("broken");
    // The lookup succeeds because the header alone gives the size; the damage shows only when
    // pixels are read, and then as transparency instead of a failure.
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->size(), (CGSize{4, 4}));
    EXPECT_TRUE(pixelIs(*broken, 2, 2, kClear));
}

} // namespace

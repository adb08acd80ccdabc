// Drawing images: QR codes, sharp scaling, tints, plain-colour images, pictures of views, cut-outs,
// resized copies, and pictures sent as text by web pages.
#include "app/extensions/CommonImage.hpp"
#include "app/extensions/StringImage.hpp"
#include "app/extensions/UIColorImage.hpp"
#include "app/extensions/UIImageTint.hpp"
#include "app/extensions/UIViewImage.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/graphics/ImageRenderer.hpp"
#include "platform/graphics/QRCodeGenerator.hpp"
#include "platform/graphics/testing/QRCodeFixtures.hpp"
#include "platform/security/Base64.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/core/UIView.hpp"
#include "tests/support/PlatformTest.hpp"

#include <filesystem>
#include <fstream>
#include <future>
#include <set>

namespace {

using ImageHelpersTest = PlatformTest;

// The distinct colours of the picture, as opaque RGB bytes, with whether any pixel is not opaque.
std::set<std::uint32_t> colours(const UIImage& image, bool* translucent = nullptr)
{
    // rgb() leaves the alpha out, so two pixels that differ in alpha alone count as one colour
    // here. The flag is set but not cleared, so the caller has to pass it in as false.
    std::set<std::uint32_t> seen;
    for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = 0; x < image.pixelWidth(); ++x) {
            const UIColor c = image.colorAt(x, y);
            seen.insert(c.rgb());
            if (translucent && c.alphaByte() != 0xFF) {
                *translucent = true;
            }
        }
    }
    return seen;
}

// The shortest text of 'x's whose code is at least `modules` wide (quiet zone included).
std::string textForCodeWidth(int modules)
{
    // A binary search over the length, which needs codes that do not get narrower as the text
    // grows. If no length up to 2331 is wide enough, it ends at 2331 without saying so; a caller
    // that needs an exact width has to check it.
    std::size_t low = 1, high = 2331;
    while (low < high) {
        const std::size_t mid = (low + high) / 2;
        // The result is used without a null check, so the upper bound must stay a length the
        // generator can encode.
        if (graphics::qrCodeImage(std::string(mid, 'x'))->pixelWidth() >= modules) {
            high = mid;
        } else {
            // This length is known to be too short and is dropped, while the branch above keeps
            // mid because it may be the answer. The first round tries (1 + 2331) / 2 = 1166; each
            // round shrinks the range until low and high meet.
            low = mid + 1;
        }
    }
    return std::string(low, 'x');
}

TEST_F(ImageHelpersTest, QRCodesAreSharpBlackOnWhiteAndReadBack)
{
    // The second text is not ASCII, so its UTF-8 bytes must survive both encoding and decoding.
    for (const std::string text : {"https://h5.vorlix.app/f2f?t=3F9C0D2A71B6E4585A0C9E13D7F2468B",
                                   "扫码付款，收款人：小明", "TQn9Y2khEsLJW1ChVWFMSMeRDow5KcbLSE"}) {
        SCOPED_TRACE(text);
        auto code = Common::qrcode(text);
        ASSERT_NE(code, nullptr);
        EXPECT_EQ(code->scale(), 1);
        EXPECT_EQ(code->pixelWidth(), 200);
        EXPECT_EQ(code->pixelHeight(), 200);
        bool translucent = false;
        // The set has to match exactly: smoothing at the edge of a single module would add a grey
        // and fail here.
        EXPECT_EQ(colours(*code, &translucent), (std::set<std::uint32_t>{0x000000, 0xFFFFFF}));
        EXPECT_FALSE(translucent);
        EXPECT_EQ(qr_fixtures::decodedTexts(*code), std::vector<std::string>{text});
    }
    EXPECT_EQ(Common::qrcode(""), nullptr);
    // Both sides of the length limit in bytes: 2332 gives no picture, 2331 still does.
    EXPECT_EQ(Common::qrcode(std::string(2332, 'x')), nullptr);
    EXPECT_NE(Common::qrcode(std::string(2331, 'x')), nullptr);
}

TEST_F(ImageHelpersTest, AnExtentOf97ScalesTo199)
{
    const std::string text = textForCodeWidth(97);
    // Code widths grow four modules at a time, and the search promises only "at least 97". Without
    // this check a wider code could slip in, and the 199 below would be about the wrong case.
    ASSERT_EQ(graphics::qrCodeImage(text)->pixelWidth(), 97);
    auto code = Common::qrcode(text);
    EXPECT_EQ(code->pixelWidth(), 199); // 97 × (200 / 97) falls just below 200
    EXPECT_EQ(code->pixelHeight(), 199);
    // 199 pixels for 97 modules is about 2.05 each, so the modules cannot all be equally wide.
    // Decoding shows that the code survives this unevenness.
    EXPECT_EQ(qr_fixtures::decodedTexts(*code), std::vector<std::string>{text});

    // Any queue: the receive-code card draws its code on a global one.
    auto elsewhere = std::async(std::launch::async, [] { return Common::qrcode("from a worker"); });
    // This thread blocks until the worker has finished, so a qrcode that waited for work on this
    // thread would hang here.
    auto fromWorker = elsewhere.get();
    ASSERT_NE(fromWorker, nullptr);
    EXPECT_EQ(qr_fixtures::decodedTexts(*fromWorker), std::vector<std::string>{"from a worker"});
}

TEST_F(ImageHelpersTest, HDScalingKeepsEachModuleOneBlock)
{
    // A 3 × 2 picture of black and white cells, scaled into 30: factor 10, 30 × 20 pixels.
    std::vector<std::uint32_t> cells{0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF};
    // The cells run row by row: black, white, black on top, then white, black, white.
    auto small = make<UIImage>(3, 2, 1.0, cells);
    // The longer side sets the factor: 30 / 3 = 10, where 30 / 2 = 15 would make the picture 45
    // pixels wide.
    auto big = Common::createHDImage(*small, 30);
    ASSERT_EQ(big->pixelWidth(), 30);
    ASSERT_EQ(big->pixelHeight(), 20);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 30; ++x) {
            // Integer division turns a pixel back into its cell. Pixel (19, 10) lies in cell (1,
            // 1), whose sum 2 is even, so it is black, as is cells[1 * 3 + 1].
            const bool black = ((x / 10) + (y / 10)) % 2 == 0;
            ASSERT_EQ(big->colorAt(x, y).rgb(), black ? 0x000000u : 0xFFFFFFu) << x << "," << y;
        }
    }
}

TEST_F(ImageHelpersTest, TintKeepsTheShapeAndItsAlpha)
{
    // A 2x picture: opaque on the left, half transparent in the middle, transparent on the right.
    const std::uint32_t opaque = 0xFF102030, half = 0x80081018, none = 0;
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            // Each band is two pixels wide, which is one point at scale 2, so it lands on one
            // column of the tinted picture.
            pixels.push_back(x < 2 ? opaque : x < 4 ? half : none);
        }
    }
    auto icon = make<UIImage>(6, 6, 2.0, pixels);
    auto tinted = imageWithTintColor(*icon, UIColor::fromRGB(0xDB3E5C));
    EXPECT_EQ(tinted->scale(), 1);
    EXPECT_EQ(tinted->size(), icon->size()); // 3 × 3 points, now 3 × 3 pixels
    EXPECT_EQ(tinted->colorAt(0, 1).rgb(), 0xDB3E5Cu);
    EXPECT_EQ(tinted->colorAt(0, 1).alphaByte(), 0xFF);
    // The exact value is about 0.5 (0x80 of 0xFF). The wide tolerance leaves room for neighbouring
    // columns to blend in when six pixels become three.
    EXPECT_NEAR(tinted->colorAt(1, 1).alphaComponent(), 0.5, 0.2); // where the image is half there
    EXPECT_EQ(tinted->colorAt(2, 1).alphaByte(), 0);
}

TEST_F(ImageHelpersTest, AColourImageStretchesUniformly)
{
    auto image = asImage(UIColor::fromRGB(0x0F4CA7));
    EXPECT_EQ(image->size(), (CGSize{10, 10}));
    EXPECT_EQ(image->scale(), DeviceProfile::current().scale);
    // A quarter of the 10-point side is kept at each edge, which leaves a 5-point middle to
    // stretch.
    EXPECT_EQ(image->capInsets(), (UIEdgeInsets{2.5, 2.5, 2.5, 2.5}));
    EXPECT_EQ(image->resizingMode(), UIImage::ResizingMode::stretch);

    // Larger than the image in both directions and not square, so the edges and the middle are
    // stretched by different amounts. A seam or a blend between them would add a second colour.
    auto view = make<UIImageView>(CGRect{0, 0, 120, 44});
    view->setImage(image);
    EXPECT_EQ(colours(*graphics::renderView(*view, 1)), std::set<std::uint32_t>{0x0F4CA7});
}

TEST_F(ImageHelpersTest, PicturesOfViewsCutOutsAndResizedCopies)
{
    // White on the left and red on the right, so the colours tell which part of the card a later
    // picture shows.
    auto card = make<UIView>(CGRect{0, 0, 40, 20});
    card->setBackgroundColor(UIColor::white());
    auto mark = make<UIView>(CGRect{20, 0, 20, 20});
    mark->setBackgroundColor(UIColor::fromRGB(0xDB3E5C));
    card->addSubview(mark);

    auto picture = asImage(*card);
    EXPECT_EQ(picture->size(), (CGSize{40, 20}));
    EXPECT_EQ(picture->scale(), DeviceProfile::current().scale);

    // The rectangle is in points, whatever the picture's scale. It starts exactly where the mark
    // does, so a cut one pixel too far left would bring in white.
    auto right = Common::cropping(*picture, {20, 0, 20, 20});
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->size(), (CGSize{20, 20}));
    EXPECT_EQ(right->scale(), picture->scale());
    EXPECT_EQ(colours(*right), std::set<std::uint32_t>{0xDB3E5C});
    EXPECT_EQ(Common::cropping(*picture, {30, 10, 100, 100})->size(), (CGSize{10, 10})); // cut to the image
    EXPECT_EQ(Common::cropping(*picture, {50, 0, 10, 10}), nullptr);                     // outside it

    // The proportions are not kept: 40 × 20 becomes twice as wide and half as high.
    auto resized = Common::resizeImage(*picture, {80, 10});
    ASSERT_NE(resized, nullptr);
    EXPECT_EQ(resized->size(), (CGSize{80, 10}));
    EXPECT_EQ(resized->colorAt(resized->pixelWidth() - 1, 0).rgb(), 0xDB3E5Cu);

    auto snapshot = Common::customSnapshot(*card);
    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ(snapshot->frame(), (CGRect{0, 0, 40, 20}));
    EXPECT_EQ(snapshot->layer()->shadowOffset, (CGSize{-5, 0}));
    EXPECT_FLOAT_EQ(snapshot->layer()->shadowOpacity, 0.4f);
    EXPECT_FALSE(snapshot->layer()->masksToBounds); // the shadow shows
    // A view made without a frame has no area to draw, and the caller gets null instead of an
    // empty snapshot.
    EXPECT_EQ(Common::customSnapshot(*make<UIView>()), nullptr);
}

TEST_F(ImageHelpersTest, OnlyDataURLsBecomePictures)
{
    // Real PNG bytes, used below both inside a data URL and as a file on disk.
    const Data png = *UIImage::filled(UIColor::fromRGB(0x00B18D), {3, 2}, 1)->pngData();
    const std::string base64 = base64EncodedString(png);

    auto picture = base64ToImage("data:image/png;base64," + base64);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->pixelWidth(), 3);
    EXPECT_EQ(picture->colorAt(0, 0).rgb(), 0x00B18Du);
    EXPECT_NE(base64ToImage("DATA:image/png;base64," + base64), nullptr);

    // A file the page names must stay unread, whatever it holds.
    const std::filesystem::path file = home() / "secret.png";
    // The file holds a valid picture, so a null result below cannot come from broken contents. The
    // temporary stream closes at the end of this statement, so the bytes are on disk before the
    // loop starts.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
    for (const std::string& text : {std::string("file://") + file.string(), std::string("https://example.com/a.png"),
                                    std::string("not a url"), std::string(""),
                                    std::string("data:text/plain;base64,SGVsbG8="), std::string("data:image/png;base64,@@")}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(base64ToImage(text), nullptr);
    }
}

TEST_F(ImageHelpersTest, NamedImagesOrEmptyOnes)
{
    auto missing = asUIImage("no_such_image");
    // An unknown name gives an image without pixels, not null, so the result can be used
    // unchecked. The image view below differs: it exists, but its image is null.
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->pixelWidth(), 0);
    auto view = asImageView("no_such_image");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->image(), nullptr);
}

} // namespace

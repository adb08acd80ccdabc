// QR codes: the generator's symbol, the sharp scaling the app's images use, and the detector,
// tied together by round trips through zbar.
#include "platform/graphics/BitmapContext.hpp"
#include "platform/graphics/ImageRenderer.hpp"
#include "platform/graphics/QRCodeDetector.hpp"
#include "platform/graphics/QRCodeGenerator.hpp"
#include "platform/graphics/testing/QRCodeFixtures.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/core/UIView.hpp"
#include "tests/support/TemporaryStore.hpp"

#include <algorithm>
#include <string>
#include <thread>
#include <vector>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;

namespace {

// Whether the pixel is opaque black (dark) or opaque white.
bool isOpaqueGrey(const UIImage& image, int x, int y, bool dark)
{
    const std::uint32_t pixel = image.pixels()[static_cast<std::size_t>(y) * image.pixelWidth() + x];
    return pixel == (dark ? 0xFF000000u : 0xFFFFFFFFu);
}

// A text of `length` bytes, all of them letters and digits.
std::string textOfLength(std::size_t length)
{
    std::string text;
    while (text.size() < length) {
        text += "A1b2C3d4";
    }
    text.resize(length);
    return text;
}

// The longest receive code the app writes with the built-in web host: the prefix
// "https://h5.vorlix.app/f2f", "?t=", and the token of the longest payload: "userId=" with the
// largest 64-bit id (19 digits), "&amount=" with an amount of up to 24 characters and
// "&currency=" with a code of up to 11, at most 79 bytes, which PKCS#7 pads to five AES blocks:
// 160 upper-case hexadecimal digits. The symbol is byte mode, so only the length matters.
std::string longestReceiveCode()
{
    std::string token;
    for (int i = 0; i < 10; ++i) {
        token += "0123456789ABCDEF";
    }
    return "https://h5.vorlix.app/f2f?t=" + token;
}

// Byte capacity of each version at level M (versions 1 to 40).
constexpr std::size_t capacityM[] = {14,   26,   42,   62,   84,   106,  122,  152,  180,  213,  251,  287,  331,  362,
                                     412,  450,  504,  560,  624,  666,  711,  779,  857,  911,  997,  1059, 1125,
                                     1190, 1264, 1370, 1452, 1538, 1628, 1722, 1809, 1911, 1989, 2099, 2213, 2331};

// A busy poster picture: dark and light checks of 3 points, about as large as the modules of a
// code shown at 54 points.
std::shared_ptr<UIImage> posterPicture(double side)
{
    return graphics::renderImage({side, side}, 1, [&](CGContext& context) {
        for (int y = 0; y < side; y += 3) {
            for (int x = 0; x < side; x += 3) {
                const bool dark = (x + y) / 3 % 2 == 1;
                context.fillRect({double(x), double(y), 3, 3}, UIColor::fromRGB(dark ? 0x1B1F3B : 0xF4D35E));
            }
        }
    });
}

} // namespace

TEST(QRCodeGeneratorTest, OneModulePerPixelAtLevelMWithTheSmallestVersionAndAQuietZone)
{
    struct Case {
        std::size_t bytes;
        int side; // 17 + 4 × version + 2 × 4
    };
    // At level M version 1 holds 14 bytes (level L would hold 17), version 40 holds 2331.
    for (const Case& c : {Case{1, 29}, Case{14, 29}, Case{15, 33}, Case{160, 61}, Case{2331, 185}}) {
        SCOPED_TRACE(c.bytes);
        auto image = graphics::qrCodeImage(textOfLength(c.bytes));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), c.side);
        EXPECT_EQ(image->pixelHeight(), c.side);
        EXPECT_EQ(image->scale(), 1);
        // Four white modules on every side, then the finder pattern's dark corner.
        for (int i = 0; i < c.side; ++i) {
            for (int band = 0; band < graphics::qrQuietZoneModules; ++band) {
                ASSERT_TRUE(isOpaqueGrey(*image, i, band, false));
                ASSERT_TRUE(isOpaqueGrey(*image, band, i, false));
                ASSERT_TRUE(isOpaqueGrey(*image, i, c.side - 1 - band, false));
                ASSERT_TRUE(isOpaqueGrey(*image, c.side - 1 - band, i, false));
            }
        }
        EXPECT_TRUE(isOpaqueGrey(*image, 4, 4, true));
        EXPECT_TRUE(isOpaqueGrey(*image, c.side - 5, 4, true));
        EXPECT_TRUE(isOpaqueGrey(*image, 4, c.side - 5, true));
        // Every pixel is opaque black or opaque white.
        for (std::uint32_t pixel : image->pixels()) {
            ASSERT_TRUE(pixel == 0xFF000000u || pixel == 0xFFFFFFFFu);
        }
    }
}

TEST(QRCodeGeneratorTest, NothingForAnEmptyMessageOrOneBeyondTheLargestSymbol)
{
    EXPECT_FALSE(graphics::qrCodeImage(std::string_view{}));
    EXPECT_FALSE(graphics::qrCodeImage(textOfLength(2332)));
}

TEST(QRCodeGeneratorTest, ThreadsMayMakeCodesAtTheSameTime)
{
    const std::vector<std::string> texts{"userId=1024", "付款码", textOfLength(300), longestReceiveCode()};
    std::vector<std::shared_ptr<UIImage>> alone;
    for (const auto& text : texts) {
        alone.push_back(graphics::qrCodeImage(text));
    }
    std::vector<std::shared_ptr<UIImage>> together(texts.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        threads.emplace_back([&, i] {
            for (int round = 0; round < 20; ++round) {
                together[i] = graphics::qrCodeImage(texts[i]);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        ASSERT_TRUE(together[i]);
        EXPECT_TRUE(std::ranges::equal(together[i]->pixels(), alone[i]->pixels())) << texts[i];
    }
}

TEST(QRCodeScalingTest, NearestNeighbourKeepsPixelsSharpWhereTheDefaultSmooths)
{
    // One black and one white pixel, drawn ten times larger.
    auto pair = make<UIImage>(2, 1, 1.0, std::vector<std::uint32_t>{0xFF000000u, 0xFFFFFFFFu});
    auto draw = [&](std::optional<CGInterpolationQuality> quality) {
        BitmapContext bitmap({20, 10}, 1, true);
        if (quality) {
            bitmap.context().setInterpolationQuality(*quality);
        }
        bitmap.context().drawImage(*pair, {0, 0, 20, 10});
        return bitmap.takeImage();
    };
    auto sharp = draw(CGInterpolationQuality::none);
    for (int x = 0; x < 20; ++x) {
        EXPECT_TRUE(isOpaqueGrey(*sharp, x, 5, x < 10)) << x;
    }
    auto smooth = draw(std::nullopt);
    EXPECT_FALSE(isOpaqueGrey(*smooth, 9, 5, true));
    EXPECT_FALSE(isOpaqueGrey(*smooth, 10, 5, false));

    // The setting belongs to the graphics state.
    BitmapContext bitmap({20, 10}, 1, true);
    bitmap.context().saveGState();
    bitmap.context().setInterpolationQuality(CGInterpolationQuality::none);
    bitmap.context().restoreGState();
    bitmap.context().drawImage(*pair, {0, 0, 20, 10});
    EXPECT_FALSE(isOpaqueGrey(*bitmap.takeImage(), 9, 5, true));
}

TEST(QRCodeRoundTripTest, TextsComeBackFromTheRenderedImage)
{
    const std::string texts[] = {
        "https://h5.vorlix.app/invite?code=K7Q2ZP",
        "TQn9Y2khEsLJW1ChVWFMSMeRDow5KcbLSE", // a deposit address
        "扫码付款",                           // taken as Shift JIS by a reader that guesses
        "你好，世界！收款码 userId=1024&amount=12.5&currency=USDT",
        "Grüße, Zürich",
        longestReceiveCode(),
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        auto picture = qr_fixtures::sharpImage(text);
        ASSERT_TRUE(picture);
        EXPECT_LE(picture->pixelWidth(), 200);
        EXPECT_GE(picture->pixelWidth(), 199);
        EXPECT_THAT(qr_fixtures::decodedTexts(*picture), ElementsAre(text));
    }
    EXPECT_EQ(longestReceiveCode().size(), 188u);
}

TEST(QRCodeRoundTripTest, ACodeWrittenAsAPNGFileReadsBackFromTheFile)
{
    const TemporaryPath file("qr-round-trip", ".png");
    const auto& path = file.path();
    ASSERT_TRUE(qr_fixtures::writePNG("收款码 userId=7", path));
    auto picture = UIImage::fromFile(path);
    ASSERT_TRUE(picture);
    EXPECT_THAT(qr_fixtures::decodedTexts(*picture), ElementsAre("收款码 userId=7"));
    EXPECT_FALSE(qr_fixtures::writePNG(textOfLength(2332), path));
}

TEST(QRCodeRoundTripTest, EveryVersionUpToTwentyScansAt200Pixels)
{
    // Far beyond the longest receive code (version 10): every version up to 20, each full, at
    // the app's 200-pixel size; the pixel size is truncated (97 modules: 199 pixels).
    for (int version = 1; version <= 20; ++version) {
        SCOPED_TRACE(version);
        const std::string text = textOfLength(capacityM[version - 1]);
        auto modules = graphics::qrCodeImage(text);
        ASSERT_TRUE(modules);
        const int extent = 17 + 4 * version + 2 * graphics::qrQuietZoneModules;
        ASSERT_EQ(modules->pixelWidth(), extent);
        auto picture = qr_fixtures::sharpImage(text);
        EXPECT_EQ(picture->pixelWidth(), extent == 97 ? 199 : 200);
        EXPECT_THAT(qr_fixtures::decodedTexts(*picture), ElementsAre(text));
    }
}

TEST(QRCodeRoundTripTest, CodesShownSmallOnABusyPosterStillScan)
{
    // The invite poster shows the 200-pixel image at 54 × 54 points straight on its picture
    // (the code's quiet zone is its only light margin there), the deposit page at 110 points.
    const std::string link = "https://h5.vorlix.app/register?inviteCode=K7Q2ZP&channel=poster&lang=zh-Hans";
    auto code = qr_fixtures::sharpImage(link);
    ASSERT_TRUE(code);
    for (double scale : {2.0, 3.0}) {
        for (double side : {54.0, 110.0}) {
            SCOPED_TRACE(testing::Message() << side << " points at scale " << scale);
            auto poster = make<UIImageView>(posterPicture(side + 40));
            auto imageView = make<UIImageView>(CGRect{20, 20, side, side});
            imageView->setImage(code);
            poster->addSubview(imageView);
            auto shot = graphics::renderView(*poster, scale);
            EXPECT_THAT(qr_fixtures::decodedTexts(*shot), ElementsAre(link));
        }
    }
}

TEST(QRCodeDetectorTest, BinaryDataHasNoTextAndTransparencyCountsAsWhite)
{
    auto binary = qr_fixtures::sharpImage(Data{0xFF, 0xFE, 0x00, 0x80, 0xC3});
    auto features = graphics::detectQRCodes(*binary);
    ASSERT_TRUE(features);
    ASSERT_EQ(features->size(), 1u);
    EXPECT_FALSE((*features)[0].messageString);

    // Black modules on a transparent picture (a PNG without background).
    auto modules = graphics::qrCodeImage("transparent");
    std::vector<std::uint32_t> pixels(modules->pixels().begin(), modules->pixels().end());
    for (auto& pixel : pixels) {
        pixel = pixel == 0xFFFFFFFFu ? 0u : pixel;
    }
    BitmapContext bitmap({200, 200}, 1, false);
    bitmap.context().setInterpolationQuality(CGInterpolationQuality::none);
    bitmap.context().drawImage(*make<UIImage>(modules->pixelWidth(), modules->pixelHeight(), 1.0, pixels),
                               {0, 0, 200, 200});
    EXPECT_THAT(qr_fixtures::decodedTexts(*bitmap.takeImage()), ElementsAre("transparent"));
}

TEST(QRCodeDetectorTest, SeveralCodesComeInTheDetectorsOrderAndAPictureWithoutPixelsCannotBeRead)
{
    auto picture = qr_fixtures::sideBySide({qr_fixtures::sharpImage("left"), qr_fixtures::sharpImage("right")});
    auto features = graphics::detectQRCodes(*picture);
    ASSERT_TRUE(features);
    ASSERT_EQ(features->size(), 2u);
    // zbar's order; the bounds say which is which.
    EXPECT_EQ((*features)[0].messageString, "right");
    EXPECT_EQ((*features)[1].messageString, "left");
    EXPECT_GT((*features)[0].bounds.minX(), (*features)[1].bounds.maxX());
    EXPECT_NEAR((*features)[1].bounds.minX(), 40 + 4 * 200.0 / 29, 2);

    auto blank = UIImage::filled(UIColor::white(), {120, 80}, 2);
    auto none = graphics::detectQRCodes(*blank);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());

    EXPECT_FALSE(graphics::detectQRCodes(*make<UIImage>(0, 0, 1.0, std::vector<std::uint32_t>{})));
}

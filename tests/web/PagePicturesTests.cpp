// The pictures of a page in its page process: decoded from their bytes within the page's pixels
// (a JPEG decoded smaller to fit, a picture past what is left not at all), the first waiting one
// whatever the time, and no more than a page may write into itself.
#include "platform/ui/core/UIImage.hpp"
#include "platform/web/PagePictures.hpp"
#include "tests/web/PictureFiles.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// A JPEG of a few hundred bytes whose header declares `side` × `side` pixels.
Data jpegDeclaring(std::uint16_t side)
{
    Data file = *UIImage::filled(UIColor(0.3, 0.5, 0.7), {16, 16}, 1)->jpegData(0.8);
    for (std::size_t at = 0; at + 1 < file.size(); ++at) {
        if (file[at] == 0xFF && file[at + 1] == 0xC0) {
            for (std::size_t field : {at + 5, at + 7}) { // height, then width
                file[field] = static_cast<std::uint8_t>(side >> 8);
                file[field + 1] = static_cast<std::uint8_t>(side & 0xFF);
            }
            break;
        }
    }
    return file;
}

TEST(PagePicturesTest, APagesPicturesShareOneAllowanceOfPixels)
{
    PagePictures pictures;
    // Three pictures of 8192² each: each decoded at half its size (4096², the bound of one
    // picture), two of them fill the page's allowance; a GIF whose canvas declares 65,535² after
    // them is not decoded at all.
    Data gif = picture_files::gif(*UIImage::filled(UIColor(1, 0, 0), {1, 1}, 1));
    gif[6] = gif[7] = gif[8] = gif[9] = 0xFF;
    for (const char* address : {"a.jpg", "b.jpg", "c.jpg"}) {
        pictures.arrive(address, jpegDeclaring(8192));
    }
    pictures.arrive("d.gif", gif);
    EXPECT_EQ(pictures.decodeWhile([] { return true; }), (std::set<std::string>{"a.jpg", "b.jpg"}));
    for (const char* address : {"a.jpg", "b.jpg"}) {
        const auto picture = pictures.picture(address);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->pixelWidth(), 4096);
        EXPECT_EQ(picture->size(), (CGSize{8192, 8192}));
    }
    EXPECT_EQ(pictures.picture("c.jpg"), nullptr);
    EXPECT_EQ(pictures.picture("d.gif"), nullptr);
    EXPECT_EQ(pictures.pixelsLeft(), 0u);
    EXPECT_FALSE(pictures.waiting());
}

TEST(PagePicturesTest, PicturesWaitForTimeToDecodeAndAPageWritesABoundedNumber)
{
    PagePictures pictures;
    const Data red = *UIImage::filled(UIColor(1, 0, 0), {2, 2}, 1)->pngData();
    for (std::size_t i = 0; i < PagePictures::maxWrittenPictures + 5; ++i) {
        if (pictures.takeWritten("data:" + std::to_string(i))) {
            pictures.arrive("data:" + std::to_string(i), red);
        }
    }
    // The first one always; then as many as the request's time allows.
    EXPECT_EQ(pictures.decodeWhile([] { return false; }).size(), 1u);
    EXPECT_TRUE(pictures.waiting());
    int more = 3;
    EXPECT_EQ(pictures.decodeWhile([&] { return more-- > 0; }).size(), 4u);
    EXPECT_EQ(pictures.decodeWhile([] { return true; }).size(), PagePictures::maxWrittenPictures - 5);
    EXPECT_EQ(pictures.picture("data:" + std::to_string(PagePictures::maxWrittenPictures)), nullptr);
    ASSERT_NE(pictures.picture("data:0"), nullptr);
    EXPECT_EQ(pictures.picture("data:0")->colorAt(1, 1), UIColor(1, 0, 0));

    // Addresses of a megabyte each (a page's <base href="data:…">): as many as fit together.
    PagePictures large;
    const std::string base(1024 * 1024 - 8, 'x');
    std::size_t taken = 0;
    for (int i = 0; i < 40; ++i) {
        taken += large.takeWritten(base + std::to_string(i));
    }
    EXPECT_EQ(taken, PagePictures::maxWrittenBytes / (base.size() + 2));
}

} // namespace

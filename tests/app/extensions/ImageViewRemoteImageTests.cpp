#include "app/extensions/UIImageViewRemoteImage.hpp"
#include "platform/web/RemoteImageLoader.hpp"
#include "tests/support/PlatformTest.hpp"

namespace {

class ImageViewRemoteImageTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        loader().interceptRequestsForTesting(true);
    }
    static RemoteImageLoader& loader() { return RemoteImageLoader::shared(); }
};

TEST_F(ImageViewRemoteImageTest, NoTextKeepsThePictureAndOtherTextsGoToTheLoader)
{
    auto icon = make<UIImageView>();
    auto local = UIImage::filled(UIColor::white(), {4, 4}, 1);
    icon->setImage(local);

    setImageUrl(icon, std::nullopt);
    EXPECT_EQ(icon->image(), local);
    EXPECT_TRUE(loader().requests().empty());

    setImageUrl(icon, "https://cdn.example.com/usdt.png");
    EXPECT_EQ(icon->image(), nullptr); // no placeholder while it loads
    auto picture = UIImage::filled(UIColor::black(), {2, 2}, 1);
    loader().deliver(*URL::fromString("https://cdn.example.com/usdt.png"), picture);
    EXPECT_EQ(icon->image(), picture);

    // Text that is no URL hands the loader no address; a style default colour is an address
    // that cannot be fetched. Both leave the view empty.
    for (const char* text : {"not a url", "#FFFFFFFF", ""}) {
        SCOPED_TRACE(text);
        icon->setImage(local);
        setImageUrl(icon, text);
        EXPECT_EQ(icon->image(), nullptr);
        EXPECT_EQ(loader().requests().back().url, URL::fromString(text));
    }
    EXPECT_EQ(loader().requests().size(), 4u);
}

} // namespace

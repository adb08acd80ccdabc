// A person's picture: the photo once it comes, the default avatar while it loads, when it fails
// and without a usable address, and never the person before's late photo.
#include "app/extensions/UIImageViewPersonPhoto.hpp"
#include "app/resources/R.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/web/RemoteImageLoader.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <gtest/gtest.h>

namespace {

const char* const kBob = "https://cdn.example.test/bob.png";

class PersonPhotoTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        loader().interceptRequestsForTesting(true);
        ASSERT_TRUE(RI::avatar()) << "the app's default avatar ships with it";
    }
    static RemoteImageLoader& loader() { return RemoteImageLoader::shared(); }
};

TEST_F(PersonPhotoTest, ThePhotoArrivesOverTheDefaultAvatarAndAFailureKeepsTheAvatar)
{
    auto photo = make<UIImageView>();
    setPersonPhoto(photo, kBob);
    EXPECT_EQ(photo->image(), RI::avatar()) << "while it loads";
    auto bob = UIImage::filled(UIColor::black(), {2, 2}, 1);
    loader().deliver(*URL::fromString(kBob), bob);
    EXPECT_EQ(photo->image(), bob);

    setPersonPhoto(photo, "https://cdn.example.test/gone.png");
    loader().fail(*URL::fromString("https://cdn.example.test/gone.png"));
    EXPECT_EQ(photo->image(), RI::avatar()) << "a photo that never comes";
}

// A reused row handed a person without a photo shows the default avatar at once, and the photo
// of the person before, still on its way, stays away.
TEST_F(PersonPhotoTest, WithoutAUsableAddressTheDefaultAvatarShowsAndALatePhotoStaysAway)
{
    for (const char* address : {"", "not an address", "#FFFFFFFF", "file:///tmp/bob.png"}) {
        SCOPED_TRACE(address);
        auto photo = make<UIImageView>();
        setPersonPhoto(photo, kBob);
        const auto asked = loader().requests().size();
        setPersonPhoto(photo, address);
        EXPECT_EQ(photo->image(), RI::avatar());
        EXPECT_EQ(loader().requests().size(), asked) << "nothing to fetch";
        loader().deliver(*URL::fromString(kBob), UIImage::filled(UIColor::black(), {2, 2}, 1));
        EXPECT_EQ(photo->image(), RI::avatar()) << "Bob's late photo";
        loader().clearMemory();
    }
}

} // namespace

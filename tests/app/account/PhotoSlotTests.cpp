// The photo slot on a screen, with the photo picker stand-in and the server peer: its geometry,
// the pick-and-upload sequence, failed and cancelled picks, a slot released before the answer,
// and imageUrl written from outside.
#include "app/account/kyc/view/KycPhotoView.hpp"
#include "app/resources/Localized.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/net/HTTPClient.hpp"
#include "platform/ui/components/PhotoPreviewSheet.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/base/GalleryPicture.hpp"
#include "tests/app/support/StoreTest.hpp"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr char kUploadPath[] = "/common/upload";

// Tests share one path: showSlot puts a slot on the screen and ties its block to blockRuns, and
// pick carries one tap through to the upload's answer. A test then compares the slot's picture,
// its address and blockRuns with what they were before.
class PhotoSlotTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        signIn(email);
    }

    static void drain() { RunLoop::main().runUntilIdle(); }

    // A slot of that width on the screen on display, counting its block's runs.
    std::shared_ptr<KycPhotoView> showSlot(CGFloat width = 375, const std::string& caption = "Front of the document")
    {
        auto slot = make<KycPhotoView>(caption, templateImage, width);
        // The block captures the test and not the slot. A slot held by its own block would never
        // be freed, and the test that releases a slot early relies on it going away.
        slot->imageUrlChangedBlock = [this] { ++blockRuns; };
        screen->view()->addSubview(slot);
        screen->view()->layoutIfNeeded();
        return slot;
    }
    // Picks the image (or cancels with none) in the picker a tap on the slot opens, and waits
    // for the upload's answer when one is sent.
    void pick(const std::shared_ptr<KycPhotoView>& slot, const std::shared_ptr<UIImage>& image)
    {
        if (image) {
            // The result is set before the tap because the picker takes it when it opens; set
            // afterwards, it would be left for a later pick.
            PhotoPreviewSheet::setNextResultForTesting({image});
        } else {
            PhotoPreviewSheet::setNextCancelForTesting();
        }
        // The count is taken before the tap so that the wait below is for this pick's request. On
        // a second pick one upload is already recorded, and a plain check for any upload would
        // pass at once.
        const std::size_t before = requestsTo(kUploadPath).size();
        synthetic_touches::tap(slot->imageView());
        drain();
        if (image) {
            // A fatal assertion leaves only this helper, so callers wrap pick in
            // ASSERT_NO_FATAL_FAILURE to stop the test as well. The wait needs both halves: the
            // request has reached the server, and the client has nothing left in flight.
            ASSERT_TRUE(waitFor([&] {
                return requestsTo(kUploadPath).size() > before && HTTPClient::shared().requestsInFlight() == 0;
            }));
            drain();
        }
    }
    std::shared_ptr<UIImage> templateImage = UIImage::filled(Color::lightBackground(), {327, 167}, 1);
    // Both photos have the same size, so the tests tell them apart by pointer: an equal image()
    // means the very object that was picked.
    std::shared_ptr<UIImage> photo1 = UIImage::filled(UIColor::red(), {40, 20}, 1);
    std::shared_ptr<UIImage> photo2 = UIImage::filled(UIColor::fromRGB(0x0F4CA7), {40, 20}, 1);
    int blockRuns = 0;
};

TEST_F(PhotoSlotTest, TheSlotSizesItselfForItsWidth)
{
    struct Case {
        CGFloat width;
        CGRect picture;
        CGFloat height;
    };
    // The picture is 48 narrower than the slot and keeps the template's 327 by 167 shape below a
    // top edge of 52. At 375 that gives 327 by 167 and a slot height of 52 + 167 = 219.
    const Case cases[] = {
        {375, {24, 52, 327, 167}, 219},
        {327, {24, 52, 279, 279 * 167.0 / 327}, 52 + 279 * 167.0 / 327}, // 142.49 and 194.49
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        auto slot = showSlot(c.width, "Proof of address: a utility bill or a bank statement of the last three months");
        EXPECT_EQ(slot->frame().size.width, c.width);
        // The height at 327 comes from a division, so it is compared within a tolerance, while
        // widths and origins must match exactly.
        EXPECT_NEAR(slot->frame().size.height, c.height, 1e-9);
        slot->layoutIfNeeded();
        EXPECT_EQ(slot->titleLabel->frame(), (CGRect{24, 18, c.width - 48, 20})) << "one line, however long";
        EXPECT_NEAR(slot->imageView()->frame().height(), c.picture.height(), 1e-9);
        EXPECT_EQ(slot->imageView()->frame().origin, c.picture.origin);
        EXPECT_EQ(slot->imageView()->frame().width(), c.picture.width());
        EXPECT_EQ(slot->imageView()->image(), templateImage);
        EXPECT_EQ(slot->imageView()->contentMode, UIViewContentMode::scaleAspectFill);
        EXPECT_TRUE(slot->imageView()->clipsToBounds());
        slot->removeFromSuperview();
    }
    // Built from a frame alone, the slot creates neither a title nor any other subview.
    auto bare = make<KycPhotoView>(CGRect{0, 0, 10, 10});
    EXPECT_FALSE(bare->titleLabel);
    EXPECT_TRUE(bare->subviews().empty());
}

TEST_F(PhotoSlotTest, EachPickIsUploadedAndShownOnceItHasAnAddress)
{
    auto slot = showSlot();
    ASSERT_NO_FATAL_FAILURE(pick(slot, photo1));
    const auto sent = requestsTo(kUploadPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].queryValue("uploadType"), "USER_IDENTITY");
    ASSERT_EQ(sent[0].files.size(), 1u);
    auto stored = sandbox().uploads(email);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].purpose, "USER_IDENTITY");
    // The slot's address is the server's base address followed by the path the upload was stored
    // under.
    EXPECT_EQ(slot->imageUrl(), server.baseURL() + stored[0].path);
    EXPECT_EQ(blockRuns, 1);
    EXPECT_EQ(slot->imageView()->image(), photo1);
    EXPECT_FALSE(anIndicatorShows());

    ASSERT_NO_FATAL_FAILURE(pick(slot, photo2));
    stored = sandbox().uploads(email);
    ASSERT_EQ(stored.size(), 2u);
    const std::string second = server.baseURL() + stored[1].path;
    EXPECT_EQ(slot->imageUrl(), second);
    EXPECT_EQ(blockRuns, 2);
    EXPECT_EQ(slot->imageView()->image(), photo2);

    // A failed upload keeps the picture and the address it has, and runs no block.
    for (const Answer& failure : {Answer::envelope(500, "Storage full"), Answer::envelope(200, "success", "[]"),
                                  Answer::dropped()}) {
        // Three kinds of failure are tried: an error code, a success whose list of addresses is
        // empty, and a connection that is dropped. The pick offers photo1 while photo2 is showing,
        // so a picture replaced too early would be noticed.
        server.script("POST", kUploadPath, failure);
        ASSERT_NO_FATAL_FAILURE(pick(slot, photo1));
        EXPECT_EQ(slot->imageUrl(), second);
        EXPECT_EQ(blockRuns, 2);
        EXPECT_EQ(slot->imageView()->image(), photo2);
        EXPECT_FALSE(anIndicatorShows());
    }
    // Two successful picks and three failed ones make five requests, so the failed ones did reach
    // the server and were not repeated.
    EXPECT_EQ(requestsTo(kUploadPath).size(), 5u);
}

TEST_F(PhotoSlotTest, NoPickNoScreenNoUpload)
{
    auto slot = showSlot();
    // Activities are compared with this earlier count, not with zero, so others already present do
    // not matter.
    const std::size_t indicators = ToastCenter::shared().activities().size();
    ASSERT_NO_FATAL_FAILURE(pick(slot, nullptr)); // cancelled
    PhotoPreviewSheet::setNextResultForTesting({}); // confirmed without an image
    synthetic_touches::tap(slot->imageView());
    drain();
    EXPECT_EQ(ToastCenter::shared().activities().size(), indicators) << "no indicator";

    // No screen on display (the key window has none): no picker.
    auto bare = make<UIWindow>();
    // Adding the slot to this window takes it off the screen's view, and the window has no view
    // controller for a picker to be shown from.
    bare->addSubview(slot);
    bare->makeKeyAndVisible();
    drain();
    bare->layoutIfNeeded();
    synthetic_touches::tap(slot->imageView());
    drain();
    // The fixture's own window becomes key again. The checks below then cover all three attempts
    // together.
    window->makeKeyAndVisible();
    EXPECT_TRUE(requestsTo(kUploadPath).empty());
    EXPECT_EQ(blockRuns, 0);
    EXPECT_EQ(slot->imageView()->image(), templateImage);
}

TEST_F(PhotoSlotTest, ASlotReleasedBeforeTheAnswerOnlyLosesItsIndicator)
{
    auto slot = showSlot();
    // The held answer keeps the upload open until releaseHeld, which leaves time to drop the slot
    // in between.
    server.script("POST", kUploadPath, Answer::envelope(200, "success", R"(["http://127.0.0.1/files/a.jpg"])").held());
    PhotoPreviewSheet::setNextResultForTesting({photo1});
    synthetic_touches::tap(slot->imageView());
    drain();
    ASSERT_TRUE(waitFor([this] { return requestsTo(kUploadPath).size() == 1; }));
    EXPECT_TRUE(anIndicatorShows());
    std::weak_ptr<KycPhotoView> gone = slot;
    slot->removeFromSuperview();
    // This was the test's last strong reference. If the pending upload held the slot strongly, the
    // weak pointer below would still lock.
    slot.reset();
    drain();
    EXPECT_FALSE(gone.lock());
    server.releaseHeld();
    ASSERT_TRUE(waitForAnswers(kUploadPath, 1));
    drain();
    EXPECT_FALSE(anIndicatorShows());
    EXPECT_EQ(blockRuns, 0);
}

TEST_F(PhotoSlotTest, WritingImageUrlAlwaysRunsTheBlock)
{
    auto slot = showSlot();
    slot->setImageUrl("http://127.0.0.1/files/a.jpg");
    // The same address is written twice and the block still runs twice, so the setter does not
    // skip equal values.
    slot->setImageUrl("http://127.0.0.1/files/a.jpg");
    EXPECT_EQ(blockRuns, 2);
    EXPECT_EQ(slot->imageView()->image(), templateImage) << "the picture is the slot's own business";
}

TEST_F(PhotoSlotTest, GalleryOfThePhotoSlot)
{
    setBundle(make<Bundle>(std::filesystem::path(VORLIX_SOURCE_DIR) / "app" / "Resources"));
    for (const char* language : {"en", "zh-Hans"}) {
        Localized::manager().setLanguage(language);
        // The identity form's slot at the full width with its template, and the card
        // application's at 327 with a picked picture.
        auto wide = make<KycPhotoView>(RS::kyc_Front_Side(), UIImage::named("icon_kyc_identity_front"), 375);
        // Titles are read when the slots are built, so each language needs a new pair after
        // setLanguage.
        auto narrow = make<KycPhotoView>(RS::kyc_Back_Side(), UIImage::named("icon_kyc_identity_back"), 327);
        screen->view()->addSubview(wide);
        screen->view()->addSubview(narrow);
        wide->setFrame({0, 100, wide->frame().width(), wide->frame().height()});
        // The wide slot ends at 100 + 219 = 319, so this one at 340 is not covered and the tap in
        // pick lands on it.
        narrow->setFrame({24, 340, narrow->frame().width(), narrow->frame().height()});
        ASSERT_NO_FATAL_FAILURE(pick(narrow, UIImage::filled(UIColor::fromRGB(0x0F4CA7), {300, 200}, 1)));
        galleryPicture(*window, home(), std::string("photo-slot-") + language);
        wide->removeFromSuperview();
        narrow->removeFromSuperview();
    }
}

} // namespace

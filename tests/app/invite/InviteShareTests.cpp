// The invite poster page and its invitation card: layout, the picture saved to the photo library
// (decoded back to the invitation link) and the share sheet's items.
#include "app/base/view/TitleValueLabelView.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/invite/share/InviteShareCodeView.hpp"
#include "app/invite/share/InviteShareViewController.hpp"
#include "platform/device/PHPhotoLibrary.hpp"
#include "platform/device/UIActivityViewController.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/graphics/testing/QRCodeFixtures.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/support/PosterPageTest.hpp"
#include "tests/app/support/ToastTexts.hpp"

#include <string>
#include <vector>

namespace {

// Opens the poster page with a sample invitation by default; passing no model gives a page without
// the card. The model has to be chosen on opening, since it decides whether the card is built.
class InviteShareTest : public PosterPageTest {
protected:
    std::shared_ptr<InviteShareViewController> open(std::optional<InviterModel> model = invitation())
    {
        return PosterPageTest::open<InviteShareViewController>(std::move(model));
    }
    // Taps Save and waits until the result's toast is out.
    void save(const InviteShareViewController& poster)
    {
        // The number of toasts is taken before the tap, so the wait sees only the new one. That
        // works for repeated saves and for failed ones, which also show a toast.
        const std::size_t before = toastTexts().size();
        synthetic_touches::tap(poster.saveButton());
        ASSERT_TRUE(waitFor([&] { return toastTexts().size() == before + 1; }));
    }
};

// The poster is 375 - 2 x 24 = 327 wide on this phone, and the card fills that width.
TEST_F(InviteShareTest, TheCardSpansThePostersBottomEdgeOnEveryWidth)
{
    auto poster = open();
    EXPECT_EQ(poster->postImageView()->frame().size, (CGSize{327, 470}));
    ASSERT_NE(poster->codeView(), nullptr);
    // The card's height of 125 is taken from the poster's bottom, so its y is 470 - 125 = 345.
    EXPECT_EQ(poster->codeView()->frame(), (CGRect{0, 470 - 125, 327, 125}));
    // Two buttons of 151.5 take 303 of the poster's 327, leaving 24 between them.
    EXPECT_EQ(poster->saveButton()->frame().size, (CGSize{151.5, 80}));
    EXPECT_EQ(poster->shareButton()->frame().size, (CGSize{151.5, 80}));
    EXPECT_EQ(poster->shareButton()->frame().maxX(), 375 - 24);
    for (const auto& button : {poster->saveButton(), poster->shareButton()}) {
        EXPECT_GE(button->titleLabel()->frame().minY(), button->imageView()->frame().maxY()) << "title below image";
        EXPECT_NEAR(button->titleLabel()->frame().midX(), button->imageView()->frame().midX(), 1);
    }

    EXPECT_EQ(open(std::nullopt)->codeView(), nullptr) << "no record, no card";
}

// Only the device differs from the base fixture, so the same helpers serve the narrower screen.
class InviteShareOnASmallPhoneTest : public InviteShareTest {
protected:
    DeviceProfile device() const override { return DeviceProfile::smallPhone(); }
};

TEST_F(InviteShareOnASmallPhoneTest, TheCardKeepsItsProportions)
{
    auto card = make<InviteShareCodeView>(invitation());
    EXPECT_EQ(card->frame().origin, (CGPoint{0, 0}));
    EXPECT_EQ(card->frame().width(), 272);
    // The card scales with its width: 125 x 272 / 327 is about 103.98.
    EXPECT_NEAR(card->frame().height(), 103.98, 0.005);
}

TEST_F(InviteShareTest, TheCardNamesTheCodeAndTheAppOrItsStandIn)
{
    struct Case {
        std::optional<std::string> bundleName;
        const char* shown;
    };
    for (const Case& c : {Case{"Vorlix", "Vorlix"}, Case{std::nullopt, "ZIMBROOK"}}) {
        // The bundle value is set or removed before the page opens, because the card's text is
        // read right afterwards. Passing no value removes the entry left by the previous pass.
        bundle()->setInfoValue("CFBundleDisplayName",
                               c.bundleName ? std::optional<PlistValue>(PlistValue(*c.bundleName)) : std::nullopt);
        auto poster = open();
        EXPECT_EQ(poster->codeView()->titleView()->topLabel()->text(), "AB12CD");
        EXPECT_EQ(poster->codeView()->titleView()->bottomLabel()->text(), std::string("Scan code to join ") + c.shown);

        synthetic_touches::tap(poster->shareButton());
        drain();
        auto sheet = std::dynamic_pointer_cast<UIActivityViewController>(poster->presentedViewController());
        ASSERT_NE(sheet, nullptr) << "presented on the poster page";
        // The order is fixed: the name first, then the picture. `std::get` throws if an item holds
        // another type.
        const auto& items = sheet->activityItems();
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(std::get<std::string>(items[0]), c.shown);
        const auto& picture = std::get<std::shared_ptr<UIImage>>(items[1]);
        EXPECT_EQ(picture->size(), (CGSize{327, 470})) << "the poster alone";
        // Decoding the shared picture proves that the code is drawn legibly and holds the
        // invitation's address, which a check of its size would not show.
        EXPECT_EQ(qr_fixtures::decodedTexts(*picture), std::vector<std::string>{invitation().inviteAddress});
        // The sheet is closed before the next pass opens a new page.
        sheet->cancelForTesting();
        drain();
    }
}

TEST_F(InviteShareTest, SaveWritesThePosterAtTheScreensScaleEachTime)
{
    auto poster = open();
    save(*poster);
    ASSERT_EQ(PHPhotoLibrary::savedPhotos().size(), 1u);
    EXPECT_EQ(toastTexts(), std::vector<std::string>{"Successful"});
    auto saved = UIImage::fromFile(PHPhotoLibrary::savedPhotos().front());
    ASSERT_NE(saved, nullptr);
    // The saved file is drawn at three pixels to a point, so 327 by 470 becomes 981 by 1410
    // pixels.
    EXPECT_EQ(saved->pixelWidth(), 327 * 3);
    EXPECT_EQ(saved->pixelHeight(), 470 * 3);
    EXPECT_EQ(qr_fixtures::decodedTexts(*saved), std::vector<std::string>{invitation().inviteAddress});

    save(*poster);
    EXPECT_EQ(PHPhotoLibrary::savedPhotos().size(), 2u) << "saving twice saves two pictures";

    // Only the next change fails. The library's own message must reach the toast, and the count
    // stays at the two pictures saved before.
    PHPhotoLibrary::failNextChangeForTesting(
        NSError{PHPhotosErrorDomain, PHPhotosErrorAccessUserDenied, "Access to the library was denied."});
    save(*poster);
    EXPECT_EQ(toastTexts().back(), "Access to the library was denied.");
    EXPECT_EQ(PHPhotoLibrary::savedPhotos().size(), 2u);
}

// With no invitation there is no card, so the picture is saved all the same but no code can be
// decoded from it.
TEST_F(InviteShareTest, TheBarePosterIsStillSavedAndTheBackButtonPops)
{
    auto poster = open(std::nullopt);
    save(*poster);
    ASSERT_EQ(PHPhotoLibrary::savedPhotos().size(), 1u);
    EXPECT_TRUE(qr_fixtures::decodedTexts(*UIImage::fromFile(PHPhotoLibrary::savedPhotos().front())).empty());

    synthetic_touches::tap(poster->backButton());
    drain();
    EXPECT_EQ(navigation->topViewController(), root);
}

} // namespace

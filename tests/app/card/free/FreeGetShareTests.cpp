// The free-card poster page: where the poster, its invitation card and the buttons sit, and what
// saving and sharing hand on (the picture read back, its QR code decoded to the invitation link).
#include "app/card/free/FreeGetShareViewController.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/invite/share/InviteShareCodeView.hpp"
#include "app/resources/R.hpp"
#include "platform/device/PHPhotoLibrary.hpp"
#include "platform/device/UIActivityViewController.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/graphics/testing/QRCodeFixtures.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/support/PosterPageTest.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Opens the poster page through the base fixture, works it by taps, and checks what the user would
// get from it. posterView() finds the poster by its picture, while save() and share() tap a
// button, wait, and hand back the toast or the sheet's items. Saved photos and toasts pile up over
// a test, so results are read as a growing count or as the latest entry. The three tests take the
// layout, then the picture with its invitation, then the page without one.
class FreeGetShareTest : public PosterPageTest {
protected:
    // Passing std::nullopt opens the page without an invitation. The base's open template is
    // called by its qualified name because this function hides it inside the class.
    std::shared_ptr<FreeGetShareViewController> open(std::optional<InviterModel> model = invitation())
    {
        return PosterPageTest::open<FreeGetShareViewController>(std::move(model));
    }
    static std::shared_ptr<UIImageView> posterView(UIViewController& page)
    {
        return find<UIImageView>(page.view(), [](const UIImageView& view) { return view.image() == RI::icon_card_free_poster(); });
    }
    // Taps "Save to album" and waits for the result's toast; its text, and whether the poster
    // page showed it.
    std::pair<std::string, bool> save(UIViewController& page)
    {
        // Counted before the tap: in a test that saves twice, the second call waits for one more
        // toast and so cannot take the first save's toast for its own.
        const std::size_t before = ToastCenter::shared().toasts().size();
        synthetic_touches::tap(findButton(page.view(), "Save to album"));
        EXPECT_TRUE(waitFor([&] { return ToastCenter::shared().toasts().size() == before + 1; }));
        const ToastRecord toast = ToastCenter::shared().toasts().back();
        // The record holds its view weakly, so a toast whose view is gone gives false here.
        return {toast.text, toast.view.lock() == page.view()};
    }
    // Taps "Share poster" and returns the sheet's items, then closes the sheet.
    std::vector<UIActivityItem> share(UIViewController& page)
    {
        synthetic_touches::tap(findButton(page.view(), "Share poster"));
        drain();
        auto sheet = std::dynamic_pointer_cast<UIActivityViewController>(page.presentedViewController());
        EXPECT_NE(sheet, nullptr) << "presented on the poster page";
        // EXPECT_NE does not end the function, and ASSERT_NE cannot be used where a value is
        // returned; without this return the next line would go through a null pointer.
        if (!sheet) {
            return {};
        }
        auto items = sheet->activityItems();
        sheet->cancelForTesting();
        drain();
        return items;
    }
};

TEST_F(FreeGetShareTest, ThePosterItsCardAndTheButtonsSitWhereTheyShould)
{
    auto page = open();
    auto poster = posterView(*page);
    ASSERT_NE(poster, nullptr);
    // With 24 points on either side, 24 + 327 + 24 makes the width 375.
    EXPECT_EQ(poster->frame(), (CGRect{24, statusBarHeight() + 68, 327, 470}));
    auto card = find<InviteShareCodeView>(poster);
    ASSERT_NE(card, nullptr);
    // In the poster's own coordinates: the card starts at 345 and ends at 470, flush with the
    // poster's lower edge.
    EXPECT_EQ(card->frame(), (CGRect{0, 470 - 125, 327, 125}));
    EXPECT_NE(findLabel(card, "AB12CD"), nullptr);

    auto save = findButton(page->view(), "Save to album");
    auto share = findButton(page->view(), "Share poster");
    // Worked out upwards from a height of 812: the bottom inset, a margin of 30, then the button's
    // own 80.
    const CGFloat top = 812 - 30 - bottomSafeAreaHeight() - 80;
    EXPECT_EQ(save->frame(), (CGRect{24, top, 151.5, 80}));
    // Together the buttons span the poster's width: 151.5 + 24 + 151.5 = 327.
    EXPECT_EQ(share->frame(), (CGRect{24 + 151.5 + 24, top, 151.5, 80})) << "24 apart";
    EXPECT_TRUE(page->navigationController()->isNavigationBarHidden());
}

TEST_F(FreeGetShareTest, SavingAndSharingHandOnThePosterWithItsScannableCard)
{
    bundle()->setInfoValue("CFBundleDisplayName", PlistValue("Vorlix"));
    auto page = open();
    EXPECT_EQ(save(*page), std::make_pair(std::string("Successful"), true));
    ASSERT_EQ(PHPhotoLibrary::savedPhotos().size(), 1u);
    auto saved = UIImage::fromFile(PHPhotoLibrary::savedPhotos().front());
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->pixelWidth(), 327 * 3) << "the poster alone, at the screen's scale";
    EXPECT_EQ(saved->pixelHeight(), 470 * 3);
    // A whole-list comparison: a picture with no readable code fails, and so does one with a
    // second code.
    EXPECT_EQ(qr_fixtures::decodedTexts(*saved), std::vector<std::string>{invitation().inviteAddress});

    PHPhotoLibrary::failNextChangeForTesting(
        NSError{PHPhotosErrorDomain, PHPhotosErrorAccessUserDenied, "Access to the library was denied."});
    // The error's own text reaches the user, and the count below stays at the one photo saved
    // before.
    EXPECT_EQ(save(*page).first, "Access to the library was denied.");
    EXPECT_EQ(PHPhotoLibrary::savedPhotos().size(), 1u);

    const auto items = share(*page);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(std::get<std::string>(items[0]), "Vorlix");
    const auto& picture = std::get<std::shared_ptr<UIImage>>(items[1]);
    // Measured in points here, where the saved file above was measured in pixels: 327 by 470
    // against 981 by 1410.
    EXPECT_EQ(picture->size(), (CGSize{327, 470}));
    EXPECT_EQ(qr_fixtures::decodedTexts(*picture), std::vector<std::string>{invitation().inviteAddress});
}

TEST_F(FreeGetShareTest, TheBarePosterIsStillSavedAndSharedAndTheBackButtonPops)
{
    // Without a display name the first shared item is expected to be the fixed text "ZIMBROOK".
    bundle()->setInfoValue("CFBundleDisplayName", std::nullopt);
    auto page = open(std::nullopt);
    EXPECT_EQ(find<InviteShareCodeView>(page->view()), nullptr);
    EXPECT_EQ(save(*page).first, "Successful");
    ASSERT_EQ(PHPhotoLibrary::savedPhotos().size(), 1u);
    // The code belongs to the invitation card, so the bare poster must decode to nothing.
    EXPECT_TRUE(qr_fixtures::decodedTexts(*UIImage::fromFile(PHPhotoLibrary::savedPhotos().front())).empty());
    const auto items = share(*page);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(std::get<std::string>(items[0]), "ZIMBROOK");

    // The back button is looked up by its picture instead of by a title.
    synthetic_touches::tap(find<UIButton>(page->view(), [](const UIButton& button) {
        return button.currentImage() == RI::icon_back_alpha();
    }));
    drain();
    EXPECT_EQ(navigation->topViewController(), root);
}

} // namespace

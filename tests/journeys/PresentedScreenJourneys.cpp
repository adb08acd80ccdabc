// Every kind of screen the app presents over a page, shown as the app shows it: each draws
// something a person sees over the page and can be left as a person leaves it, with the desktop's
// Escape (the runner's back) where its backdrop closes it, else with its own button.
#include "app/base/cell/BaseTextCell.hpp"
#include "app/base/cell/ClassLevel.hpp"
#include "app/base/model/BaseCellModels.hpp"
#include "app/extensions/CommonAlert.hpp"
#include "app/extensions/CommonAlertActionModel.hpp"
#include "app/extensions/CommonHandOff.hpp"
#include "app/extensions/CommonNavigation.hpp"
#include "app/extensions/CommonPhotos.hpp"
#include "app/popup/AlertActionPopupView.hpp"
#include "app/popup/TextSheetPopupView.hpp"
#include "app/tools/PickerViewViewController.hpp"
#include "platform/device/MFMailComposeViewController.hpp"
#include "platform/graphics/ImageRenderer.hpp"
#include "platform/ui/controllers/UIAlertAction.hpp"
#include "platform/ui/controllers/UIAlertController.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/journeys/AppJourney.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <any>
#include <functional>
#include <string>

namespace {

// The helpers are static, so the table's rows can call window() and poster() from lambdas that
// capture nothing.
class PresentedScreenJourney : public AppJourney {
protected:
    static std::shared_ptr<UIWindow> window() { return UIApplication::shared().keyWindow(); }

    // The screen in front of all others.
    static std::shared_ptr<UIViewController> frontScreen()
    {
        // Follows the chain of presentations from the root: if the root presents A and A presents
        // B, the answer is B. With nothing presented it is the root itself, and without a root it
        // is null.
        auto top = window()->rootViewController();
        while (top && top->presentedViewController()) {
            top = top->presentedViewController();
        }
        return top;
    }

    // The share of the window's pixels (drawn at scale 1) that differ between two pictures.
    static double changedShare(const UIImage& before, const UIImage& after)
    {
        const auto a = before.pixels();
        const auto b = after.pixels();
        // Pictures of unequal size, or with no pixels, count as wholly changed. Returning here
        // also keeps the loop inside b and the division below away from zero.
        if (a.size() != b.size() || a.empty()) {
            return 1;
        }
        std::size_t changed = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            // A pixel counts as one however slightly it differs: 50 differing pixels of 1000 give
            // 0.05.
            changed += a[i] != b[i];
        }
        return static_cast<double>(changed) / static_cast<double>(a.size());
    }

    static std::shared_ptr<UIImage> poster() { return UIImage::filled(UIColor::fromRGB(0x336699), {120, 160}, 1); }
};

TEST_F(PresentedScreenJourney, EachPresentedScreenDrawsOverThePageAndCanBeLeft)
{
    // The launch has to settle first, or the first row would take its page and its "before"
    // picture from a screen still changing.
    ASSERT_TRUE(journey->waitUntilIdle());
    MFMailComposeViewController::setCanSendMailForTesting(true); // else the app toasts instead
    const auto back = [this] { return journey->back(); };
    // The text is copied into the returned step, because that step runs in the loop, long after
    // this call has ended.
    const auto tap = [this](std::string text) { return [this, text] { return journey->tap(text); }; };
    // One row of the table. The name also labels the failure trace and the snapshot; an empty
    // shows skips the text check; leave must bring the page back, since the next row starts from
    // there.
    struct Presented {
        const char* name;
        std::function<void()> present; // as the app presents it
        std::string shows;             // a text of it a person sees
        std::function<StepResult()> leave;
    };
    // Building the table presents nothing: each lambda runs only when the loop reaches its row.
    const Presented presented[] = {
        {"an alert", [] { Common::showAlert("Update", "A new version is out", {CommonAlertActionModel::confirm()}); },
         "A new version is out", tap("Confirm")},
        {"a date sheet", [] { Common::showDatePicker("Date of birth", UIDatePickerMode::date); }, "Date of birth",
         tap("Confirm")},
        {"a column sheet", [] { Common::showPickerView("Region", PickerViewViewController::Values{{"France", "Spain"}}); }, "Region", tap("Confirm")},
        // The identity and address forms' regions and a card's cancellation reasons.
        {"a choice sheet",
         [] {
             // The sheet is built by hand and presented from the current controller. "Lost" is the
             // text looked for, and the sheet is left by back, without choosing an action.
             auto sheet = make<UIAlertController>("Reason", std::nullopt, UIAlertControllerStyle::actionSheet);
             sheet->addAction(make<UIAlertAction>("Lost", UIAlertActionStyle::default_));
             sheet->addAction(make<UIAlertAction>("Cancel", UIAlertActionStyle::cancel));
             Common::currentViewController()->present(sheet, true);
         },
         "Lost", back},
        {"a popup",
         [] {
             make<AlertActionPopupView>(std::nullopt, NSAttributedString("Lock the card?", AlertActionPopupView::attributes()),
                                        std::vector<AlertActionModel>{{.title = "OK"}})
                 ->showPopup();
         },
         "Lock the card?", back},
        {"a bottom sheet",
         [] {
             make<TextSheetPopupView>("Settings", std::vector<AnyCellModel>{BaseCellModel{
                                                      .title = "Language", .cellId = cellID<BaseTextCell>()}})
                 ->showPopup(BasePopupView::Style::actionSheet);
         },
         "Language", back},
        {"the share sheet", [] { Common::systemshare({std::string("Join me"), poster()}); }, "Join me", back},
        {"the mail composer", [] { Common::sendEmail("support@example.com"); }, "To: support@example.com",
         tap("Cancel")},
        {"the photo picker", [] { Common::showImagePicker(nullptr, 1, nullptr); }, "Cancel", tap("Cancel")},
        {"the photo browser", [] { Common::showPhotoBrowser({std::any(poster())}, 0); }, "",
         [this] {
             // This row has no text to look for or to tap, so the touch goes to the middle of the
             // window: (200, 400) in one of 400 by 800.
             return journey->act("tap the picture", [] {
                 const CGRect bounds = window()->bounds();
                 synthetic_touches::tapAt(window(), {bounds.midX(), bounds.midY()});
                 return StepResult::done();
             });
         }},
    };
    for (const auto& screen : presented) {
        SCOPED_TRACE(screen.name);
        // Page and picture are both taken before presenting, anew for each row, as the reference
        // for the checks below.
        const auto page = frontScreen();
        const auto before = graphics::renderView(*window(), 1);
        screen.present();
        ASSERT_TRUE(journey->waitUntilIdle());
        // Stops the test if nothing came up, as the leaving step would then act on the page
        // itself.
        ASSERT_NE(frontScreen(), page) << "presented";
        if (!screen.shows.empty()) {
            EXPECT_TRUE(journey->shows(screen.shows)) << journey->describe();
        }
        // The share must exceed 0.05, so a screen that is presented but draws next to nothing
        // fails even when its text is found.
        EXPECT_GT(changedShare(*before, *graphics::renderView(*window(), 1)), 0.05) << "drawn over the page";
        ASSERT_TRUE(journey->snapshot(screen.name));
        ASSERT_TRUE(screen.leave()) << journey->describe();
        // Compares the controller objects: the very same page must be in front again, not merely
        // one that looks like it.
        EXPECT_EQ(frontScreen(), page) << "left";
    }
}

} // namespace

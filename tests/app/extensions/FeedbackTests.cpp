// Toasts, loading indicators, badges, the activity overlay and the page-load wrappers.
#include "app/extensions/CommonPageLoad.hpp"
#include "app/extensions/CommonWindowToast.hpp"
#include "app/extensions/UIViewActivityIndicator.hpp"
#include "app/extensions/UIViewBadge.hpp"
#include "app/extensions/UIViewLoading.hpp"
#include "app/extensions/UIViewToast.hpp"
#include "app/tools/PageLoadView.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/controls/UIActivityIndicatorView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "tests/app/support/ScreenTest.hpp"

namespace {

using Lines = std::vector<std::string>;

// The helpers read what the shared toast centre has recorded, so the tests can tell on which view
// something was shown without looking at pixels.
class FeedbackTest : public ScreenTest {
protected:
    // The records of toasts shown on `view`, texts in order.
    static Lines toastsOn(const std::shared_ptr<UIView>& view)
    {
        Lines texts;
        for (const auto& toast : ToastCenter::shared().toasts()) {
            // A toast refers to its view weakly. One whose view is gone locks to null, so it
            // cannot match as long as the view passed in is not null itself.
            if (toast.view.lock() == view) {
                texts.push_back(toast.text);
            }
        }
        return texts;
    }
    static bool activityOn(const std::shared_ptr<UIView>& view)
    {
        return ToastCenter::shared().toastActivityView(*view) != nullptr;
    }
    // A view of 100 x 40 on the root screen, laid out.
    std::shared_ptr<UIView> placedView()
    {
        // The root view owns the new one, and the test gets a second reference. The size of 100 by
        // 40 is what the badge frames further down are worked out from.
        auto view = make<UIView>(CGRect{20, 100, 100, 40});
        root->view()->addSubview(view);
        return view;
    }
};

// With the root screen and the window released there is nothing to show on. Each wrapper has to
// return quietly, the hiding ones too, and leave no record behind.
TEST_F(FeedbackTest, WithoutAKeyWindowNothingIsShown)
{
    root.reset();
    window.reset();
    Common::showToast("Saved");
    Common::makeToastInWindow("Saved");
    Common::showLoading();
    Common::makeToastActivityInWindow();
    Common::hideLoading();
    Common::hideToastActivityInWindow();
    Common::s_show();
    Common::s_dismiss(nullptr, "401");
    EXPECT_TRUE(ToastCenter::shared().toasts().empty());
    EXPECT_TRUE(ToastCenter::shared().activities().empty());
}

// For a window only a missing text is dropped, and an empty one is still a toast. For a view both
// are dropped.
TEST_F(FeedbackTest, WindowToastsPassEmptyTextOnViewToastsDropIt)
{
    Common::showToast("");
    Common::showToast(std::nullopt); // nothing to show
    Common::showToast("Saved");
    Common::makeToastInWindow("");
    Common::makeToastInWindow(" ");
    EXPECT_EQ(toastsOn(window), (Lines{"", "Saved", " "}));

    auto view = placedView();
    showToast(view, "");
    showToast(view, std::nullopt);
    showToast(view, "Done");
    EXPECT_EQ(toastsOn(view), Lines{"Done"});
}

// The window and a view inside it each have their own indicator. Both orders are tried: hiding the
// window's leaves the view's, then hiding the view's leaves the window's.
TEST_F(FeedbackTest, WindowAndViewIndicatorsNeverHideEachOther)
{
    auto view = placedView();
    Common::showLoading();
    showLoading(view);
    Common::hideLoading();
    EXPECT_FALSE(activityOn(window));
    EXPECT_TRUE(activityOn(view));

    Common::makeToastActivityInWindow();
    hideLoading(view);
    EXPECT_TRUE(activityOn(window));
    EXPECT_FALSE(activityOn(view));
    Common::hideToastActivityInWindow();
    EXPECT_FALSE(activityOn(window));
}

TEST_F(FeedbackTest, OneBadgeCentredOnTheTopRightCorner)
{
    auto view = placedView();
    auto first = showBadge(*view);
    // Hiding keeps the badge in place but invisible. It is the next call to show one that removes
    // it and puts a new badge on top.
    hideBadge(*view);
    EXPECT_TRUE(first->isHidden());
    auto dot = showBadge(*view);
    // The badge gets its frame in the layout pass, so this has to run before frames are compared.
    view->layoutIfNeeded();
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_EQ(badge(*view), dot);
    EXPECT_EQ(view->subviews().back(), dot);
    // The top right corner is at (100, 0). Centring a dot of 8 points on it puts its origin 4 to
    // the left and 4 above.
    EXPECT_EQ(dot->frame(), (CGRect{96, -4, 8, 8}));
    EXPECT_EQ(dot->backgroundColor(), Color::systemRed());
    EXPECT_DOUBLE_EQ(dot->layer()->cornerRadius, 4);
    EXPECT_TRUE(dot->clipsToBounds());

    auto moved = showBadge(*view, {.color = Color::theme(), .size = 10, .offset = {-2, 3}});
    view->layoutIfNeeded();
    // The offset moves the centre to (98, 3), and half of the size 10 is taken off: 98 - 5 is 93
    // and 3 - 5 is -2.
    EXPECT_EQ(moved->frame(), (CGRect{93, -2, 10, 10}));
    EXPECT_EQ(moved->backgroundColor(), Color::theme());
    int badges = 0;
    for (const auto& sub : view->subviews()) {
        // Counts both the old and the new badge, so a total of 1 means that the old one has left
        // the view.
        badges += sub == moved || sub == dot;
    }
    EXPECT_EQ(badges, 1);
}

TEST_F(FeedbackTest, OneActivityOverlayCoveringTheView)
{
    auto view = placedView();
    hideLoadingIndicator(*view); // none: nothing
    auto first = showLoadingIndicator(*view);
    // A second call replaces the overlay: the first indicator is stopped and detached, not left
    // spinning beneath the new one.
    auto indicator = showLoadingIndicator(*view, Color::theme());
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_FALSE(first->isAnimating());
    // Ends the test unless there is exactly one subview, as the next line takes the first without
    // looking.
    ASSERT_EQ(view->subviews().size(), 1u);
    // The colour sits on a cover of the view's full size and the indicator inside it, so removing
    // the cover takes both away.
    auto cover = view->subviews().front();
    EXPECT_EQ(cover->frame(), view->bounds());
    EXPECT_EQ(cover->backgroundColor(), Color::theme());
    EXPECT_EQ(indicator->superview(), cover);
    EXPECT_EQ(indicator->frame(), cover->bounds());
    EXPECT_TRUE(indicator->isAnimating());
    EXPECT_EQ(activityIndicator(*view), indicator);

    hideLoadingIndicator(*view);
    EXPECT_TRUE(view->subviews().empty());
    EXPECT_FALSE(indicator->isAnimating());
    EXPECT_EQ(activityIndicator(*view), nullptr);
}

TEST_F(FeedbackTest, PageLoadWrappersUseTheScreenOnDisplayAndReadTheCode)
{
    const auto& screenView = root->view();
    Common::s_show();
    // Shown twice on purpose: the second call must not stack another cover on the first.
    Common::s_show();
    // Runs the work still waiting, so that the cover is in place before it is looked for.
    drain();
    auto cover = pageLoadView(*screenView);
    ASSERT_NE(cover, nullptr);
    int covers = 0;
    for (const auto& sub : screenView->subviews()) {
        covers += std::dynamic_pointer_cast<PageLoadView>(sub) != nullptr;
    }
    EXPECT_EQ(covers, 1);
    EXPECT_EQ(cover->frame(), screenView->bounds());
    EXPECT_EQ(findLabel(cover, "Loading..."), nullptr); // the loading state shows no text

    struct Case {
        std::optional<std::string> code;
        bool netError;
    };
    // A code that begins with 200, or no code at all, removes the cover. Any other text turns it
    // into the network error, even one that is not a number.
    const Case cases[] = {{"200", false}, {std::nullopt, false}, {"401", true}, {"abc", true}, {"200 OK", false}};
    for (const auto& c : cases) {
        // Each round starts with a loading cover, so a result left by the round before cannot pass
        // for this one's.
        Common::s_show();
        Common::s_dismiss(nullptr, c.code);
        drain();
        auto shown = pageLoadView(*screenView);
        EXPECT_EQ(shown != nullptr, c.netError) << c.code.value_or("none");
        if (shown) {
            EXPECT_NE(findLabel(shown, "Network error"), nullptr);
            EXPECT_EQ(shown->superview(), screenView);
        }
    }

    // A given view rather than the screen's.
    auto view = placedView();
    Common::s_show(view, PageLoadConfig::empty(), Color::theme());
    drain();
    ASSERT_NE(pageLoadView(*view), nullptr);
    EXPECT_EQ(pageLoadView(*view)->backgroundColor(), Color::theme());
    EXPECT_NE(findLabel(pageLoadView(*view), "There is no data"), nullptr);
    // Without a code this counts as success. The cover is gone as soon as the call returns, with
    // no waiting work to run first.
    Common::s_dismiss(view);
    EXPECT_EQ(pageLoadView(*view), nullptr);
    EXPECT_TRUE(view->subviews().empty());
}

} // namespace

// The result page: its values before and after loading, its layout on both phone profiles, the
// inserted view, and leaving it only by its Confirm button.
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/base/controller/BaseViewController.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/resources/R.hpp"
#include "app/tools/ResultViewController.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <gtest/gtest.h>

namespace {

// Adds nothing to its base. It exists so that the fixture has a concrete delegate whose window it
// can set.
class ResultWindowDelegate : public UIApplicationDelegate {};

class ResultPageTest : public ScreenTest {
protected:
    // The bottom safe area is the application delegate's window's: give it the test's.
    void SetUp() override
    {
        // The base set-up goes first because the fixture's window is read straight after it.
        ScreenTest::SetUp();
        delegate_->window = window;
        UIApplication::shared().setDelegate(delegate_);
    }
    void TearDown() override
    {
        // The delegate is unset before the base tears down, so the application is not left with a
        // delegate that still points at this test's window.
        UIApplication::shared().setDelegate(nullptr);
        ScreenTest::TearDown();
    }

    // A stack of one plain screen in the window, then the page pushed on it; settled.
    std::shared_ptr<BaseNavigationViewController> pushPage(const std::shared_ptr<ResultViewController>& page)
    {
        // The plain screen sits at the bottom of the stack so that Confirm has something to pop
        // back to. Each change is drained before the next, and the final layout pass makes the
        // frames ready to read.
        auto stack = make<BaseNavigationViewController>(home);
        window->setRootViewController(stack);
        drain();
        stack->pushViewController(page, true);
        drain();
        window->layoutIfNeeded();
        return stack;
    }

    static std::shared_ptr<UIView> box(CGSize size)
    {
        auto view = make<UIView>();
        // The size is a constraint, not a frame, so the page's own constraints are free to place
        // the view. Inside the lambda, make is the constraint maker and hides the make<T>()
        // factory used above.
        view->snp().makeConstraints([&](ConstraintMaker& make) { make.size().equalTo(size); });
        return view;
    }

    // The page's whole story: pushed, laid out, the swipe refused, Confirm pops exactly it.
    void checkPage(bool withInsert)
    {
        // The values are set before the page reaches the stack, so the checks below also prove
        // that they survive loading. With an insert, the page is loaded already at that call,
        // before the push.
        auto page = make<ResultViewController>();
        auto picture = UIImage::filled(UIColor::black(), {10, 10}, 2);
        page->update(picture, "Deposit submitted", "It arrives within minutes");
        std::shared_ptr<UIView> inserted;
        if (withInsert) {
            inserted = box({200, 40});
            page->insertViewBetweenTitleAndSubtitle(inserted, 24, 24);
        }
        auto stack = pushPage(page);
        ASSERT_EQ(stack->topViewController(), page);
        EXPECT_TRUE(stack->isNavigationBarHidden());

        // A plain reference into the page's view: frameOf may be used only while the page is
        // alive, so before Confirm is tapped.
        const auto& root = *page->view();
        // Converting to the page's root view lets the checks compare views that may sit in
        // different containers.
        auto frameOf = [&](const std::shared_ptr<UIView>& v) { return v->convertRect(v->bounds(), &root); };
        EXPECT_EQ(page->imageView()->image(), picture);
        // The picture is centred: (375 - 260) / 2 = 57.5. Its top hangs from the status bar, so
        // the same line fits both phone profiles.
        EXPECT_EQ(frameOf(page->imageView()), (CGRect{57.5, statusBarHeight() + 86, 260, 250}));
        const auto title = frameOf(page->titleLabel());
        EXPECT_EQ(title.minX(), 24);
        EXPECT_EQ(title.width(), root.bounds().width() - 48);
        // The title starts 48 below the picture: the picture's top, its height of 250, then the
        // gap.
        EXPECT_EQ(title.minY(), 250 + statusBarHeight() + 86 + 48);
        EXPECT_EQ(page->titleLabel()->text(), "Deposit submitted");
        const auto subtitle = frameOf(page->subtitleLabel());
        EXPECT_EQ(subtitle.minX(), title.minX());
        EXPECT_EQ(subtitle.width(), title.width());
        if (withInsert) {
            const auto middle = frameOf(inserted);
            // The inserted view keeps its own width of 200 and is centred: (375 - 200) / 2 = 87.5.
            // The two gaps of 24 are the ones passed to the insert call, and they replace the
            // usual 16 between title and subtitle.
            EXPECT_EQ(middle.minX(), 87.5);
            EXPECT_NEAR(middle.width(), 200, 1e-9);
            EXPECT_NEAR(middle.height(), 40, 1e-9);
            EXPECT_DOUBLE_EQ(middle.minY(), title.maxY() + 24);
            EXPECT_DOUBLE_EQ(subtitle.minY(), middle.maxY() + 24);
        } else {
            EXPECT_DOUBLE_EQ(subtitle.minY(), title.maxY() + 16);
        }
        const auto done = frameOf(page->doneButton());
        EXPECT_EQ(done.height(), 56);
        EXPECT_EQ(done.minX(), 24);
        EXPECT_EQ(done.width(), title.width());
        EXPECT_EQ(done.maxY(), root.bounds().height() - DeviceProfile::current().safeAreaInsets.bottom - 16);
        EXPECT_EQ(page->doneButton()->title(UIControlState::normal), RS::btn_Confirm());

        // A drag that starts 5 points from the left edge and moves 250 to the right, the shape of
        // a swipe back. The page must still be on top afterwards.
        synthetic_touches::panAt(window, {5, 400}, {250, 0});
        drain();
        EXPECT_EQ(stack->topViewController(), page) << "the edge swipe does nothing";

        // The test gives up its own reference before the tap, so that the stack's is the one that
        // matters. If a button handler held the page strongly, the weak pointer would not expire.
        // From here on page is null.
        std::weak_ptr<ResultViewController> weak = page;
        page.reset();
        synthetic_touches::tap(findButton(window, RS::btn_Confirm()));
        drain();
        EXPECT_EQ(stack->viewControllers().size(), 1u);
        EXPECT_EQ(stack->topViewController(), home);
        EXPECT_TRUE(weak.expired()) << "the page is released";
    }

    // Built with the fixture, before SetUp runs, and kept so that the tests can compare it with
    // the top of the stack.
    std::shared_ptr<BaseViewController> home = make<BaseViewController>();

private:
    std::shared_ptr<ResultWindowDelegate> delegate_ = std::make_shared<ResultWindowDelegate>();
};

class FlatResultPageTest : public ResultPageTest {
protected:
    // Only the profile changes. checkPage works out its vertical positions from the current status
    // bar and safe area, so it needs no numbers of its own for this phone.
    DeviceProfile device() const override { return DeviceProfile::flatPhone(); }
};

TEST_F(ResultPageTest, NotchedPhone) { checkPage(false); }
TEST_F(ResultPageTest, NotchedPhoneWithAnInsertedView) { checkPage(true); }
TEST_F(FlatResultPageTest, FlatPhone) { checkPage(false); }
TEST_F(FlatResultPageTest, FlatPhoneWithAnInsertedView) { checkPage(true); }

TEST_F(ResultPageTest, ValuesBeforeLoadingAndDefaults)
{
    auto plain = make<ResultViewController>();
    EXPECT_FALSE(plain->isViewLoaded());
    ASSERT_TRUE(plain->imageView()->image());
    EXPECT_EQ(plain->imageView()->image()->name(), "icon_success");
    // Accepts either no text or an empty one, since both show nothing.
    EXPECT_EQ(plain->titleLabel()->text().value_or(""), "");
    EXPECT_EQ(plain->subtitleLabel()->text().value_or(""), "");

    auto page = make<ResultViewController>();
    page->update(nullptr, "Title", "Subtitle");
    EXPECT_FALSE(page->isViewLoaded()) << "update does not load the page";
    // Asking for the view loads it, which is why the check that update did not load it comes
    // first. The page is in no window here, so it gets its frame by hand.
    page->view()->setFrame({0, 0, 375, 812});
    page->view()->layoutIfNeeded();
    EXPECT_EQ(page->imageView()->image(), nullptr);
    // The picture's area is fixed by the layout and not by the image, so the texts below stay in
    // place without one.
    EXPECT_EQ(page->imageView()->frame().size, (CGSize{260, 250})) << "an empty area";
    EXPECT_EQ(page->subtitleLabel()->text(), "Subtitle");
    EXPECT_TRUE(page->prefersNavigationBarHidden());
    EXPECT_TRUE(page->interactivePopDisabled());
}

TEST_F(ResultPageTest, InsertLoadsThePageAndASecondInsertTakesTheSubtitle)
{
    auto page = make<ResultViewController>();
    auto first = box({100, 30});
    page->insertViewBetweenTitleAndSubtitle(first, 10, 20);
    EXPECT_TRUE(page->isViewLoaded());
    auto second = box({50, 60});
    page->insertViewBetweenTitleAndSubtitle(second, 8, 12);
    page->view()->setFrame({0, 0, 375, 812});
    page->view()->layoutIfNeeded();
    const auto title = page->titleLabel()->frame();
    // The first view keeps its place under the title, while the second is also measured from the
    // title and the subtitle moves below the second. With the second view 60 high, the subtitle
    // starts 8 + 60 + 12 = 80 below the title.
    EXPECT_DOUBLE_EQ(first->frame().minY(), title.maxY() + 10);
    EXPECT_DOUBLE_EQ(second->frame().minY(), title.maxY() + 8);
    EXPECT_EQ(second->frame().midX(), 187.5);
    EXPECT_DOUBLE_EQ(page->subtitleLabel()->frame().minY(), second->frame().maxY() + 12);
}

} // namespace

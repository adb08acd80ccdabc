// The page-load overlay on its own: attaching, the states, sizing against the host and taps.
#include "app/tools/Color.hpp"
#include "app/tools/PageLoadView.hpp"
#include "app/tools/UserDefaultsKeys.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/lists/UITableView.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <gtest/gtest.h>

namespace {

// Shows covers on plain views and tables inside the root view and checks their content, frames and
// touch handling. Most tests call host() for a view, s_show() to attach a cover and layOut() to
// run layout and fetch the current cover. Frames mean something only after that layout pass, while
// superview and hidden state can be read straight after showing. Free s_show() puts a new cover in
// place of the old one, whereas the member show() reuses the same cover, even on another host.
class PageLoadViewTest : public ScreenTest {
protected:
    // Each call adds another sibling to the root view, so a test can use several hosts without one
    // affecting another's cover.
    template <class T = UIView>
    std::shared_ptr<T> host(CGRect frame = {0, 0, 375, 600})
    {
        auto view = make<T>();
        view->setFrame(frame);
        root->view()->addSubview(view);
        return view;
    }
    // One layout pass of the window: the cover and its content must fit the host after it.
    std::shared_ptr<PageLoadView> layOut(UIView& view)
    {
        window->layoutIfNeeded();
        return pageLoadView(view);
    }
    // Counts direct subviews by their dynamic type. pageLoadView() hands back a single cover and
    // so could not reveal a second one left behind.
    static int coversIn(const UIView& view)
    {
        int count = 0;
        for (const auto& subview : view.subviews()) {
            count += std::dynamic_pointer_cast<PageLoadView>(subview) ? 1 : 0;
        }
        return count;
    }
};

TEST_F(PageLoadViewTest, DefaultShowCoversTheHostWithTheIndicatorOnly)
{
    auto view = host();
    s_show(*view);
    auto cover = layOut(*view);
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->frame(), (CGRect{0, 0, 375, 600}));
    EXPECT_EQ(cover->backgroundColor(), Color::background());
    EXPECT_FALSE(cover->indicatorView()->isHidden());
    EXPECT_TRUE(cover->indicatorView()->isAnimating());
    // 44 images in 2.5 seconds is about 57 milliseconds per image. A repeat count of 0 means the
    // animation runs until it is stopped.
    EXPECT_EQ(cover->indicatorView()->animationImages.size(), 44u);
    EXPECT_EQ(cover->indicatorView()->animationDuration, 2.5);
    EXPECT_EQ(cover->indicatorView()->animationRepeatCount, 0);
    EXPECT_TRUE(cover->textLabel()->isHidden()); // "Loading..." is never shown
    EXPECT_TRUE(cover->imageView()->isHidden());
    EXPECT_TRUE(cover->actionButton()->isHidden());
}

TEST_F(PageLoadViewTest, OneCoverAtATimeOnTopAndReleasedOnDismiss)
{
    auto view = host();
    s_dismiss(*view); // nothing to remove
    EXPECT_EQ(coversIn(*view), 0);

    s_show(*view);
    // Held weakly on purpose: a shared pointer in the test would keep the replaced cover alive,
    // and the expired() check could not succeed.
    std::weak_ptr<PageLoadView> first = pageLoadView(*view);
    view->addSubview(make<UIView>()); // added after the cover
    s_show(*view, PageLoadConfig::empty());
    EXPECT_EQ(coversIn(*view), 1);
    EXPECT_TRUE(first.expired());
    // The last subview is the topmost one, so the new cover also lies above the plain view that
    // was added after the first cover.
    EXPECT_EQ(view->subviews().back(), pageLoadView(*view));

    std::weak_ptr<PageLoadView> second = pageLoadView(*view);
    s_dismiss(*view);
    EXPECT_EQ(coversIn(*view), 0);
    EXPECT_TRUE(second.expired());
}

TEST_F(PageLoadViewTest, PresetsShowOnlyTheirTextInTheCurrentLanguage)
{
    struct Case {
        const char* name;
        // Default arguments don't apply through a function pointer, so the loop has to pass a
        // block to each preset explicitly.
        PageLoadConfig (*preset)(std::function<void()>);
        const char* english;
        const char* chinese;
    };
    const Case cases[] = {
        {"empty", &PageLoadConfig::empty, "There is no data", "暂无数据"},
        {"failed", &PageLoadConfig::failed, "Load error", "加载失败"},
        {"netError", &PageLoadConfig::netError, "Network error", "网络错误"},
    };
    auto view = host();
    for (const auto& c : cases) {
        for (const char* language : {"en", "zh-Hans"}) {
            // The language is stored before the preset is called, because the preset builds its
            // text for the language current at that moment.
            UserDefaults::standard().set(language, defaultsKey(UserDefaultsKeys::appLanguage));
            bool ran = false;
            s_show(*view, c.preset([&] { ran = true; }));
            auto cover = layOut(*view);
            // Converting to std::string compares the characters; comparing the two pointers would
            // not be a reliable test of equal text.
            const auto* text = std::string(language) == "en" ? c.english : c.chinese;
            EXPECT_EQ(cover->textLabel()->text(), text) << c.name << " " << language;
            EXPECT_FALSE(cover->textLabel()->isHidden()) << c.name;
            EXPECT_EQ(cover->textLabel()->textAlignment(), NSTextAlignment::center);
            EXPECT_TRUE(cover->imageView()->isHidden()) << c.name;
            EXPECT_TRUE(cover->actionButton()->isHidden()) << c.name;
            EXPECT_TRUE(cover->indicatorView()->isHidden()) << c.name;
            EXPECT_FALSE(cover->indicatorView()->isAnimating()) << c.name;
            ASSERT_TRUE(cover->config()->titleAttr);
            EXPECT_EQ(cover->config()->titleAttr->attributes(0).foregroundColor, Color::theme());
            synthetic_touches::tap(cover);
            EXPECT_FALSE(ran) << c.name << ": the hidden button never runs its block";
        }
    }
    // The defaults are shared, and the loop ends on Chinese, so English is put back for whatever
    // runs next.
    UserDefaults::standard().set("en", defaultsKey(UserDefaultsKeys::appLanguage));
}

TEST_F(PageLoadViewTest, MessageViewsShowExactlyWhenGivenOnOneVerticalChain)
{
    auto picture = UIImage::filled(UIColor::black(), {80, 60}, 2);
    auto view = host();
    // The three bits stand for image, text and button, so the loop covers all eight combinations.
    // Mask 5, for example, gives an image and a button with the text hidden.
    for (int mask = 0; mask < 8; ++mask) {
        // A default config is not a loading one: even with mask 0, where nothing is set, the
        // indicator stays hidden.
        PageLoadConfig config;
        if (mask & 1) {
            config.image = picture;
        }
        if (mask & 2) {
            config.titleAttr = PageLoadConfig::attr("Nothing here");
        }
        if (mask & 4) {
            config.buttonTitle = "Retry";
        }
        s_show(*view, config);
        auto cover = layOut(*view);
        EXPECT_EQ(cover->imageView()->isHidden(), !(mask & 1)) << mask;
        EXPECT_EQ(cover->textLabel()->isHidden(), !(mask & 2)) << mask;
        EXPECT_EQ(cover->actionButton()->isHidden(), !(mask & 4)) << mask;
        EXPECT_TRUE(cover->indicatorView()->isHidden());
        const auto image = cover->imageView()->frame();
        const auto text = cover->textLabel()->frame();
        const auto button = cover->actionButton()->frame();
        // These gaps are checked for every mask, including those where a view is hidden. Hidden
        // views therefore stay in the chain: with mask 4 the button still sits 16 below the frame
        // of the hidden text.
        EXPECT_DOUBLE_EQ(text.minY(), image.maxY() + 28) << mask;
        EXPECT_DOUBLE_EQ(button.minY(), text.maxY() + 16) << mask;
        EXPECT_EQ(button.height(), 30) << mask;
        // The chain also sets the height of the content block, which ends 10 below the button even
        // when the button is hidden.
        EXPECT_DOUBLE_EQ(cover->contentView()->bounds().height(), button.maxY() + 10) << mask;
    }
}

TEST_F(PageLoadViewTest, ShowMovesTheCoverToTheNewHostInTheNewState)
{
    auto first = host();
    auto second = host({0, 0, 200, 300});
    s_show(*first);
    auto cover = pageLoadView(*first);
    // The member show() moves this very object, so the first host must end up with no cover and
    // the loading state must be fully undone, animation included.
    cover->show(PageLoadConfig::empty(), *second);
    EXPECT_EQ(cover->superview(), second);
    EXPECT_EQ(coversIn(*first), 0);
    EXPECT_FALSE(cover->config()->isLoading);
    EXPECT_FALSE(cover->textLabel()->isHidden());
    EXPECT_FALSE(cover->indicatorView()->isAnimating());
    // The superview changes at once, but the frame follows the new host's size only after layout.
    second->layoutIfNeeded();
    EXPECT_EQ(cover->frame(), (CGRect{0, 0, 200, 300}));
}

TEST_F(PageLoadViewTest, SizingAgainstTheHost)
{
    auto table = host<UITableView>();
    // The insets are top, left, bottom and right. The width becomes 375 - 15 - 15 = 345, while 10
    // and 20 leave the height at 600.
    table->setContentInset({10, 15, 20, 15});
    s_show(*table, PageLoadConfig::empty());
    EXPECT_EQ(layOut(*table)->frame(), (CGRect{0, 0, 345, 600})) << "only the side insets count";

    auto view = host();
    PageLoadConfig config = PageLoadConfig::empty();
    config.topMargin = 50;
    s_show(*view, config);
    auto cover = layOut(*view);
    // The top margin moves the cover down and shortens it by the same amount: 600 - 50 = 550, so
    // its bottom still meets the host's.
    EXPECT_EQ(cover->frame(), (CGRect{0, 50, 375, 550}));
    const double centred = cover->contentView()->center().y;
    // The centre is measured inside the cover, not the host, so it is 550 / 2 = 275 and does not
    // include the margin.
    EXPECT_EQ(centred, 275);

    // The same cover shown again: the offset applies, and a later 0 puts the block back.
    config.verticalOffset = -40;
    cover->show(config, *view);
    layOut(*view);
    // A negative offset moves the block up, here from 275 to 235. The cover's own frame is not
    // part of this check.
    EXPECT_EQ(cover->contentView()->center().y, centred - 40);
    config.verticalOffset = 0;
    cover->show(config, *view);
    layOut(*view);
    EXPECT_EQ(cover->contentView()->center().y, centred);

    auto low = host({0, 0, 375, 30});
    s_show(*low, config);
    // Height 30 - 50: accepted without error (the frame reads back standardised).
    const auto lowFrame = layOut(*low)->frame();
    // The rectangle starts at y 50 with height 30 - 50 = -20. Standardising it moves the origin to
    // 50 - 20 = 30 and makes the height 20.
    EXPECT_EQ(lowFrame.minY(), 30);
    EXPECT_EQ(lowFrame.height(), 20);

    auto manual = host();
    s_show(*manual, PageLoadConfig::empty(), Color::background(),
           [](PageLoadView& cover) { cover.needUpdateFrame = false; });
    // The handler clears the flag before the first layout, so the cover never gets a frame from
    // its host and keeps the zero rectangle.
    EXPECT_EQ(layOut(*manual)->frame(), CGRect{});
}

TEST_F(PageLoadViewTest, HandlerRunsAfterShowBeforeTheFirstLayout)
{
    auto view = host();
    // Starts as false and is set only inside the handler, so the test also fails if the handler is
    // never called.
    bool shownBeforeLayout = false;
    s_show(*view, PageLoadConfig::empty(), UIColor::white(), [&](PageLoadView& cover) {
        // At this point the cover is attached, coloured and configured, but its frame is still
        // zero. Callers rely on this moment to change settings before they affect layout.
        shownBeforeLayout = cover.superview() == view && cover.frame() == CGRect{} &&
                            cover.backgroundColor() == UIColor::white() && !cover.textLabel()->isHidden();
    });
    EXPECT_TRUE(shownBeforeLayout);
}

TEST_F(PageLoadViewTest, TouchedBlockRunsOnceAndTheButtonEveryTimeOnItsOwn)
{
    auto view = host();
    int touched = 0;
    int actions = 0;
    PageLoadConfig config = PageLoadConfig::failed([&] { ++actions; });
    config.buttonTitle = "Retry";
    // touchedBlock belongs to the cover and the config's block to the button. Separate counters
    // show which of the two a tap has reached.
    s_show(*view, config, Color::background(), [&](PageLoadView& cover) { cover.touchedBlock = [&] { ++touched; }; });
    auto cover = layOut(*view);
    ASSERT_FALSE(cover->actionButton()->isHidden());
    synthetic_touches::tap(cover->actionButton());
    synthetic_touches::tap(cover->actionButton());
    EXPECT_EQ(actions, 2);
    EXPECT_EQ(touched, 0) << "a tap on the button does not reach the cover";

    // The point lies near the corner, away from the button in the centred block, so the cover
    // itself takes the touch.
    synthetic_touches::tapAt(cover, {10, 10});
    synthetic_touches::tapAt(cover, {10, 10});
    // Two taps give one call, because the block is used up by the first. The button's action above
    // ran for both of its taps.
    EXPECT_EQ(touched, 1);
    EXPECT_EQ(actions, 2);
}

} // namespace

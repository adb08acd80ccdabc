// The scroll-aware bar over a scrolling list, on a screen whose system bar is hidden: the fade
// and the two looks follow the list's offset, the back button pops, and all goes with the pop.
#include "app/base/fullscreen/UIViewControllerFullScreen.hpp"
#include "app/base/view/CustomNavigationBar.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/core/UIApplicationDelegate.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/lists/UITableView.hpp"
#include "platform/ui/lists/UITableViewCell.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/base/BaseScreenTest.hpp"
#include "tests/app/base/GalleryPicture.hpp"

#include <cmath>
#include <string>

namespace {

// A list of 40 rows under the bar, with both optional buttons.
class ScrollingScreen : public BaseViewController, public UITableViewDataSource {
public:
    std::shared_ptr<UITableView> list;
    std::shared_ptr<CustomNavigationBar> bar;
    // Both images are kept as members because the fade test compares pointers to tell which of the
    // two the back button shows.
    std::shared_ptr<UIImage> whiteBack = UIImage::filled(UIColor::white(), {24, 24}, 3);
    std::shared_ptr<UIImage> darkBack = UIImage::filled(UIColor::black(), {24, 24}, 3);
    std::shared_ptr<UIButton> share = make<UIButton>(CGRect{0, 0, 16, 16});
    std::shared_ptr<UIButton> more = make<UIButton>(CGRect{0, 0, 24, 24});

    void viewDidLoad() override
    {
        BaseViewController::viewDidLoad();
        // checkTheFade reads the effect of this request back from the stack once the screen has
        // been pushed.
        handlePrefersNavigationBarHidden(*this, true);
        view()->setBackgroundColor(UIColor::fromRGB(0x3A6FD8));
        list = make<UITableView>(view()->bounds());
        // 40 rows of 44 points make 1760 points of content, which leaves room for the offsets set
        // in these tests and for the drag.
        list->setRowHeight(44);
        list->setBackgroundColor(UIColor::clear());
        // The identifier must match the one that cellForRowAt dequeues with.
        list->registerClass(AnyClass::of<UITableViewCell>(), "row");
        // The screen is its own data source, so the list refers back to the screen that owns it.
        // The pop test checks that this loop does not keep them alive.
        list->setDataSource(std::dynamic_pointer_cast<UITableViewDataSource>(sharedOf(this)));
        view()->addSubview(list);
        // The list has to exist before this point because the bar is handed it to follow. Adding
        // the bar after the list also puts it on top, so rows scroll beneath it.
        bar = make<CustomNavigationBar>("Card details", CustomNavigationBarOptions{.normalBackImage = whiteBack,
                                                                                  .scrollBackImage = darkBack,
                                                                                  .titleImageButton = share,
                                                                                  .rightButton = more,
                                                                                  .scrollView = list});
        view()->addSubview(bar);
    }

    int numberOfRowsInSection(UITableView&, int) override { return 40; }
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& table, const IndexPath& path) override
    {
        auto cell = table.dequeueReusableCell("row", path);
        cell->textLabel()->setText("Transaction " + std::to_string(path.row));
        return cell;
    }
};

std::shared_ptr<UILabel> titleOf(const std::shared_ptr<CustomNavigationBar>& bar)
{
    // The search goes by the text that ScrollingScreen gives its bar, so a bar with another title
    // needs its own search.
    return find<UILabel>(bar, [](const UILabel& label) { return label.text() == "Card details"; });
}

class CustomNavigationBarTest : public BaseScreenTest {
protected:
    // The test's window is the app's main window, whose safe area decides the bar's height.
    void SetUp() override
    {
        BaseScreenTest::SetUp();
        auto delegate = std::make_shared<UIApplicationDelegate>();
        delegate->window = window;
        UIApplication::shared().setDelegate(delegate);
    }

    std::shared_ptr<ScrollingScreen> showScreen()
    {
        // "Home" is the root so that the pushed screen has something to pop back to. The stack is
        // kept in the fixture, and the layout pass at the end lets callers read frames at once.
        stack = showStack(screen("Home"));
        auto scrolling = make<ScrollingScreen>();
        push(stack, scrolling);
        window->layoutIfNeeded();
        return scrolling;
    }

    // The offsets of the fade, on a bar of either height.
    void checkTheFade(CGFloat barHeight)
    {
        auto scrolling = showScreen();
        EXPECT_EQ(scrolling->bar->frame(), (CGRect{0, 0, 375, barHeight}));
        EXPECT_TRUE(stack->isNavigationBarHidden());
        struct Case {
            CGFloat y;
            CGFloat alpha;
            bool scrolled;
        };
        // The alpha is the offset divided by 64, held between 0 and 1: 12.8 / 64 = 0.2, while -10
        // gives 0 and 65 gives 1. The look does not fade but switches: it is still the white one
        // at 12.8 and already the dark one at 13, where the alpha is only about 0.2.
        const Case cases[] = {
            {-10, 0, false}, {0, 0, false}, {12.8, 0.2, false}, {13, 13.0 / 64, true},
            {64, 1, true},   {65, 1, true}, {80, 1, true},
        };
        // All cases run on one screen in rising order, so each starts from the state the previous
        // one left.
        for (const auto& c : cases) {
            SCOPED_TRACE(c.y);
            scrolling->list->setContentOffset({0, c.y});
            auto background = scrolling->bar->backgroundColor();
            // A bar may have no background colour at all, as the plain bar below shows, so this is
            // checked before the colour is read.
            ASSERT_TRUE(background);
            EXPECT_NEAR(background->alphaComponent(), c.alpha, 1e-9);
            // With the alpha put back to 1 the colour must be the plain background, which shows
            // that the fade touches nothing but the alpha.
            EXPECT_EQ(background->withAlphaComponent(1), Color::background());
            EXPECT_EQ(scrolling->bar->backB->image(UIControlState::normal),
                      c.scrolled ? scrolling->darkBack : scrolling->whiteBack);
            EXPECT_EQ(titleOf(scrolling->bar)->textColor(), c.scrolled ? Color::text() : UIColor::white());
            // The two optional buttons take part in the switch through their selected state,
            // whereas the back button gets another image.
            EXPECT_EQ(scrolling->share->isSelected(), c.scrolled);
            EXPECT_EQ(scrolling->more->isSelected(), c.scrolled);
        }
    }

    std::shared_ptr<UINavigationController> stack;
};

class FlatPhoneBarTest : public CustomNavigationBarTest {
protected:
    // The device profile alone brings the bar from 88 points down to 64. The fade does not scale
    // with it: on both bars it is complete at offset 64.
    DeviceProfile device() const override { return DeviceProfile::flatPhone(); }
};

TEST_F(CustomNavigationBarTest, FadesAndChangesItsLookWithTheOffsetOnAnEightyEightPointBar)
{
    checkTheFade(88);
}

TEST_F(FlatPhoneBarTest, FadesAndChangesItsLookWithTheOffsetOnASixtyFourPointBar)
{
    checkTheFade(64);
}

TEST_F(CustomNavigationBarTest, ButtonsSitAlongTheBottom44PointsAfterTheTitle)
{
    auto scrolling = showScreen();
    auto bar = scrolling->bar;
    bar->layoutIfNeeded();
    auto title = titleOf(bar);
    // The bar is 88 high here, so a row of 44 along its bottom starts at y = 88 - 44 = 44.
    EXPECT_EQ(bar->backB->frame(), (CGRect{8, 44, 34, 44}));
    // The back button ends at 8 + 34 = 42, which leaves a gap of 6 before the title.
    EXPECT_EQ(title->frame().minX(), 48);
    EXPECT_EQ(title->frame().maxY(), 88);
    EXPECT_EQ(title->frame().height(), 44);
    EXPECT_NEAR(title->frame().width(), title->intrinsicContentSize().width, 1e-9);
    EXPECT_EQ(title->font(), UIFontExt::semibold(18));
    // The title's middle is at 44 + 22 = 66, so the 16-point button centred on it starts at y =
    // 58.
    EXPECT_EQ(scrolling->share->frame(), (CGRect{title->frame().maxX() + 8, title->frame().midY() - 8, 16, 16}));
    // This button is placed from the right edge, 15 points in: x = 375 - 15 - 24 = 336 and y = 66
    // - 12 = 54. The title's width has no effect on it.
    EXPECT_EQ(scrolling->more->frame(), (CGRect{375 - 15 - 24, bar->backB->frame().midY() - 12, 24, 24}));

    // A real drag up the list reaches the bar as well.
    synthetic_touches::panAt(window, {187, 600}, {0, -300});
    drain();
    // From 13 on the dark look is due, so this bound is enough for the title check and does not
    // depend on how far the list really travels.
    EXPECT_GT(scrolling->list->contentOffset().y, 13);
    EXPECT_EQ(titleOf(bar)->textColor(), Color::text());
    galleryPicture(*window, home(), "custom-bar-drag");
}

TEST_F(CustomNavigationBarTest, BackPopsTheScreenAndThePopReleasesScreenBarAndList)
{
    auto scrolling = showScreen();
    std::weak_ptr<ScrollingScreen> weakScreen = scrolling;
    std::weak_ptr<CustomNavigationBar> weakBar = scrolling->bar;
    std::weak_ptr<UITableView> weakList = scrolling->list;
    synthetic_touches::tap(scrolling->bar->backB);
    drain();
    EXPECT_EQ(stack->viewControllers().size(), 1u);
    // The test's own strong reference has to go first, or the weak pointers could not expire.
    // Screen, bar and list refer to one another, so a single strong link back would keep them
    // alive.
    scrolling.reset();
    drain();
    EXPECT_TRUE(weakScreen.expired());
    EXPECT_TRUE(weakBar.expired());
    EXPECT_TRUE(weakList.expired());
}

TEST_F(CustomNavigationBarTest, WithoutScrollViewOrButtonsTheBarStaysAsBuilt)
{
    auto bar = make<CustomNavigationBar>("Plain");
    // The bar goes straight onto the root view, outside any stack, so the back button has nothing
    // to pop.
    root->view()->addSubview(bar);
    EXPECT_EQ(bar->subviews().size(), 2u); // the back button and the title
    EXPECT_FALSE(bar->backgroundColor());
    EXPECT_EQ(find<UILabel>(bar, [](const UILabel& l) { return l.text() == "Plain"; })->textColor(), UIColor::white());
    synthetic_touches::tap(bar->backB); // no navigation controller: nothing happens
    drain();
    EXPECT_EQ(window->rootViewController(), root);

    // Built from a frame alone, the bar gets neither the back button nor the title.
    EXPECT_TRUE(make<CustomNavigationBar>(CGRect{0, 0, 375, 64})->subviews().empty());
}

TEST_F(CustomNavigationBarTest, GalleryAtThreeOffsets)
{
    auto scrolling = showScreen();
    // The offsets show the bar before the fade, partway through it (30 / 64 is about 0.47) and
    // after its end.
    for (CGFloat y : {0.0, 30.0, 100.0}) {
        scrolling->list->setContentOffset({0, y});
        // The cast keeps the decimals that std::to_string writes for a floating-point value out of
        // the picture's name.
        galleryPicture(*window, home(), "custom-bar-offset-" + std::to_string(static_cast<int>(y)));
    }
}

} // namespace

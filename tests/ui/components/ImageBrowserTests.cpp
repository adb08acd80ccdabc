// The image browser: presented over the topmost screen, the start page chosen safely, pages
// filled by the loader as they come, swiped with the page indicator following, closed by a tap.
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/components/ImageBrowserController.hpp"
#include "platform/ui/components/ImageBrowserImageCell.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UIPageControl.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/lists/UICollectionView.hpp"
#include "platform/ui/testing/ListDrivers.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Sets up a key window with a root controller for browsers to be presented over, three pictures,
// and a log of what the loader was asked for.
class ImageBrowserTest : public PlatformTest {
public:
    void SetUp() override
    {
        PlatformTest::SetUp();
        window = make<UIWindow>();
        window->makeKeyAndVisible();
        screen = make<UIViewController>();
        window->setRootViewController(screen);
        for (int i = 0; i < 3; ++i) {
            // Each picture is an object of its own, so the tests can tell by pointer which one a
            // page shows.
            pictures.push_back(UIImage::filled(UIColor::white(), {10.0 + i, 10}, 1));
        }
    }

    // A browser over `pictures`, starting at `start`, shown and settled.
    std::shared_ptr<ImageBrowserController> browse(int start)
    {
        auto browser = make<ImageBrowserController>();
        browser->setPageIndicator(ImageBrowserController::defaultPageIndicator());
        // The count is read from the fixture at the time of the call, so a test that empties the
        // pictures before browse() gets an empty browser.
        browser->numberOfItems = [this] { return static_cast<int>(pictures.size()); };
        browser->cellLoader = [this](UICollectionViewCell& cell, int index, int current) {
            // Logs the page asked for along with the page that was current then, which shows the
            // order of loading.
            loads.emplace_back(index, current);
            if (auto* page = dynamic_cast<ImageBrowserImageCell*>(&cell)) {
                // at() throws on a bad index, so a request outside the pictures cannot pass
                // unnoticed.
                page->imageView()->setImage(pictures.at(static_cast<std::size_t>(index)));
            }
        };
        browser->startPageIndex = start;
        browser->show();
        // Lets the work queued by the presentation finish before a test looks at the browser.
        RunLoop::main().runUntilIdle();
        return browser;
    }

    // Returns the picture on the current page, or null when that page has no visible cell or its
    // cell is of another class.
    std::shared_ptr<UIImage> shownPicture(const std::shared_ptr<ImageBrowserController>& browser)
    {
        auto cell = std::dynamic_pointer_cast<ImageBrowserImageCell>(
            browser->collectionView()->cellForItem({.section = 0, .row = browser->currentIndex()}));
        return cell ? cell->imageView()->image() : nullptr;
    }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIViewController> screen;
    std::vector<std::shared_ptr<UIImage>> pictures;
    std::vector<std::pair<int, int>> loads;
};

TEST_F(ImageBrowserTest, ItOpensFullScreenOverTheTopmostScreenAtTheStartPage)
{
    auto sheet = make<UIViewController>();
    // With the sheet already up, the browser has to be presented by the sheet and not by the
    // window's root controller.
    screen->present(sheet, false);
    RunLoop::main().runUntilIdle();

    auto browser = browse(2);
    EXPECT_EQ(sheet->presentedViewController(), browser);
    EXPECT_EQ(browser->navigationController(), nullptr);
    EXPECT_EQ(browser->view()->frame(), window->bounds());
    EXPECT_EQ(browser->currentIndex(), 2);
    EXPECT_EQ(browser->collectionView()->contentOffset().x, 2 * window->bounds().width());
    EXPECT_EQ(shownPicture(browser), pictures[2]);
    // The very first load is for page 2 with 2 as current, so the browser does not start on page 0
    // and then jump.
    EXPECT_EQ(loads.front(), (std::pair<int, int>{2, 2}));
    EXPECT_EQ(browser->pageIndicator()->numberOfPages(), 3);
    EXPECT_EQ(browser->pageIndicator()->currentPage(), 2);
}

TEST_F(ImageBrowserTest, AStartPageOutsideThePicturesIsTheFirst)
{
    // Valid pages are 0 to 2. The value 3 is just past the end, and it leads to page 0 rather than
    // to the nearest page, 2.
    for (int start : {3, 5, -1}) {
        auto browser = browse(start);
        EXPECT_EQ(browser->currentIndex(), 0) << start;
        EXPECT_EQ(shownPicture(browser), pictures[0]) << start;
        // Needed before the next round, or the next browser would be presented on top of this one.
        browser->dismiss(false);
        RunLoop::main().runUntilIdle();
    }
    pictures.clear();
    auto empty = browse(0);
    EXPECT_EQ(empty->count(), 0);
    EXPECT_EQ(empty->currentIndex(), 0);
    EXPECT_TRUE(empty->collectionView()->visibleCells().empty());
    EXPECT_FALSE(empty->pageIndicator()->showsIndicators());
}

TEST_F(ImageBrowserTest, ASwipeTurnsThePageAndTheIndicatorFollows)
{
    auto browser = browse(0);
    // Dragging the content left moves to the next page. Three such drags go from 0 to 1, then 2,
    // and the third has no page to reach.
    list_drivers::dragAcross(browser->collectionView(), -250);
    EXPECT_EQ(browser->currentIndex(), 1);
    EXPECT_EQ(browser->pageIndicator()->currentPage(), 1);
    EXPECT_EQ(shownPicture(browser), pictures[1]);
    list_drivers::dragAcross(browser->collectionView(), -250);
    list_drivers::dragAcross(browser->collectionView(), -250); // past the last page: stays
    EXPECT_EQ(browser->currentIndex(), 2);
    // At 50 points a second this is no flick, so the distance alone decides and the page settles
    // back on 2.
    synthetic_touches::pan(browser->collectionView(), {100, 0}, 10, 2.0); // slowly, less than half a page back
    EXPECT_EQ(browser->currentIndex(), 2);
}

TEST_F(ImageBrowserTest, ATapClosesTheBrowser)
{
    // The returned pointer ends with this statement, so from here on only the presentation keeps
    // the browser alive.
    std::weak_ptr<ImageBrowserController> weak = browse(1);
    synthetic_touches::tapAt(window, {187, 400});
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    // Closing must release the browser fully. A closure or list that still held it would show up
    // here.
    EXPECT_TRUE(weak.expired());
}

TEST_F(ImageBrowserTest, WithoutAKeyWindowNothingShows)
{
    // The fixture's own pointers have to go first, so that no key window is left when browse()
    // calls show().
    window.reset();
    screen.reset();
    std::weak_ptr<ImageBrowserController> weak = browse(0);
    // Nothing took ownership in show(), so the browser went away together with the temporary
    // pointer that browse() returned.
    EXPECT_TRUE(weak.expired());
}

} // namespace

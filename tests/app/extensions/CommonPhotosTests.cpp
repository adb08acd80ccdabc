// Picking photos from the library and the full-screen browser: where the picker opens, what its
// block hears, the browser's start page and what each kind of element puts on its page.
#include "app/extensions/CommonPhotos.hpp"
#include "platform/foundation/Data.hpp"
#include "platform/foundation/URL.hpp"
#include "platform/ui/components/ImageBrowserController.hpp"
#include "platform/ui/components/ImageBrowserImageCell.hpp"
#include "platform/ui/components/PhotoPickerConfiguration.hpp"
#include "platform/ui/components/PhotoPickerController.hpp"
#include "platform/ui/components/PhotoPreviewSheet.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UIPageControl.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/lists/UICollectionView.hpp"
#include "platform/ui/testing/ListDrivers.hpp"
#include "platform/web/RemoteImageLoader.hpp"
#include "tests/app/support/ScreenTest.hpp"

namespace {

using Images = std::vector<std::shared_ptr<UIImage>>;

// Fixture for the picker and browser tests. Every call of the recorded block appends one entry to
// the answers, so their number is the number of calls, and a confirmed empty choice (an empty
// entry) can be told from no call at all (no entry).
class PhotosTest : public ScreenTest {
protected:
    // A navigation stack with a pushed screen on top, as the screens that pick photos are.
    std::shared_ptr<UIViewController> pushedScreen()
    {
        // The pushed screen differs from the stack's root, so a test can tell whether a helper
        // really found the top screen.
        auto navigation = make<UINavigationController>(make<UIViewController>());
        auto top = make<UIViewController>();
        navigation->pushViewController(top, false);
        window->setRootViewController(navigation);
        drain();
        return top;
    }

    std::function<void(const Images&)> record()
    {
        // The block refers to this fixture, so it must not be called after the test has ended.
        return [this](const Images& images) { answers.push_back(images); };
    }

    std::vector<Images> answers;
};

TEST_F(PhotosTest, ThePickerOpensOverTheTopScreenAndHandsTheChosenImages)
{
    auto top = pushedScreen();
    // No screen is passed, so the helper has to find the one on display. Nothing is scripted yet
    // either, so the picker itself stays open and can be looked at.
    Common::showImagePicker(nullptr, 1, record());
    drain();
    EXPECT_NE(std::dynamic_pointer_cast<PhotoPickerController>(top->presentedViewController()), nullptr);
    EXPECT_EQ(PhotoPickerConfiguration::shared().maxSelectCount, 1);
    // The picker has to be gone before the next call, which again starts from the same top screen.
    top->dismiss(false);
    drain();

    // A scripted confirmation of one photo: a list of one image.
    auto photo = UIImage::filled(UIColor::red(), {4, 4}, 1);
    // Scripted answers go in before the picker is opened, since they are meant for the next one.
    PhotoPreviewSheet::setNextResultForTesting({photo});
    Common::showImagePicker(nullptr, 1, record());
    drain();
    EXPECT_EQ(answers, std::vector<Images>{{photo}});

    // A cancel calls nothing; the maximum stays from the last call.
    PhotoPreviewSheet::setNextCancelForTesting();
    Common::showImagePicker(nullptr, 3, record());
    drain();
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_EQ(top->presentedViewController(), nullptr);
    // The limit lives in the shared configuration and is written on opening, so even a cancelled
    // picker leaves its value there: 3 here, until the next call sets 1.
    EXPECT_EQ(PhotoPickerConfiguration::shared().maxSelectCount, 3);

    // A confirmed empty choice still reaches the block.
    PhotoPreviewSheet::setNextResultForTesting({});
    Common::showImagePicker(nullptr, 1, record());
    drain();
    EXPECT_EQ(answers, (std::vector<Images>{{photo}, {}}));
}

TEST_F(PhotosTest, ThePickerUsesTheGivenScreenAndWithoutAnyOpensNothing)
{
    auto top = pushedScreen();
    auto other = make<UIViewController>();
    // With a second screen presented over the top one, the two differ, so the check below shows
    // that the picker hangs on the screen passed in.
    top->present(other, false);
    drain();
    Common::showImagePicker(other, 1, record());
    drain();
    EXPECT_NE(std::dynamic_pointer_cast<PhotoPickerController>(other->presentedViewController()), nullptr);
    // Dismissed from the uppermost screen down, the reverse of the order in which they were
    // presented.
    other->dismiss(false);
    top->dismiss(false);
    drain();

    window->setRootViewController(nullptr);
    // A result is scripted although no picker should open: if one did, it would answer at once,
    // and the empty record below would no longer hold.
    PhotoPreviewSheet::setNextResultForTesting({UIImage::filled(UIColor::red(), {4, 4}, 1)});
    Common::showImagePicker(nullptr, 1, record());
    drain();
    EXPECT_TRUE(answers.empty());
}

TEST(PhotoBrowserStartTest, StartPageFallsBackToTheFirst)
{
    struct Case {
        int count;
        int index;
        int page;
    };
    // For three pictures the valid indexes are 0 to 2, so 2 is kept while 3, the first one past
    // the end, falls back to 0 just as 5 and -1 do. An empty list also gives 0, though there is no
    // page to show.
    for (const auto& c : {Case{3, 5, 0}, Case{3, 3, 0}, Case{3, 2, 2}, Case{3, -1, 0}, Case{0, 0, 0}}) {
        EXPECT_EQ(Common::photoBrowserStartIndex(c.count, c.index), c.page) << c.count << ", " << c.index;
    }
}

TEST_F(PhotosTest, EachKindOfElementIsLoadedIntoTheCellOnce)
{
    auto& loader = RemoteImageLoader::shared();
    loader.interceptRequestsForTesting(true);
    const auto picture = UIImage::filled(UIColor::red(), {4, 4}, 1);
    const auto stale = UIImage::filled(UIColor::black(), {4, 4}, 1);
    const auto address = URL::fromString("https://img.example.com/a.png");
    ASSERT_TRUE(address);

    struct Case {
        const char* name;
        std::any element;
        bool loads;
    };
    // The type held by each element decides how it is treated. The texts are wrapped in
    // std::string because std::any would store a bare literal as a character pointer, a different
    // type.
    const Case cases[] = {
        {"image", picture, false},
        {"address", *address, true},
        {"address text", std::string("https://img.example.com/b.png"), true},
        {"text that is no address", std::string("not an address"), false},
        {"another kind", 42, false},
    };
    for (const auto& c : cases) {
        // The loader's list grows across the cases, so each one is judged by the difference and
        // not by the total.
        const std::size_t before = loader.requests().size();
        auto cell = make<ImageBrowserImageCell>();
        cell->imageView()->setImage(stale); // a reused page never keeps another page's picture
        Common::loadPhotoBrowserCell(*cell, c.element);
        EXPECT_EQ(loader.requests().size() - before, c.loads ? 1u : 0u) << c.name;
        // Just the image case ends with a picture. In the others the stale one must be gone, even
        // where a load has begun but brought nothing yet. The name is turned into a string so that
        // its text is compared and not its pointer.
        EXPECT_EQ(cell->imageView()->image(), std::string(c.name) == "image" ? picture : nullptr) << c.name;
    }
    // A cell that is not the image cell is left alone.
    auto other = make<UICollectionViewCell>();
    const std::size_t before = loader.requests().size();
    // The same address causes one request with an image cell above, so none here is due to the
    // kind of cell.
    Common::loadPhotoBrowserCell(*other, *address);
    EXPECT_EQ(loader.requests().size(), before);
}

TEST_F(PhotosTest, TheBrowserShowsImagesAndServedAddressesButNotOtherText)
{
    // Six by four, unlike the four by four picture in memory, so the size alone tells which of
    // them a page shows.
    const auto served = UIImage::filled(UIColor::red(), {6, 4}, 1);
    const auto png = served->pngData();
    ASSERT_TRUE(png);
    server.script("GET", "/pictures/a.png", Answer::raw(200, stringFromData(*png), "image/png"));
    server.script("GET", "/pictures/b.png", Answer::raw(200, stringFromData(*png), "image/png"));
    const auto picture = UIImage::filled(UIColor::systemBlue(), {4, 4}, 1);

    auto top = pushedScreen();
    Common::showPhotoBrowser({picture, *URL::fromString(server.baseURL() + "/pictures/a.png"),
                              server.baseURL() + "/pictures/b.png", std::string("not an address")},
                             1);
    drain();
    auto browser = std::dynamic_pointer_cast<ImageBrowserController>(top->presentedViewController());
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->currentIndex(), 1);
    EXPECT_EQ(browser->pageIndicator()->numberOfPages(), 4);

    // Gives null both when the page has no image cell and when its picture hasn't arrived, so it
    // can be polled until the load is done.
    auto shown = [&]() -> std::shared_ptr<UIImage> {
        auto cell = std::dynamic_pointer_cast<ImageBrowserImageCell>(
            browser->collectionView()->cellForItem({.section = 0, .row = browser->currentIndex()}));
        return cell ? cell->imageView()->image() : nullptr;
    };
    // A drag to the right (positive) goes back a page and one to the left goes forward: 250 leads
    // from page 1 to 0, -250 from 0 to 1. A failed ASSERT_EQ leaves only this lambda, and the test
    // goes on after it.
    auto turn = [&](CGFloat dx, int page) {
        list_drivers::dragAcross(browser->collectionView(), dx);
        drain();
        ASSERT_EQ(browser->currentIndex(), page);
    };
    ASSERT_TRUE(waitFor([&] { return shown() != nullptr; }));
    // The served picture is decoded into a new object, so sizes are compared here, whereas the
    // picture passed in directly is compared by identity.
    EXPECT_EQ(shown()->size(), served->size());
    turn(250, 0);
    EXPECT_EQ(shown(), picture);
    turn(-250, 1);
    turn(-250, 2);
    ASSERT_TRUE(waitFor([&] { return shown() != nullptr; }));
    EXPECT_EQ(shown()->size(), served->size());
    turn(-250, 3);
    drain();
    EXPECT_EQ(shown(), nullptr);
    // Page 1 was on display twice, at the start and after the turn back from page 0, yet its
    // address was asked for once.
    EXPECT_EQ(requestsTo("/pictures/a.png").size(), 1u);
    EXPECT_EQ(requestsTo("/pictures/b.png").size(), 1u);
}

TEST_F(PhotosTest, ANegativeStartIndexOpensTheFirstPicture)
{
    const auto first = UIImage::filled(UIColor::red(), {4, 4}, 1);
    Common::showPhotoBrowser({first, UIImage::filled(UIColor::systemBlue(), {4, 4}, 1)}, -1);
    drain();
    auto browser = std::dynamic_pointer_cast<ImageBrowserController>(root->presentedViewController());
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->currentIndex(), 0);
    // The index is already corrected in the stored start page, not just in the page on display.
    EXPECT_EQ(browser->startPageIndex, 0);
}

} // namespace

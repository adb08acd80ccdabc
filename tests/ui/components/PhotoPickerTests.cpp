// The photo picker: the album opened over a screen, photos chosen in order up to the kept
// maximum, the block run only after a confirmation, and the scripted user of the tests.
#include "platform/foundation/FileStore.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/components/PhotoPickerConfiguration.hpp"
#include "platform/ui/components/PhotoPickerController.hpp"
#include "platform/ui/components/PhotoPreviewSheet.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/lists/UICollectionView.hpp"
#include "platform/ui/lists/UICollectionViewCell.hpp"
#include "platform/ui/testing/ListDrivers.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using Images = std::vector<std::shared_ptr<UIImage>>;

// Every test starts with a key window and a bare screen in it. A test may write files with
// album(), then open() presents the picker over the screen, tapPhoto() picks in it, and whatever
// is confirmed ends up in `answers`, which the test compares at the end.
class PhotoPickerTest : public PlatformTest {
public:
    void SetUp() override
    {
        PlatformTest::SetUp();
        window = make<UIWindow>();
        window->makeKeyAndVisible();
        screen = make<UIViewController>();
        window->setRootViewController(screen);
    }

    // Opens a picker over the screen and settles; its answers land in `answers`.
    std::shared_ptr<PhotoPickerController> open()
    {
        // The sheet is a local, and the fixture keeps no reference to it. A Done tapped long after
        // open() has returned must still reach the block below.
        auto sheet = make<PhotoPreviewSheet>();
        sheet->selectImageBlock = [this](const std::vector<PhotoPickerResult>& results, bool isOriginal) {
            EXPECT_FALSE(isOriginal);
            // Checked inside the block, since only there can the order be seen: by the time a test
            // reads `answers`, the album would be closed either way.
            EXPECT_EQ(screen->presentedViewController(), nullptr) << "answered before the album closed";
            Images images;
            for (const auto& result : results) {
                images.push_back(result.image);
            }
            // One entry for each call of the block, so the size counts the confirmations, and a
            // confirmation without photos (an empty entry) differs from no confirmation at all.
            answers.push_back(images);
        };
        sheet->showPreview(screen, true);
        RunLoop::main().runUntilIdle();
        // Null when nothing is presented any more, as after a scripted confirmation or cancel,
        // which closes the album while the run loop settles. Tests that go on to use the picker
        // check it first.
        return std::dynamic_pointer_cast<PhotoPickerController>(screen->presentedViewController());
    }

    // Album photos of the given widths, written as PNG files named in that order.
    void album(const std::vector<double>& widths)
    {
        // The width is the mark by which tests recognise a photo, as the height and colour are the
        // same for all. In plain text order IMG_10 comes before IMG_2, so the names follow the
        // index for up to ten photos.
        for (std::size_t i = 0; i < widths.size(); ++i) {
            auto image = UIImage::filled(UIColor::gray(), {widths[i], 10}, 1);
            auto name = "IMG_" + std::to_string(i) + ".png";
            // ASSERT_TRUE leaves the function with a bare return, so this helper has to return
            // void.
            ASSERT_TRUE(writeFileAtomically(home() / "Photos" / name, *image->pngData(), 0600));
        }
    }

    // The index counts from 0 and equals the photo's position in picker->album() and the number
    // listed in picker->selection().
    void tapPhoto(const std::shared_ptr<PhotoPickerController>& picker, int index)
    {
        list_drivers::tapItem(picker->collectionView(), {.section = 0, .row = index});
    }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIViewController> screen;
    std::vector<Images> answers;
};

TEST_F(PhotoPickerTest, AScriptedConfirmationHandsItsImagesOnceTheAlbumHasClosed)
{
    auto photo = UIImage::filled(UIColor::red(), {4, 4}, 1);
    PhotoPreviewSheet::setNextResultForTesting({photo});
    std::weak_ptr<PhotoPickerController> shown = open();
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_TRUE(shown.expired());
    // The images are compared as shared pointers: the very object given to the script has to come
    // back, not an equal copy.
    EXPECT_EQ(answers, (std::vector<Images>{{photo}}));

    // The script is spent: the next album waits for the user.
    auto next = open();
    ASSERT_TRUE(next);
    EXPECT_EQ(answers.size(), 1u);
}

// Both ways of cancelling are tried: the scripted one, which closes the first album within open(),
// and a tap on the button of a second, unscripted one. Neither may call the block, so `answers`
// stays empty.
TEST_F(PhotoPickerTest, ACancelledAlbumAnswersNothing)
{
    PhotoPreviewSheet::setNextCancelForTesting();
    open();
    EXPECT_EQ(screen->presentedViewController(), nullptr);

    auto picker = open();
    ASSERT_TRUE(picker);
    synthetic_touches::tap(picker->cancelButton());
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_TRUE(answers.empty());
}

TEST_F(PhotoPickerTest, PhotosAreChosenInOrderUpToTheKeptMaximum)
{
    album({10, 20, 30});
    // Set on the shared configuration before the picker opens, and not on a picker, which is why
    // the picker opened at the end of the test has the same maximum.
    PhotoPickerConfiguration::shared().maxSelectCount = 2;
    auto picker = open();
    ASSERT_TRUE(picker);
    ASSERT_EQ(picker->album().size(), 3u);
    EXPECT_EQ(picker->album()[2]->size().width, 30);

    tapPhoto(picker, 2);
    tapPhoto(picker, 0);
    tapPhoto(picker, 1); // a third: past the maximum
    // The selection keeps the order of the taps, not that of the album: 2 then 0 gives {2, 0}. The
    // tap on 1 is dropped and pushes neither of them out.
    EXPECT_EQ(picker->selection(), (std::vector<int>{2, 0}));
    tapPhoto(picker, 2); // chosen again: unchosen
    tapPhoto(picker, 1);
    // Unchoosing 2 leaves {0} and frees a place, so the same tap on 1 that was refused before now
    // gives {0, 1}.
    EXPECT_EQ(picker->selection(), (std::vector<int>{0, 1}));
    EXPECT_EQ(picker->doneButton()->currentTitle(), "Done (2)");

    synthetic_touches::tap(picker->doneButton());
    RunLoop::main().runUntilIdle();
    // `picker` still holds the controller after it has closed, so its album can be read here. The
    // answer carries the album's own image objects in the order of the selection.
    EXPECT_EQ(answers, (std::vector<Images>{{picker->album()[0], picker->album()[1]}}));

    // The maximum stays for the next picker.
    EXPECT_EQ(open()->maxSelectCount(), 2);
}

// A person points at the N-th photo: each cell is found by "album photo N", counting from 1.
TEST_F(PhotoPickerTest, EachPhotosCellIsNamedByItsPlaceInTheAlbum)
{
    album({10, 20, 30});
    auto picker = open();
    ASSERT_TRUE(picker);
    picker->view()->layoutIfNeeded();
    const auto collection = picker->collectionView();
    std::vector<std::string> names;
    for (int item = 0; item < 3; ++item) {
        auto cell = collection->cellForItem({.section = 0, .row = item});
        // A missing cell is written down as "no cell", so the comparison below shows which place
        // lacked one instead of the test crashing on a null pointer.
        names.push_back(cell ? cell->accessibilityIdentifier : "no cell");
    }
    EXPECT_EQ(names, (std::vector<std::string>{"album photo 1", "album photo 2", "album photo 3"}));
}

TEST_F(PhotoPickerTest, DoneWithNothingChosenAnswersAnEmptyList)
{
    album({10});
    auto picker = open();
    synthetic_touches::tap(picker->doneButton());
    RunLoop::main().runUntilIdle();
    // One answer with no images in it. A cancelled album would leave `answers` itself empty.
    EXPECT_EQ(answers, (std::vector<Images>{{}}));
}

TEST_F(PhotoPickerTest, TheAlbumTakesOnlyPicturesThatDecode)
{
    album({10, 20});
    // The name ends in .png but the three bytes are no PNG, so the file has to be left out for its
    // content; the extension alone would let it in.
    ASSERT_TRUE(writeFileAtomically(home() / "Photos" / "IMG_1a.png", Data{'n', 'o', 't'}, 0600));
    ASSERT_TRUE(writeFileAtomically(home() / "Photos" / "notes.txt", Data{'x'}, 0600));
    auto picker = open();
    ASSERT_EQ(picker->album().size(), 2u);
    EXPECT_EQ(picker->album()[1]->size().width, 20);
}

TEST_F(PhotoPickerTest, WithoutAScreenNothingOpens)
{
    PhotoPreviewSheet::setNextResultForTesting({});
    auto sheet = make<PhotoPreviewSheet>();
    // The null screen is the case under test: the call has to return without a crash, and must not
    // fall back on the screen of the key window.
    sheet->showPreview(nullptr, true);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(screen->presentedViewController(), nullptr);
}

} // namespace

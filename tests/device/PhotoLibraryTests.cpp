/*
 * Saves pictures through the photo library and compares what the completion received with the
 * files in the library's folder and with the call log. The work of a change goes to the global
 * queue, which the fixture holds back, so the save helper can check that nothing has been reported
 * before it runs the queue. Authorization, scripted failures and the folder are process-wide
 * settings, so a test makes them before the change they are to affect.
 */
#include "platform/device/PHPhotoLibrary.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/FileStore.hpp"
#include "platform/foundation/SystemLog.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>

namespace {

using Names = std::vector<std::string>;

struct Result {
    // A count rather than a flag, so a completion that ran twice can be told from one that ran
    // once.
    int calls = 0;
    bool success = false;
    std::optional<NSError> error;
};

class PhotoLibraryTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        DispatchQueue::setManualGlobalExecutionForTesting(true);
    }

    static std::shared_ptr<UIImage> picture(int width, int height, std::uint32_t argb = 0xFF336699)
    {
        // One value repeated width times height: picture(54, 40) holds 2160 equal pixels, and
        // picture(0, 0) holds none.
        return make<UIImage>(width, height, 1, std::vector<std::uint32_t>(width * height, argb));
    }

    // Saves the pictures in one change and runs the global queue; the result of the completion.
    static Result save(std::vector<std::shared_ptr<UIImage>> images)
    {
        // The completion writes to this local by reference, so the queue has to be run before the
        // function returns; a completion still pending after that would write to an object that is
        // gone.
        Result result;
        PHPhotoLibrary::shared().performChanges(
            [images] {
                for (const auto& image : images) {
                    PHAssetChangeRequest::creationRequestForAsset(image);
                }
            },
            [&result](bool success, const std::optional<NSError>& error) {
                ++result.calls;
                result.success = success;
                result.error = error;
            });
        EXPECT_EQ(result.calls, 0); // never inside the call
        EXPECT_EQ(PHPhotoLibrary::changesInFlight(), 1u) << "under way until its completion has returned";
        DispatchQueue::runPendingGlobalWorkForTesting();
        EXPECT_EQ(PHPhotoLibrary::changesInFlight(), 0u);
        return result;
    }

    static Names savedNames()
    {
        Names names;
        for (const auto& path : PHPhotoLibrary::savedPhotos()) {
            names.push_back(path.filename().string());
        }
        return names;
    }
};

TEST_F(PhotoLibraryTest, SavesWholePNGFilesUnderTheNextFreeNameAcrossRestarts)
{
    EXPECT_EQ(PHPhotoLibrary::libraryFolder(), home() / "Photos");
    auto result = save({picture(54, 40)});
    EXPECT_EQ(result.calls, 1);
    EXPECT_TRUE(result.success);
    EXPECT_FALSE(result.error);
    EXPECT_EQ(savedNames(), Names{"IMG_0001.png"});

    auto file = readWholeFile(home() / "Photos" / "IMG_0001.png");
    ASSERT_EQ(file.status, FileReadResult::Status::ok);
    auto back = UIImage::fromData(file.data);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixelWidth(), 54);
    EXPECT_EQ(back->pixelHeight(), 40);
    // Both pictures use the default colour, so the decoded pixel is compared with the colour that
    // was saved.
    EXPECT_EQ(back->colorAt(3, 3), picture(1, 1)->colorAt(0, 0));

    // A new process finds the library as it was and never writes over a picture; several
    // pictures of one change keep their order.
    restart();
    // Set again after the restart, because save expects the change to be still pending when it
    // checks that no completion has run.
    DispatchQueue::setManualGlobalExecutionForTesting(true);
    EXPECT_TRUE(save({picture(2, 2), picture(3, 3)}).success);
    EXPECT_EQ(savedNames(), (Names{"IMG_0001.png", "IMG_0002.png", "IMG_0003.png"}));
    // A width of 3 proves the order: the picture 2 pixels wide came first and took IMG_0002.
    EXPECT_EQ(UIImage::fromFile(home() / "Photos" / "IMG_0003.png")->pixelWidth(), 3);
    EXPECT_EQ(PHPhotoLibrary::callLog(), Names{"performChanges 2 -> IMG_0002.png IMG_0003.png"});
}

TEST_F(PhotoLibraryTest, DeniedAccessAndScriptedFailuresSaveNothing)
{
    PHPhotoLibrary::setAuthorizationStatusForTesting(PHAuthorizationStatus::denied);
    auto denied = save({picture(4, 4)});
    EXPECT_FALSE(denied.success);
    ASSERT_TRUE(denied.error);
    EXPECT_EQ(denied.error->domain, PHPhotosErrorDomain);
    EXPECT_EQ(denied.error->code, PHPhotosErrorAccessUserDenied);
    EXPECT_FALSE(denied.error->description.empty());

    PHPhotoLibrary::setAuthorizationStatusForTesting(PHAuthorizationStatus::authorized);
    const NSError diskFull{PHPhotosErrorDomain, 3305, "Not enough space."};
    // Scripted failures wait in line and each change uses up one: the first save below gets
    // diskFull, the second the failure without an error.
    PHPhotoLibrary::failNextChangeForTesting(diskFull);
    PHPhotoLibrary::failNextChangeForTesting(std::nullopt);
    auto withError = save({picture(4, 4)});
    auto withoutError = save({picture(4, 4)});
    EXPECT_FALSE(withError.success);
    EXPECT_EQ(withError.error, diskFull);
    EXPECT_EQ(withoutError.calls, 1);
    EXPECT_FALSE(withoutError.success);
    EXPECT_FALSE(withoutError.error); // a failure that carries no error
    EXPECT_TRUE(savedNames().empty());

    // A status not yet determined is granted at the first change.
    PHPhotoLibrary::setAuthorizationStatusForTesting(PHAuthorizationStatus::notDetermined);
    EXPECT_TRUE(save({picture(4, 4)}).success);
    EXPECT_EQ(PHPhotoLibrary::authorizationStatus(), PHAuthorizationStatus::authorized);
    // Changes that fail use up no name: after three of them the first success still gets IMG_0001.
    EXPECT_EQ(PHPhotoLibrary::callLog(),
              (Names{"performChanges 1 -> denied", "performChanges 1 -> failed", "performChanges 1 -> failed",
                     "performChanges 1 -> IMG_0001.png"}));
}

TEST_F(PhotoLibraryTest, AFolderThatCannotBeWrittenFailsTheWholeChangeOnce)
{
    // A file where the folder should be: nothing can be created under it.
    ASSERT_TRUE(writeFileAtomically(home() / "blocked", dataFromString("x"), 0644));
    PHPhotoLibrary::setLibraryFolder(home() / "blocked");
    auto result = save({picture(4, 4), picture(5, 5)});
    EXPECT_EQ(result.calls, 1);
    EXPECT_FALSE(result.success);
    ASSERT_TRUE(result.error);
    EXPECT_FALSE(result.error->description.empty());

    // A picture without pixels cannot be encoded: the change saves neither picture.
    PHPhotoLibrary::setLibraryFolder(home() / "Album");
    // The picture that can be encoded comes first, so a change that wrote its files one by one and
    // stopped at the bad one would leave a file behind.
    auto partial = save({picture(4, 4), picture(0, 0)});
    EXPECT_FALSE(partial.success);
    EXPECT_TRUE(PHPhotoLibrary::savedPhotos().empty());
}

TEST_F(PhotoLibraryTest, ACreationRequestOutsideAChangeIsIgnored)
{
    SystemLogCapture log;
    PHAssetChangeRequest::creationRequestForAsset(picture(4, 4));
    EXPECT_EQ(log.lines().size(), 1u);
    // The stray request must not wait for the next change either: if it did, this empty one would
    // save a picture.
    EXPECT_TRUE(save({}).success); // an empty change saves nothing and succeeds
    EXPECT_TRUE(savedNames().empty());
}

} // namespace

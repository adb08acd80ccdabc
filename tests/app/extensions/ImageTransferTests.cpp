// Saving pictures to the photo library and uploading them, on the screen on display.
#include "app/extensions/CommonImageTransfer.hpp"
#include "platform/device/PHPhotoLibrary.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "tests/app/support/ScreenTest.hpp"

namespace {

// Holds back work on the global queues until a test runs it, so that a test can change the screen
// between the start of a save and its result.
class ImageTransferTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        DispatchQueue::setManualGlobalExecutionForTesting(true);
    }
    void TearDown() override
    {
        // Work left over by a test runs first, while the screen still exists. The manual mode is
        // static state and would reach into later tests, so it is switched off before the base
        // class cleans up.
        DispatchQueue::runPendingGlobalWorkForTesting();
        DispatchQueue::setManualGlobalExecutionForTesting(false);
        ScreenTest::TearDown();
    }

    // Puts another screen on display, keeping the old one alive.
    std::shared_ptr<UIViewController> showAnotherScreen()
    {
        auto other = make<UIViewController>();
        window->setRootViewController(other);
        // Runs what the change of screen queued on the main queue, so the new screen is settled
        // before the test goes on.
        drain();
        return other;
    }

    // The texts of the toasts shown on this screen's view.
    static std::vector<std::string> toastsOn(const std::shared_ptr<UIViewController>& screen)
    {
        std::vector<std::string> texts;
        for (const ToastRecord& toast : ToastCenter::shared().toasts()) {
            // The record holds its view weakly: a toast whose view is gone gives null here and
            // matches no living screen. Texts keep the order in which the toasts were recorded.
            if (toast.view.lock() == screen->view()) {
                texts.push_back(toast.text);
            }
        }
        return texts;
    }
    static std::size_t activitiesShowing()
    {
        std::size_t showing = 0;
        for (const ToastActivityRecord& activity : ToastCenter::shared().activities()) {
            // Records stay in the list after their indicator has gone, so the length of the list
            // would count finished uploads too.
            showing += activity.showing ? 1 : 0;
        }
        return showing;
    }

    std::shared_ptr<UIImage> photo = UIImage::filled(UIColor::fromRGB(0x0F4CA7), {20, 10}, 2);
};

TEST_F(ImageTransferTest, SavingNothingTouchesNothing)
{
    Common::saveImage(nullptr);
    // The missing picture is turned away before anything is queued, so there is no work to run
    // here.
    EXPECT_EQ(DispatchQueue::pendingGlobalWorkForTesting(), 0u);
    EXPECT_TRUE(PHPhotoLibrary::callLog().empty());
}

TEST_F(ImageTransferTest, TheResultShowsOnTheScreenOnDisplayWhenItArrives)
{
    Common::saveImage(photo);
    // The save has been queued but not run, so the screen changes while the result is still to
    // come.
    auto later = showAnotherScreen();
    DispatchQueue::runPendingGlobalWorkForTesting();
    // Running the global work makes the change in the library; its result comes back through the
    // main queue, which needs this drain before a toast can appear.
    drain();
    EXPECT_EQ(PHPhotoLibrary::savedPhotos().size(), 1u);
    EXPECT_EQ(toastsOn(later), std::vector<std::string>{"Successful"});
    // The test fixture keeps the first screen alive, so an empty list means it got no toast, not
    // that its view is gone.
    EXPECT_TRUE(toastsOn(root).empty());
}

TEST_F(ImageTransferTest, FailuresAreToldWithOrWithoutAnError)
{
    // The failure is set up for the next change, so it is set again before the second save.
    PHPhotoLibrary::failNextChangeForTesting(NSError{"PHPhotosErrorDomain", 3311, "Access to the library was denied."});
    Common::saveImage(photo);
    DispatchQueue::runPendingGlobalWorkForTesting();
    drain();
    // A failure without an error still tells the user that nothing was saved.
    PHPhotoLibrary::failNextChangeForTesting(std::nullopt);
    Common::saveImage(photo);
    DispatchQueue::runPendingGlobalWorkForTesting();
    drain();
    EXPECT_EQ(toastsOn(root), (std::vector<std::string>{"Access to the library was denied.", "Failed"}));
    EXPECT_TRUE(PHPhotoLibrary::savedPhotos().empty());

    // No screen on display when the result arrives: no toast, nothing else happens.
    Common::saveImage(photo);
    window->setRootViewController(nullptr);
    DispatchQueue::runPendingGlobalWorkForTesting();
    drain();
    // Counts the toasts of all screens: the two are those of the failed saves above, and the third
    // save added none.
    EXPECT_EQ(ToastCenter::shared().toasts().size(), 2u);
}

TEST_F(ImageTransferTest, AnUploadAnswersWithTheFirstAddress)
{
    // data is the JSON text placed in the server's envelope, or nullopt for none; address is what
    // the caller should hear.
    struct Case {
        const char* name;
        int code;
        std::optional<std::string> data;
        std::optional<std::string> address;
    };
    // The refused case carries a usable address on purpose: the code 500 must win over good data.
    const Case cases[] = {
        {"two addresses", 200, R"(["https://cdn/u1.jpg","https://cdn/u2.jpg"])", "https://cdn/u1.jpg"},
        {"empty list", 200, "[]", std::nullopt},
        {"one text, not a list", 200, R"("https://cdn/u.jpg")", std::nullopt},
        {"not all texts", 200, R"(["https://cdn/u1.jpg",2])", std::nullopt},
        {"no data", 200, std::nullopt, std::nullopt},
        {"refused", 500, R"(["https://cdn/u1.jpg"])", std::nullopt},
    };
    // The server's count runs on across the cases, so each round waits for the total so far, not
    // for one answer.
    std::size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.script("POST", "/common/upload", Answer::envelope(c.code, "", c.data));
        // A list instead of a single value, so that a second call of the closure would show. The
        // closure holds it by reference, so the answer has to be drained within the same round.
        std::vector<std::optional<std::string>> answers;
        Common::uploadImage(photo, CommonImageUploadType::identifier,
                            [&](const std::optional<std::string>& address) { answers.push_back(address); });
        // Nothing has been drained yet, so the indicator must appear within the call itself.
        EXPECT_EQ(activitiesShowing(), 1u); // the indicator while it runs
        ASSERT_TRUE(waitForAnswers("/common/upload", ++sent));
        drain();
        EXPECT_EQ(answers, std::vector<std::optional<std::string>>{c.address});
        EXPECT_EQ(activitiesShowing(), 0u);
    }

    // What the server received: one JPEG part under the documented name, the type in the query.
    const ReceivedRequest request = requestsTo("/common/upload").front();
    ASSERT_EQ(request.files.size(), 1u);
    EXPECT_EQ(request.files[0].name, "file");
    EXPECT_EQ(request.files[0].fileName, "upload.png");
    EXPECT_EQ(request.files[0].contentType, "image/png");
    EXPECT_EQ(request.files[0].content.substr(0, 3), "\xFF\xD8\xFF");
    // The type is sent under the server's own word: identifier becomes USER_IDENTITY.
    EXPECT_EQ(request.query, (ReceivedRequest::Pairs{{"uploadType", "USER_IDENTITY"}}));
    EXPECT_TRUE(request.problems.empty());
}

TEST_F(ImageTransferTest, TheIndicatorLeavesTheScreenThatShowedIt)
{
    // The address is handed on as it came: "u1" is no full URL and still reaches the caller.
    server.script("POST", "/common/upload", Answer::envelope(200, "", R"(["u1"])"));
    std::optional<std::string> address;
    Common::uploadImage(photo, CommonImageUploadType::profile,
                        [&](const std::optional<std::string>& answer) { address = answer; });
    ASSERT_NE(ToastCenter::shared().toastActivityView(*root->view()), nullptr);
    auto later = showAnotherScreen();
    ASSERT_TRUE(waitForAnswers("/common/upload", 1));
    drain();
    EXPECT_EQ(address, "u1");
    // The indicator must be taken off the view that showed it. Looking up the current screen at
    // this point would find the new one and leave the old one spinning.
    EXPECT_EQ(ToastCenter::shared().toastActivityView(*root->view()), nullptr);
    EXPECT_EQ(activitiesShowing(), 0u);

    // Without the indicator nothing is shown or removed.
    Common::uploadImage(photo, CommonImageUploadType::profile, false, [](const std::optional<std::string>&) {});
    // The one record is that of the first upload, already ended; the second upload added none.
    EXPECT_EQ(ToastCenter::shared().activities().size(), 1u);
    ASSERT_TRUE(waitForAnswers("/common/upload", 2));
}

TEST_F(ImageTransferTest, WithoutAScreenNothingIsSentButTheCallerHears)
{
    window->setRootViewController(nullptr);
    int calls = 0;
    // Starts with a value, so that nullopt at the end proves the closure was called with it.
    std::optional<std::string> address = "unset";
    Common::uploadImage(photo, CommonImageUploadType::avatar, [&](const std::optional<std::string>& answer) {
        ++calls;
        address = answer;
    });
    EXPECT_EQ(calls, 0); // on the main queue, like every answer
    drain();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(address, std::nullopt);
    EXPECT_TRUE(ToastCenter::shared().activities().empty());

    // Nor is anything sent for a missing picture.
    window->setRootViewController(root);
    // The screen is back on display, so the missing picture is the one reason left to send
    // nothing.
    Common::uploadImage(nullptr, CommonImageUploadType::avatar, [&](const std::optional<std::string>&) { ++calls; });
    drain();
    // The counter runs on from the first half: one call for each upload that was turned down.
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(requestsTo("/common/upload").empty());
}

} // namespace

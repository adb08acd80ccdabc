// The screens the system shows over the app: the share sheet and the mail composer, as they
// are drawn, and each way a person ends them.
#include "platform/device/MFMailComposeViewController.hpp"
#include "platform/device/PHPhotoLibrary.hpp"
#include "platform/device/UIActivityViewController.hpp"
#include "platform/device/UIPasteboard.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/support/ui/ViewQueries.hpp"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

// Each test gets a key window whose root controller presents the system's screens. Presenting and
// closing finish in turns of the main loop, so a test calls drain after each such step before it
// looks at the result.
class SystemSheetTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        window = make<UIWindow>();
        window->makeKeyAndVisible();
        screen = make<UIViewController>();
        window->setRootViewController(screen);
    }
    void TearDown() override
    {
        // Released in the reverse of SetUp: the controller and the window were made after the base
        // class was set up, so they go before it is torn down.
        screen.reset();
        window.reset();
        PlatformTest::TearDown();
    }
    static void drain() { RunLoop::main().runUntilIdle(); }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIViewController> screen;
};

TEST_F(SystemSheetTest, TheShareSheetShowsItsItemsInOrderAndReportsAfterClosing)
{
    // No pixels are given: the log entry checked below needs just the size, 200x120.
    auto poster = make<UIImage>(200, 120, 1, std::vector<std::uint32_t>{});
    auto sheet = make<UIActivityViewController>(
        std::vector<UIActivityItem>{std::string("Join me"), *URL::fromString("https://zimbrook.example/i/ABC"), poster});
    struct Report {
        std::optional<UIActivityType> type;
        bool completed;
        // Read inside the handler, so it tells whether the sheet was still presented at the moment
        // of the report and not some time later.
        bool sheetStillShown;
    };
    std::vector<Report> reports;
    sheet->completionWithItemsHandler = [&](const std::optional<UIActivityType>& type, bool completed, const auto& returned,
                                            const std::optional<NSError>& error) {
        EXPECT_TRUE(returned.empty());
        EXPECT_FALSE(error);
        reports.push_back({type, completed, screen->presentedViewController() != nullptr});
    };
    screen->present(sheet, true);
    drain();
    EXPECT_EQ(screen->presentedViewController(), sheet);
    EXPECT_EQ(UIActivityViewController::callLog(), Lines{"present text:Join me url:https://zimbrook.example/i/ABC image:200x120"});

    sheet->performActivityForTesting("com.apple.UIKit.activity.SaveToCameraRoll");
    EXPECT_TRUE(reports.empty()); // after the sheet has gone
    drain();
    // Stops the test if the count is wrong, since the lines below index into the vector.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].type, "com.apple.UIKit.activity.SaveToCameraRoll");
    EXPECT_TRUE(reports[0].completed);
    EXPECT_FALSE(reports[0].sheetStillShown);

    // The same sheet again, closed without a choice; a sheet without a handler just closes.
    screen->present(sheet, true);
    drain();
    sheet->cancelForTesting();
    drain();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].type, std::nullopt);
    EXPECT_FALSE(reports[1].completed);

    // Once the test gives up its own pointer, the presentation is what keeps the sheet alive. The
    // weak pointer must therefore still lock while the sheet is shown and expire after it has
    // closed; if it does not expire, something else still owns the sheet.
    std::weak_ptr<UIActivityViewController> watch = sheet;
    sheet->completionWithItemsHandler = nullptr;
    screen->present(sheet, true);
    drain();
    sheet.reset();
    // The pointer from lock() is a temporary that ends with this statement, so it does not keep
    // the sheet alive for the check below.
    watch.lock()->cancelForTesting();
    drain();
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_TRUE(watch.expired());
}

// Has all its 24,000 pixels (200 times 120), unlike the poster of the test above, because the
// photo library has to encode it when Save Image is chosen.
std::shared_ptr<UIImage> sharedPoster()
{
    return make<UIImage>(200, 120, 1, std::vector<std::uint32_t>(200 * 120, 0xFF336699));
}

// The sheet with a text, an address and a picture, as the app shares a poster, in the device's
// language: what is shared, the two actions and Cancel, at the bottom of the window over the
// dimmed page.
TEST_F(SystemSheetTest, TheShareSheetDrawsWhatIsSharedItsActionsAndCancelAtTheBottom)
{
    struct Case {
        const char* language;
        std::vector<std::string> words; // Copy, Save Image, Cancel
    };
    const Case cases[] = {{"en", {"Copy", "Save Image", "Cancel"}}, {"zh-Hans", {"拷贝", "存储图像", "取消"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // A copy of the current profile with just the languages changed. It is set before the
        // sheet is made, so the sheet finds the new language whenever it picks its words.
        auto device = DeviceProfile::current();
        device.preferredLanguages = {c.language};
        DeviceProfile::set(device);
        const auto poster = sharedPoster();
        auto sheet = make<UIActivityViewController>(
            std::vector<UIActivityItem>{std::string("Join me"), *URL::fromString("https://zimbrook.example/i/ABC"), poster});
        screen->present(sheet, true);
        drain();
        const auto& shown = sheet->view();
        // Four labels are looked up here: the two shared texts and the two actions. Cancel,
        // words[2], is a button and is found separately below.
        for (const std::string& text : {std::string("Join me"), std::string("https://zimbrook.example/i/ABC"), c.words[0], c.words[1]}) {
            auto label = findLabel(shown, text);
            ASSERT_TRUE(label) << text;
            const auto frame = frameInWindow(*label);
            EXPECT_GT(frame.minY(), window->bounds().height() / 2) << text << " in the lower half";
            EXPECT_LE(frame.maxY(), window->bounds().height()) << text;
        }
        auto cancel = findButton(shown, c.words[2]);
        ASSERT_TRUE(cancel);
        // Strictly greater: the top edge of Cancel must lie below the bottom edge of the Save
        // Image label, so the two cannot even touch.
        EXPECT_GT(frameInWindow(*cancel).minY(), frameInWindow(*findLabel(shown, c.words[1])).maxY()) << "Cancel apart, under the actions";
        // Compares pointers, so the image view has to hold the very image that was shared; a
        // scaled copy would not match.
        EXPECT_TRUE(find<UIImageView>(shown, [&](const UIImageView& view) { return view.image() == poster; }))
            << "the picture as a thumbnail";
        EXPECT_TRUE(sheet->backdropView()->window()) << "the dimmed page behind";
        EXPECT_EQ(frameInWindow(*sheet->backdropView()), window->bounds());
        // Closes the sheet before the next language, whose sheet is presented from the same
        // screen.
        sheet->cancelForTesting();
        drain();
    }
}

// Each way out closes the sheet and tells the handler once, after it has gone: Cancel and a tap
// on the dimmed page as cancelled; Copy with the texts on the pasteboard; Save Image once the
// library has the picture, or as not done when the library refuses.
TEST_F(SystemSheetTest, EachWayOutOfTheShareSheetIsReportedOnceAfterItHasGone)
{
    // Holds back the library's work, so that Save Image is completed at a known point, where the
    // loop below runs the global queue.
    DispatchQueue::setManualGlobalExecutionForTesting(true);
    struct Report {
        std::optional<UIActivityType> type;
        bool completed = false;
        bool hasError = false;
        bool sheetStillShown = false;
    };
    struct Case {
        const char* name;
        std::function<void()> act;
        std::optional<UIActivityType> type;
        bool completed;
        bool hasError;
    };
    const std::string copy = UIActivityViewController::activityTypeCopyToPasteboard;
    const std::string save = UIActivityViewController::activityTypeSaveToCameraRoll;
    // Gives back a function instead of tapping at once, because the cases are built before any
    // sheet is on screen. The label is looked up when the case acts, and the touch goes to a point
    // of the window, to whatever lies there.
    auto tapLabel = [this](const std::string& text) {
        return [this, text] {
            auto label = findLabel(window, text);
            ASSERT_TRUE(label) << text;
            // Taken once, before the first tap, so the second tap lands on the same point even if
            // the sheet has begun to close.
            const CGRect frame = frameInWindow(*label);
            synthetic_touches::tapAt(window, {frame.midX(), frame.midY()});
            synthetic_touches::tapAt(window, {frame.midX(), frame.midY()}); // a second tap changes nothing
        };
    };
    // The refused case has to stay last: it sets the authorization to denied and nothing in the
    // loop sets it back, while the Save Image case before it needs access to succeed.
    const Case cases[] = {
        {"Cancel", [this] { synthetic_touches::tap(findButton(window, "Cancel")); }, std::nullopt, false, false},
        {"the dimmed page", [this] { synthetic_touches::tapAt(window, {20, 80}); }, std::nullopt, false, false},
        {"Copy", tapLabel("Copy"), copy, true, false},
        {"Save Image", tapLabel("Save Image"), save, true, false},
        {"Save Image refused",
         [tapLabel] {
             PHPhotoLibrary::setAuthorizationStatusForTesting(PHAuthorizationStatus::denied);
             tapLabel("Save Image")();
         },
         save, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A known text for each case: finding it unchanged afterwards shows that a way out other
        // than Copy left the pasteboard alone.
        UIPasteboard::general().setString("before");
        // The library keeps its pictures from case to case, so growth is checked and not the
        // total. Starting from 0, Save Image takes it to 1, and the refused case then begins and
        // ends at 1.
        const auto savedBefore = PHPhotoLibrary::savedPhotos().size();
        auto sheet = make<UIActivityViewController>(
            std::vector<UIActivityItem>{std::string("Join me"), *URL::fromString("https://zimbrook.example/i/ABC"), sharedPoster()});
        std::vector<Report> reports;
        sheet->completionWithItemsHandler = [&](const std::optional<UIActivityType>& type, bool completed, const auto&,
                                                const std::optional<NSError>& error) {
            reports.push_back({type, completed, error.has_value(), screen->presentedViewController() != nullptr});
        };
        screen->present(sheet, true);
        drain();
        c.act();
        // The order of these steps matters for Save Image. The first drain works off the tap, the
        // global queue then carries out the library's change, and the second drain brings its
        // outcome back to the main loop, where the sheet closes and reports.
        drain();
        DispatchQueue::runPendingGlobalWorkForTesting();
        drain();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].type, c.type);
        EXPECT_EQ(reports[0].completed, c.completed);
        EXPECT_EQ(reports[0].hasError, c.hasError);
        EXPECT_FALSE(reports[0].sheetStillShown);
        EXPECT_EQ(screen->presentedViewController(), nullptr);
        // Copy joins the text and the address with a line break and leaves the picture out. For
        // Cancel and the dimmed page the type is empty, and an empty optional equals no string, so
        // those cases expect "before".
        EXPECT_EQ(UIPasteboard::general().string(), c.type == copy ? "Join me\nhttps://zimbrook.example/i/ABC" : "before");
        EXPECT_EQ(PHPhotoLibrary::savedPhotos().size(), savedBefore + (c.type == save && c.completed ? 1 : 0));
    }
    DispatchQueue::setManualGlobalExecutionForTesting(false);
}

// Records each ending in the order it arrives and then closes the composer. The closing is the
// delegate's part: with the same steps but no delegate, the composer stays on screen.
class DismissingMailDelegate : public MFMailComposeViewControllerDelegate {
public:
    void didFinishWith(MFMailComposeViewController& controller, MFMailComposeResult result, const std::optional<NSError>& error) override
    {
        results.emplace_back(result, error);
        controller.dismiss(true);
    }
    std::vector<std::pair<MFMailComposeResult, std::optional<NSError>>> results;
};

TEST_F(SystemSheetTest, MailCannotBeSentUntilATestSetsUpAnAccount)
{
    EXPECT_FALSE(MFMailComposeViewController::canSendMail());
    MFMailComposeViewController::setCanSendMailForTesting(true);
    EXPECT_TRUE(MFMailComposeViewController::canSendMail());
    // The account and the log are both process state. The two queries made before this reset leave
    // no entry, so the log below holds just the one made after it.
    resetProcessState();
    EXPECT_FALSE(MFMailComposeViewController::canSendMail());
    EXPECT_EQ(MFMailComposeViewController::callLog(), Lines{"canSendMail -> false"});
}

TEST_F(SystemSheetTest, TheComposerTellsItsDelegateWhichDismissesIt)
{
    // One delegate serves all five composers, so its list can be compared with the whole table of
    // endings after the loop.
    auto delegate = std::make_shared<DismissingMailDelegate>();
    const NSError offline{"MFMailComposeErrorDomain", 1, "The message could not be sent."};
    const std::vector<std::pair<MFMailComposeResult, std::optional<NSError>>> endings = {
        {MFMailComposeResult::sent, std::nullopt},
        {MFMailComposeResult::cancelled, std::nullopt},
        {MFMailComposeResult::saved, std::nullopt},
        {MFMailComposeResult::failed, offline},
        {MFMailComposeResult::failed, std::nullopt},
    };
    for (const auto& [result, error] : endings) {
        auto composer = make<MFMailComposeViewController>();
        composer->setToRecipients({"support@zimbrook.example"});
        composer->setMailComposeDelegate(delegate);
        screen->present(composer, true);
        drain();
        composer->finishForTesting(result, error);
        drain();
        EXPECT_EQ(screen->presentedViewController(), nullptr);
    }
    // Compares results, errors and order together. Five endings must give the same five entries,
    // so a missing, repeated or altered report fails here, as does an error added to the failure
    // that had none.
    EXPECT_EQ(delegate->results, endings);
    EXPECT_EQ(MFMailComposeViewController::callLog().front(), "present to support@zimbrook.example");
    // Entry 0 is the first composer's presentation and entry 1 its ending, as sent is the first
    // row of the table.
    EXPECT_EQ(MFMailComposeViewController::callLog()[1], "finish sent");

    // Without a delegate nothing closes the composer.
    auto orphan = make<MFMailComposeViewController>();
    screen->present(orphan, true);
    drain();
    orphan->finishForTesting(MFMailComposeResult::sent);
    drain();
    EXPECT_EQ(screen->presentedViewController(), orphan);
}

// The composer is drawn as a new message to its recipients; its bar's Cancel and Send end it.
TEST_F(SystemSheetTest, TheComposerShowsItsRecipientsAndItsBarEndsIt)
{
    auto delegate = std::make_shared<DismissingMailDelegate>();
    const std::pair<const char*, MFMailComposeResult> buttons[] = {{"Cancel", MFMailComposeResult::cancelled},
                                                                    {"Send", MFMailComposeResult::sent}};
    for (const auto& [title, result] : buttons) {
        SCOPED_TRACE(title);
        auto composer = make<MFMailComposeViewController>();
        composer->setToRecipients({"support@zimbrook.example", "help@zimbrook.example"});
        composer->setMailComposeDelegate(delegate);
        screen->present(composer, true);
        drain();
        EXPECT_TRUE(findLabel(window, "New Message"));
        // The recipients share one label, joined by a comma and a space in the order they were
        // given.
        EXPECT_TRUE(findLabel(window, "To: support@zimbrook.example, help@zimbrook.example"));
        // There is no drain between the two taps, so the second reaches a composer that has been
        // told to end but is still in the window, where its button can be found.
        synthetic_touches::tap(findButton(window, title));
        synthetic_touches::tap(findButton(window, title)); // while it goes: nothing more
        drain();
        EXPECT_EQ(screen->presentedViewController(), nullptr);
        // Guards the next line: back() on an empty vector is undefined behaviour.
        ASSERT_FALSE(delegate->results.empty());
        EXPECT_EQ(delegate->results.back().first, result);
    }
    // Four taps over the two rounds give two results, one for each composer. The check in the loop
    // looks at the last result alone and would miss a repeated one.
    EXPECT_EQ(delegate->results.size(), 2u);
}

} // namespace

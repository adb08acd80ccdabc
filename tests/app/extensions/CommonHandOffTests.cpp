// Hand-offs to the system: pasteboard, share sheet, in-app browser, other apps, mail.
#include "app/extensions/CommonHandOff.hpp"
#include "app/shell/web/WebViewController.hpp"
#include "platform/device/SystemOpener.hpp"
#include "platform/device/UIPasteboard.hpp"
#include "platform/net/NetworkReachabilityManager.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "tests/app/support/ScreenTest.hpp"
#include "tests/support/PlatformTest.hpp"

namespace {

using Lines = std::vector<std::string>;

class HandOffTest : public ScreenTest {
protected:
    // The texts toasted on the key window so far.
    Lines windowToasts() const
    {
        Lines texts;
        for (const auto& toast : ToastCenter::shared().toasts()) {
            // The toast holds its view weakly. If the view is gone, lock() gives null, which does
            // not equal the window, and the toast is skipped.
            if (toast.view.lock() == window) {
                texts.push_back(toast.text);
            }
        }
        return texts;
    }

    // Puts a navigation stack in place of the fixture's root. From then on presented controllers
    // have to be looked for on the returned navigation controller, not on `root`.
    std::shared_ptr<UINavigationController> showStack(const std::shared_ptr<UIViewController>& top)
    {
        auto navigation = make<UINavigationController>(top);
        window->setRootViewController(navigation);
        drain();
        return navigation;
    }
};

TEST_F(HandOffTest, CopyPutsEvenAnEmptyTextOnThePasteboard)
{
    // No text leaves the pasteboard alone and shows no toast, unlike the empty text below, which
    // is copied and announced.
    Common::copyText(std::nullopt);
    EXPECT_EQ(UIPasteboard::general().string(), std::nullopt);
    EXPECT_EQ(windowToasts(), Lines{});

    Common::copyText("");
    EXPECT_EQ(UIPasteboard::general().string(), "");
    Common::copyText("INV-42");
    EXPECT_EQ(UIPasteboard::general().string(), "INV-42");
    EXPECT_EQ(windowToasts(), (Lines{"Copied to clipboard!", "Copied to clipboard!"}));
}

TEST_F(HandOffTest, CallsAndAddressesGoToTheSystemAsGiven)
{
    Common::call("+1-555-0100");
    Common::call("555 0100");           // a blank makes no URL: nothing
    Common::open("weixin://pay?id=7");
    SystemOpener::shared().refuseSchemeForTesting("alipay");
    Common::open("alipay://pay");       // no app takes it: nothing
    Common::open("");
    EXPECT_EQ(SystemOpener::shared().openedURLs(), (Lines{"tel://+1-555-0100", "weixin://pay?id=7"}));
    EXPECT_EQ(windowToasts(), Lines{});
}

TEST_F(HandOffTest, TheBrowserIsPushedWithThePagesOwnTitle)
{
    auto screen = make<UIViewController>();
    auto navigation = showStack(screen);
    // Text that makes no URL must not push an empty browser, so the stack keeps its single screen.
    Common::openWeb("not a url");
    drain();
    ASSERT_EQ(navigation->viewControllers().size(), 1u);

    Common::openWeb("https://example.com/terms");
    drain();
    auto browser = std::dynamic_pointer_cast<WebViewController>(navigation->topViewController());
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->url().absoluteString(), "https://example.com/terms");
    // The title is left unset at this point, so that the page can supply it.
    EXPECT_EQ(browser->title(), std::nullopt);
    EXPECT_TRUE(browser->hidesBottomBarWhenPushed);
}

TEST_F(HandOffTest, ShareComesUpOverTheGivenScreen)
{
    // A browser presented over the screen on display asks to share.
    auto browser = make<UIViewController>();
    browser->modalPresentationStyle = UIModalPresentationStyle::fullScreen;
    root->present(browser, false);
    drain();
    // The browser is passed as the presenter because root is already busy presenting it. The sheet
    // must appear on the browser.
    Common::systemshare({std::string("Join me"), *URL::fromString("https://example.com/i/7")}, browser);
    drain();
    auto sheet = std::dynamic_pointer_cast<UIActivityViewController>(browser->presentedViewController());
    ASSERT_NE(sheet, nullptr);
    // One log entry for one presentation, with the items in the order they were given and each
    // marked as text or url.
    EXPECT_EQ(UIActivityViewController::callLog(), Lines{"present text:Join me url:https://example.com/i/7"});
    sheet->cancelForTesting();
    drain();
    EXPECT_EQ(browser->presentedViewController(), nullptr);

    // Without a screen given, from the screen on display.
    browser->dismiss(false);
    drain();
    Common::systemshare({std::string("Hi")});
    drain();
    EXPECT_NE(std::dynamic_pointer_cast<UIActivityViewController>(root->presentedViewController()), nullptr);
}

TEST_F(HandOffTest, WithoutAMailAccountAToastSaysSo)
{
    // Sending mail was not enabled in this test, so no composer may open and the toast is the only
    // answer the person gets.
    Common::sendEmail("support@zimbrook.example");
    drain();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(windowToasts(), Lines{"Email service is not activited"});
}

TEST_F(HandOffTest, TheComposerClosesAndItsOutcomeIsToasted)
{
    MFMailComposeViewController::setCanSendMailForTesting(true);
    struct Ending {
        MFMailComposeResult result;
        std::optional<NSError> error;
        Lines toasts;
    };
    // Sending is confirmed, while cancelling and saving close without a word. A failure shows the
    // error's own text if there is one, and a fixed word if there is none.
    const Ending endings[] = {
        {MFMailComposeResult::sent, std::nullopt, {"Successful"}},
        {MFMailComposeResult::cancelled, std::nullopt, {}},
        {MFMailComposeResult::saved, std::nullopt, {}},
        {MFMailComposeResult::failed, NSError{"MFMailComposeErrorDomain", 1, "The message could not be sent."},
         {"The message could not be sent."}},
        {MFMailComposeResult::failed, std::nullopt, {"Failed"}}, // mended: not an empty toast
    };
    for (const auto& ending : endings) {
        // Toasts from earlier endings stay in the list, so each round compares just what was added
        // after this count. The fourth round, for example, starts at 1, because of the first three
        // only the sent mail was toasted.
        const auto before = windowToasts().size();
        Common::sendEmail("support@zimbrook.example");
        drain();
        auto composer = std::dynamic_pointer_cast<MFMailComposeViewController>(root->presentedViewController());
        ASSERT_NE(composer, nullptr);
        EXPECT_EQ(composer->toRecipients(), Lines{"support@zimbrook.example"});
        // The delegate remembers the screen that asked for the mail.
        EXPECT_EQ(Common::mailDelegate()->current(), root);
        composer->finishForTesting(ending.result, ending.error);
        drain();
        EXPECT_EQ(root->presentedViewController(), nullptr);
        const Lines toasts = windowToasts();
        EXPECT_EQ(Lines(toasts.begin() + static_cast<std::ptrdiff_t>(before), toasts.end()), ending.toasts);
    }
}

TEST_F(HandOffTest, MailsFromTwoScreensAreEachClosedByTheirPresenter)
{
    MFMailComposeViewController::setCanSendMailForTesting(true);
    auto first = make<UIViewController>();
    auto navigation = showStack(first);
    Common::sendEmail("a@zimbrook.example");
    drain();
    auto composer = navigation->presentedViewController();
    ASSERT_NE(composer, nullptr);
    // The static cast checks nothing; it relies on the mail composer being what was presented just
    // above.
    std::static_pointer_cast<MFMailComposeViewController>(composer)->finishForTesting(MFMailComposeResult::cancelled);
    drain();
    EXPECT_EQ(navigation->presentedViewController(), nullptr);

    // A second window of its own shows the other screen.
    auto other = make<UIWindow>();
    auto second = make<UIViewController>();
    other->setRootViewController(second);
    // Making this window key is what sends the next mail to its screen, since the call names no
    // presenter.
    other->makeKeyAndVisible();
    drain();
    Common::sendEmail("b@zimbrook.example");
    drain();
    auto secondComposer = std::dynamic_pointer_cast<MFMailComposeViewController>(second->presentedViewController());
    ASSERT_NE(secondComposer, nullptr);
    EXPECT_EQ(Common::mailDelegate()->current(), second);

    // The first window's screen sends another while the second composer is open.
    window->makeKeyAndVisible();
    Common::sendEmail("c@zimbrook.example");
    drain();
    auto thirdComposer = std::dynamic_pointer_cast<MFMailComposeViewController>(navigation->presentedViewController());
    ASSERT_NE(thirdComposer, nullptr);
    // The delegate has a single current screen, and the newest mail replaces it: it was `second` a
    // moment ago. It is also the screen inside the stack, while the composer is presented by the
    // navigation controller around it.
    EXPECT_EQ(Common::mailDelegate()->current(), first);

    // The older composer ends while the current screen belongs to the newer one. It must be closed
    // through its own presenter; going by the current screen would close the third composer and
    // leave this one open.
    secondComposer->finishForTesting(MFMailComposeResult::sent);
    drain();
    EXPECT_EQ(second->presentedViewController(), nullptr);
    EXPECT_EQ(navigation->presentedViewController(), thirdComposer); // still open
    thirdComposer->finishForTesting(MFMailComposeResult::sent);
    drain();
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
}

TEST_F(HandOffTest, ListeningLeavesTheSharedMonitorAlone)
{
    auto shared = NetworkReachabilityManager::shared();
    ASSERT_NE(shared, nullptr);
    std::vector<NetworkReachabilityStatus> heard;
    shared->startListening(DispatchQueue::main(), [&](NetworkReachabilityStatus status) { heard.push_back(status); });
    // Starting from a known status makes the later switch to Wi-Fi a real change. Whatever was
    // heard up to here is cleared, so only what follows startListening is checked.
    NetworkReachabilityManager::setStatusForTesting(NetworkReachabilityStatus::notReachable);
    drain();
    heard.clear();

    Common::startListening();
    NetworkReachabilityManager::setStatusForTesting(NetworkReachabilityStatus::reachableEthernetOrWiFi);
    drain();
    // Exactly one report: the shared monitor's own listener was neither replaced nor called twice.
    EXPECT_EQ(heard, std::vector{NetworkReachabilityStatus::reachableEthernetOrWiFi});
    // The listener refers to the local `heard`, so it has to stop before the test returns.
    shared->stopListening();

    NetworkReachabilityManager::setAbsentForTesting(true);
    Common::startListening(); // nothing to make: nothing happens
}

using UserAgentTest = PlatformTest;

TEST_F(UserAgentTest, EndsWithTheShortVersion)
{
    EXPECT_EQ(Common::handleUA("Mozilla/5.0 (iPhone)"), "Mozilla/5.0 (iPhone) zimbrook_iOS/1.0.0"); // no version
    bundle()->setInfoValue("CFBundleShortVersionString", PlistValue("2.3.1"));
    EXPECT_EQ(Common::handleUA("Mozilla/5.0 (iPhone)"), "Mozilla/5.0 (iPhone) zimbrook_iOS/2.3.1");
    bundle()->setInfoValue("CFBundleShortVersionString", PlistValue(7)); // not a text: no version
    EXPECT_EQ(Common::handleUA("Mozilla/5.0 (iPhone)"), "Mozilla/5.0 (iPhone) zimbrook_iOS/1.0.0");
    // The separating space is added even with nothing in front of it, so an empty agent gives a
    // text that begins with a blank.
    EXPECT_EQ(Common::handleUA(""), " zimbrook_iOS/1.0.0");
}

} // namespace

// The customer-service list against the server peer: the contacts it shows, what a tap opens for
// each kind of contact, and how failed loads end.
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/profile/ServiceViewController.hpp"
#include "app/profile/view/ServiceCell.hpp"
#include "app/tools/PageLoadView.hpp"
#include "devserver/service/Sandbox.hpp"
#include "platform/device/MFMailComposeViewController.hpp"
#include "platform/device/SystemOpener.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/net/HTTPClient.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/lists/UITableView.hpp"
#include "platform/ui/testing/ListDrivers.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "platform/web/RemoteImageLoader.hpp"
#include "tests/app/support/ScreenTest.hpp"
#include "tests/support/ui/ReleaseWatch.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Drives a customer-service list inside a window and reads back what the user would see. show()
// builds the controller and waits until its requests and pictures are done. The tests then read
// the table through titles() and the overlay through overlayTexts(), and judge a tap() by what the
// toast centre, the mail composer and the system opener recorded. An answer has to be scripted
// before the load that is to receive it, so before show() or pullDown(). The opened addresses add
// up over the taps of one test.
const char* const kSupport = "/front/common/support";

// Each contact carries more than its branch needs, or less: the mail and phone rows also have an
// app link, which must lose to `info`. The last row has the type in lower case and only a web
// link, so it has to be handled as a link contact.
const char* const kContacts =
    R"([{"contactType":"EMAIL","contactTypeDesc":"Email us","info":"help@example.test","appLink":"x://mail"},)"
    R"({"contactType":"PHONE","contactTypeDesc":"Call us","info":"10086","appLink":"phoneapp://call"},)"
    R"({"contactType":"CHAT","contactTypeDesc":"Chat with us","appLink":"chatapp://open","webLink":"https://example.test/chat"},)"
    R"({"contactType":"email","contactTypeDesc":"Write to us","webLink":"https://example.test/write"}])";

class ServiceViewControllerTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // A fatal assertion inside a helper returns from that helper only; the macro ends SetUp()
        // as well, and gtest then skips the test body.
        ASSERT_NO_FATAL_FAILURE(signInAs("ann@example.com"));
    }
    // Makes a new controller on every call and replaces the window's root with it, so a test may
    // call it repeatedly. The watch looks only after settling, when the loaded rows are in the
    // tree.
    void show()
    {
        service = make<ServiceViewController>();
        window->setRootViewController(make<BaseNavigationViewController>(service));
        settle();
        watch.look(*window);
    }
    void settle()
    {
        // Both counts have to be zero in the same check, because a finished list request can still
        // leave pictures loading. A timeout is recorded as a failure, but the test goes on.
        EXPECT_TRUE(waitFor([] {
            return HTTPClient::shared().requestsInFlight() == 0 && RemoteImageLoader::shared().loadsInFlight() == 0;
        }));
        drain();
        window->layoutIfNeeded();
    }
    // Gives one entry per row. A row without a cell or label yields an empty string, so a missing
    // title shows up at its own index instead of shortening the list.
    std::vector<std::string> titles() const
    {
        std::vector<std::string> shown;
        auto table = service->table();
        for (int row = 0; row < table->numberOfRows(0); ++row) {
            // A table view hands out cells only for rows on screen, so each row is scrolled in and
            // laid out before its cell is asked for.
            table->scrollToRow({.section = 0, .row = row}, UITableViewScrollPosition::none, false);
            window->layoutIfNeeded();
            auto cell = table->cellForRow({.section = 0, .row = row});
            auto label = cell ? find<UILabel>(cell) : nullptr;
            shown.push_back(label ? label->text().value_or("") : "");
        }
        return shown;
    }
    // Runs queued work but does not wait for requests, unlike pullDown(), which ends in settle().
    void tap(int row)
    {
        list_drivers::tapRow(service->table(), {.section = 0, .row = row});
        drain();
    }
    void pullDown()
    {
        list_drivers::pullDown(service->table());
        settle();
    }
    // The page-load overlay's text on the list, if it shows one.
    std::vector<std::string> overlayTexts() const
    {
        // Stays empty both without an overlay and with one that has no labels; the two cases look
        // alike to the caller.
        std::vector<std::string> texts;
        if (auto overlay = find<PageLoadView>(service->table())) {
            for (const auto& label : findAll<UILabel>(overlay)) {
                texts.push_back(label->text().value_or(""));
            }
        }
        return texts;
    }

    std::shared_ptr<ServiceViewController> service;
    ReleaseWatch watch;
};

TEST_F(ServiceViewControllerTest, ShowsThePeersContactsAndLetsGo)
{
    show();
    EXPECT_EQ(service->title(), "Customer Service");
    EXPECT_EQ(requestsTo(kSupport).size(), 1u);
    // Nothing is scripted in this test, so these rows are the server peer's own contacts and
    // differ from kContacts.
    EXPECT_EQ(titles(), (std::vector<std::string>{"Email us", "Call us, 9:00 to 18:00", "Chat with us"}));
    ASSERT_TRUE(find<ServiceCell>(service->table()));
    EXPECT_EQ(find<ServiceCell>(service->table())->frame().size.height, 88);

    // The window's root and the fixture's own pointer both hold the controller, so both have to go
    // before survivors are counted. Advancing the loop lets delayed work that is due within that
    // span run and drop what it holds.
    window->setRootViewController(make<UIViewController>());
    service.reset();
    RunLoop::main().advance(5);
    drain();
    EXPECT_EQ(watch.survivors(*window), std::vector<std::string>{});
}

// Mail goes to the composer (or the toast), a phone number is called and its links ignored, a
// link contact opens its app link when the system takes it and else its web link; the type is
// compared exactly.
TEST_F(ServiceViewControllerTest, EachContactOpensWhatItsTypeSays)
{
    server.script("GET", kSupport, Answer::envelope(200, "", kContacts));
    show();
    ASSERT_EQ(titles(), (std::vector<std::string>{"Email us", "Call us", "Chat with us", "Write to us"}));

    // The same row is tapped twice, first with mail unavailable and then available, so the setting
    // alone decides between toast and composer.
    MFMailComposeViewController::setCanSendMailForTesting(false);
    tap(0);
    EXPECT_EQ(ToastCenter::shared().showingToastTexts(), std::vector<std::string>{"Email service is not activited"});
    MFMailComposeViewController::setCanSendMailForTesting(true);
    tap(0);
    EXPECT_EQ(MFMailComposeViewController::callLog().back(), "present to help@example.test");
    auto composer = std::dynamic_pointer_cast<MFMailComposeViewController>(window->rootViewController()->presentedViewController());
    ASSERT_TRUE(composer);
    // The composer is presented over the list, so it is finished before the next row is tapped.
    composer->finishForTesting(MFMailComposeResult::cancelled);
    drain();

    tap(1);
    EXPECT_EQ(SystemOpener::shared().openedURLs(), std::vector<std::string>{"tel://10086"});

    tap(2);
    EXPECT_EQ(SystemOpener::shared().openedURLs().back(), "chatapp://open");
    // The first tap on this row used the app link. With its scheme refused, the same tap has to
    // end at the web link.
    SystemOpener::shared().refuseSchemeForTesting("chatapp");
    tap(2);
    EXPECT_EQ(SystemOpener::shared().openedURLs().back(), "https://example.test/chat");

    tap(3);
    EXPECT_EQ(SystemOpener::shared().openedURLs().back(), "https://example.test/write");
    // One call, one app link and two web links make four. The refused "chatapp" attempt leaves no
    // entry, or there would be five.
    EXPECT_EQ(SystemOpener::shared().openedURLs().size(), 4u);
}

// A failure is no empty list: rows already shown stay, and without rows the failure overlay
// says what happened. A list that is empty still reads as no data.
TEST_F(ServiceViewControllerTest, AFailedLoadIsNotAnEmptyList)
{
    show();
    ASSERT_EQ(titles().size(), 3u);
    // The rows must be on screen before the refusal is scripted, since the test is about a reload
    // that fails over existing rows.
    server.script("GET", kSupport, Answer::envelope(500, "busy"));
    pullDown();
    EXPECT_EQ(titles().size(), 3u);
    EXPECT_TRUE(overlayTexts().empty());

    // A successful answer with an empty array does clear the rows, in contrast to the refusal
    // above.
    server.script("GET", kSupport, Answer::envelope(200, "", "[]"));
    pullDown();
    EXPECT_TRUE(titles().empty());
    EXPECT_EQ(overlayTexts(), std::vector<std::string>{"There is no data"});
}

TEST_F(ServiceViewControllerTest, AFirstLoadThatFailsShowsTheFailure)
{
    struct Case {
        const char* name;
        Answer answer;
        const char* text;
    };
    // The second case has a success status but an object where an array is expected; it has to
    // count as a failed load, not as an empty list.
    const Case cases[] = {
        {"refused", Answer::envelope(500, "busy"), "Load error"},
        {"not a list", Answer::envelope(200, "", R"({"contactType":"EMAIL"})"), "Load error"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        server.script("GET", kSupport, each.answer);
        show();
        EXPECT_TRUE(titles().empty());
        const auto texts = overlayTexts();
        // Searches the overlay's texts instead of comparing them all, so other labels beside the
        // message do not matter.
        EXPECT_NE(std::find(texts.begin(), texts.end(), each.text), texts.end());
    }
    // No answer at all.
    server.stop();
    // With the server stopped there is no answer to judge, and the text differs from the "Load
    // error" of an answer that was refused or unusable.
    show();
    const auto texts = overlayTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Network error"), texts.end());
}

} // namespace

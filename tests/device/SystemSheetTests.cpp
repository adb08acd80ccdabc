// The screens the system shows over the app: the share sheet and the mail composer.
#include "platform/device/MFMailComposeViewController.hpp"
#include "platform/device/UIActivityViewController.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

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
    auto poster = make<UIImage>(200, 120, 1, std::vector<std::uint32_t>{});
    auto sheet = make<UIActivityViewController>(
        std::vector<UIActivityItem>{std::string("Join me"), *URL::fromString("https://zimbrook.example/i/ABC"), poster});
    struct Report {
        std::optional<UIActivityType> type;
        bool completed;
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

    std::weak_ptr<UIActivityViewController> watch = sheet;
    sheet->completionWithItemsHandler = nullptr;
    screen->present(sheet, true);
    drain();
    sheet.reset();
    watch.lock()->cancelForTesting();
    drain();
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_TRUE(watch.expired());
}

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
    resetProcessState();
    EXPECT_FALSE(MFMailComposeViewController::canSendMail());
    EXPECT_EQ(MFMailComposeViewController::callLog(), Lines{"canSendMail -> false"});
}

TEST_F(SystemSheetTest, TheComposerTellsItsDelegateWhichDismissesIt)
{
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
    EXPECT_EQ(delegate->results, endings);
    EXPECT_EQ(MFMailComposeViewController::callLog().front(), "present to support@zimbrook.example");
    EXPECT_EQ(MFMailComposeViewController::callLog()[1], "finish sent");

    // Without a delegate nothing closes the composer.
    auto orphan = make<MFMailComposeViewController>();
    screen->present(orphan, true);
    drain();
    orphan->finishForTesting(MFMailComposeResult::sent);
    drain();
    EXPECT_EQ(screen->presentedViewController(), orphan);
}

} // namespace

// Journey files: every command read into its step, the lines that are refused (naming their
// number), and a file played on a small app, which stops at the first line that fails.
#include "journey/JourneyPlayer.hpp"
#include "journey/JourneyRunner.hpp"
#include "journey/JourneyScript.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/device/UIPasteboard.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/input/UITextField.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>

namespace {

std::vector<JourneyLine> parsed(std::string_view text)
{
    auto result = parseJourneyScript(text);
    if (auto* error = std::get_if<JourneyScriptError>(&result)) {
        ADD_FAILURE() << "line " << error->line << ": " << error->reason;
        return {};
    }
    return std::get<std::vector<JourneyLine>>(result);
}

TEST(JourneyScript, ReadsEveryCommandWithItsArguments)
{
    const auto lines = parsed("# a comment\n"
                              "\n"
                              "tap Get Started\r\n"
                              "  tap-image icon_back  \n"
                              "type a into b into Email address\n"
                              "type 123456\n"
                              "open zimbrook://vip.route/zimbrook/main?tab=Me\n"
                              "swipe left\n"
                              "swipe up on Card list\n"
                              "\tback\n"
                              "wait\n"
                              "wait 90\n"
                              "expect Wallet balance\n"
                              "snapshot the end\n"
                              "type-code ann@example.com\n"
                              "type-code +44-7700900123 into Verification Code\n"
                              "operator reject ann@example.com the photo is blurred\n"
                              "scroll-to Upload back side\n"
                              "paste-into Invitation Code\n"
                              "clear Email address");
    struct Expected {
        int number;
        JourneyCommand command;
        const char* text;
        const char* target;
        int seconds;
    };
    const Expected expected[] = {
        {3, JourneyCommand::tap, "Get Started", "", 0},
        {4, JourneyCommand::tapImage, "icon_back", "", 0},
        {5, JourneyCommand::type, "a into b", "Email address", 0}, // the last " into " splits
        {6, JourneyCommand::typeIntoFocus, "123456", "", 0},
        {7, JourneyCommand::open, "zimbrook://vip.route/zimbrook/main?tab=Me", "", 0},
        {8, JourneyCommand::swipe, "left", "", 0},
        {9, JourneyCommand::swipe, "up", "Card list", 0},
        {10, JourneyCommand::back, "", "", 0},
        {11, JourneyCommand::wait, "", "", 0},
        {12, JourneyCommand::wait, "90", "", 90},
        {13, JourneyCommand::expect, "Wallet balance", "", 0},
        {14, JourneyCommand::snapshot, "the end", "", 0},
        {15, JourneyCommand::typeCode, "ann@example.com", "", 0},
        {16, JourneyCommand::typeCode, "+44-7700900123", "Verification Code", 0},
        {17, JourneyCommand::operate, "reject ann@example.com the photo is blurred", "", 0},
        {18, JourneyCommand::scrollTo, "Upload back side", "", 0},
        {19, JourneyCommand::pasteInto, "Invitation Code", "", 0},
        {20, JourneyCommand::clear, "Email address", "", 0},
    };
    ASSERT_EQ(lines.size(), std::size(expected));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i].source);
        EXPECT_EQ(lines[i].number, expected[i].number);
        EXPECT_EQ(lines[i].command, expected[i].command);
        EXPECT_EQ(lines[i].text, expected[i].text);
        EXPECT_EQ(lines[i].target, expected[i].target);
        EXPECT_EQ(lines[i].seconds, expected[i].seconds);
    }
}

TEST(JourneyScript, RefusesWhatItDoesNotUnderstandNamingTheLine)
{
    const struct {
        const char* text;
        int line;
        const char* reason;
    } cases[] = {
        {"tap A\n\ntapp B", 3, "unknown command \"tapp\""},
        {"Tap A", 1, "unknown command \"Tap\""},
        {"tap", 1, "tap needs an argument"},
        {"expect   ", 1, "expect needs an argument"},
        {"back now", 1, "back takes no argument"},
        {"wait 0", 1, "wait takes whole seconds from 1 to 3600, not \"0\""},
        {"wait 3601", 1, "wait takes whole seconds from 1 to 3600"},
        {"wait 99999999999", 1, "wait takes whole seconds from 1 to 3600"},
        {"wait 1.5", 1, "wait takes whole seconds from 1 to 3600, not \"1.5\""},
        {"wait -2", 1, "wait takes whole seconds from 1 to 3600"},
        {"wait 5 s", 1, "wait takes whole seconds from 1 to 3600, not \"5 s\""},
        {"swipe sideways", 1, "swipe goes left, right, up or down, not \"sideways\""},
        {"swipe left off Card", 1, "swipe DIRECTION may be followed only by \"on TEXT\""},
        {"swipe left on", 1, "swipe DIRECTION may be followed only by \"on TEXT\""},
        {"# fine\ntype  into Email", 2, "type needs TEXT into PLACEHOLDER"},
        {"type secret into", 1, "type needs TEXT into PLACEHOLDER"},
        {"type-code", 1, "type-code needs an argument"},
        {"type-code into Code", 1, "type-code needs ADDRESS into PLACEHOLDER"},
        {"operator ", 1, "operator needs an argument"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto result = parseJourneyScript(c.text);
        auto* error = std::get_if<JourneyScriptError>(&result);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->line, c.line);
        EXPECT_NE(error->reason.find(c.reason), std::string::npos) << error->reason;
    }
}

class JourneyPlayerTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        auto first = make<UIViewController>();
        first->view()->setBackgroundColor(UIColor::white());
        auto next = make<UIButton>(CGRect{20, 120, 200, 44});
        next->setTitle("Next", UIControlState::normal);
        next->addAction(UIControlEvents::touchUpInside, [this](UIControl&) {
            auto second = make<UIViewController>();
            auto label = make<UILabel>(CGRect{20, 120, 300, 30});
            label->setText("Second page");
            second->view()->addSubview(label);
            navigation->pushViewController(second, true);
        });
        first->view()->addSubview(next);
        navigation = make<UINavigationController>(first);
        window = make<UIWindow>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
    }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UINavigationController> navigation;
};

TEST_F(JourneyPlayerTest, PlaysLineByLineAndStopsAtTheFirstThatFails)
{
    JourneyRunner runner(home() / "journey", journey_probes::app());
    std::vector<std::string> opened;
    const TimeInterval start = Clock::current().now();
    const auto outcome = playJourney(parsed("tap Next\n"
                                            "expect Second page\n"
                                            "open zimbrook://somewhere\n"
                                            "wait 30\n"
                                            "back\n"
                                            "# a page there is not\n"
                                            "expect Third page\n"
                                            "tap Next\n"),
                                     runner, {.open = [&](const std::string& link) { opened.push_back(link); }});
    EXPECT_FALSE(outcome.passed);
    EXPECT_EQ(outcome.line, 7);
    EXPECT_NE(outcome.message.find("expect Third page: expected \"Third page\", which did not show; shows: Next"),
              std::string::npos)
        << outcome.message;
    EXPECT_EQ(opened, std::vector<std::string>{"zimbrook://somewhere"});
    EXPECT_EQ(navigation->viewControllers().size(), 1u) << "the line after the failing one did not run";
    EXPECT_EQ(runner.pictures().size(), 4u) << "a picture for each step that ran: tap, open, wait, back";
    EXPECT_GE(Clock::current().now() - start, 30) << "the wait let its seconds pass";
}

// The lines that reach beyond the window go through the hooks: a code typed into a field, an
// operator line whose "error: " answer fails the step; without the hooks, those lines fail.
TEST_F(JourneyPlayerTest, CodesAndOperatorLinesGoThroughTheHooks)
{
    auto field = make<UITextField>(CGRect{20, 200, 200, 44});
    field->setPlaceholder("Code");
    navigation->topViewController()->view()->addSubview(field);
    JourneyRunner runner(home() / "journey", journey_probes::app());
    std::vector<std::string> asked;
    std::vector<std::string> operated;
    const JourneyHooks hooks{
        .code = [&](const std::string& address) {
            asked.push_back(address);
            return address == "ann@example.com" ? std::string("482913") : std::string();
        },
        .operate = [&](const std::string& line) {
            operated.push_back(line);
            return line == "approve ann@example.com" ? std::string("approved") : "error: no command \"" + line + "\"";
        },
    };
    UIPasteboard::general().setString("-copied");
    field->setText("earlier");
    const auto outcome = playJourney(parsed("clear Code\n"
                                            "type-code ann@example.com into Code\n"
                                            "paste-into Code\n"
                                            "operator approve ann@example.com\n"
                                            "operator frobnicate\n"
                                            "tap Next\n"),
                                     runner, hooks);
    EXPECT_FALSE(outcome.passed);
    EXPECT_EQ(outcome.line, 5);
    EXPECT_NE(outcome.message.find("the operator's answer: error: no command \"frobnicate\""), std::string::npos)
        << outcome.message;
    EXPECT_EQ(field->text(), "482913-copied");
    EXPECT_EQ(asked, std::vector<std::string>{"ann@example.com"});
    EXPECT_EQ(operated, (std::vector<std::string>{"approve ann@example.com", "frobnicate"}));

    const auto noCode = playJourney(parsed("type-code bob@example.com into Code"), runner, hooks);
    EXPECT_FALSE(noCode.passed);
    EXPECT_NE(noCode.message.find("no code was sent to bob@example.com"), std::string::npos) << noCode.message;
    for (const char* line : {"type-code ann@example.com", "operator accounts", "open zimbrook://x"}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(playJourney(parsed(line), runner, {}).passed) << "no hooks: nothing to do it with";
    }
}

} // namespace

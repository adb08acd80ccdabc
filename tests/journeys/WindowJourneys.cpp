// Signing in through the desktop window on a private X display: the mouse and the keys go in
// through SDL's event queue, and the picture after each step is read back from the window.
#include "app/launcher/LocalServer.hpp"
#include "platform/desktop/DesktopWindow.hpp"
#include "platform/desktop/testing/DesktopEvents.hpp"
#include "platform/graphics/ImageRenderer.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "tests/journeys/AppJourney.hpp"
#include "tests/support/XvfbServer.hpp"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

using namespace desktop_events;

class WindowJourney : public AppJourney {
protected:
    void SetUp() override
    {
        std::string whyNot;
        display = XvfbServer::start(whyNot);
        if (!display) {
            GTEST_SKIP() << whyNot;
        }
        AppJourney::SetUp();
        std::string error;
        desktop = DesktopWindow::open(UIApplication::shared().keyWindow(), {.title = "journey"}, error);
        ASSERT_TRUE(desktop) << error;
    }

    void TearDown() override
    {
        desktop.reset();
        if (display) {
            AppJourney::TearDown();
        }
        display.reset();
    }

    // The events waiting on SDL's queue are handled, the app settles (its timers on the virtual
    // clock), the window shows the result, and a picture of the window is kept.
    ::testing::AssertionResult step(const std::string& what)
    {
        desktop->turn(0.05);
        if (auto idle = journey->waitUntilIdle(); !idle) {
            return idle << " (after " << what << ")";
        }
        desktop->turn(0);
        auto shot = desktop->readPixels();
        std::string name = what;
        std::replace(name.begin(), name.end(), ' ', '-');
        char number[12]; // room for any int
        std::snprintf(number, sizeof number, "%02d", ++steps);
        const auto file = pictures() / ("window-" + std::string(number) + "-" + name + ".png");
        if (!shot || !graphics::writePNG(*shot, file)) {
            return ::testing::AssertionFailure() << "no picture of the window after " << what;
        }
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult clickOn(const std::string& text)
    {
        auto frame = journey->frameOf(text);
        if (!frame) {
            return ::testing::AssertionFailure() << "no \"" << text << "\" on screen; " << journey->describe();
        }
        click(*desktop, {frame->midX(), frame->midY()});
        return step("click-" + text);
    }

    std::filesystem::path pictures() const
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return std::filesystem::current_path() / "journeys" / info->name();
    }

    std::unique_ptr<XvfbServer> display;
    std::unique_ptr<DesktopWindow> desktop;
    int steps = 0;
};

TEST_F(WindowJourney, SignInThroughTheWindow)
{
    ASSERT_TRUE(clickOn("Get Started"));
    ASSERT_TRUE(journey->shows("Welcome back")) << journey->describe();

    auto email = journey->fieldFrame("Email address");
    ASSERT_TRUE(email);
    click(*desktop, {email->midX(), email->midY()});
    typeText(*desktop, localServerDemoEmail());
    key(*desktop, Key::tab); // to the password
    typeText(*desktop, localServerDemoPassword());
    ASSERT_TRUE(step("typed"));
    ASSERT_TRUE(journey->shows(localServerDemoEmail())) << journey->describe();

    ASSERT_TRUE(clickOn("Done"));
    ASSERT_TRUE(clickOn("Sign In"));
    EXPECT_TRUE(journey->shows("Wallet")) << journey->describe();
    ASSERT_TRUE(clickOn("Wallet"));
}

} // namespace

// The desktop window on a real X display (Xvfb): its picture, the mouse and the keys through
// SDL's event queue, sleeping while idle, waking for work from other threads, closing.
#include "platform/desktop/DesktopWindow.hpp"
#include "platform/desktop/testing/DesktopEvents.hpp"
#include "platform/device/UIPasteboard.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "tests/desktop/DesktopFixture.hpp"
#include "tests/support/XvfbServer.hpp"
#include "tests/support/RealTimeBound.hpp"

#include <thread>
#include <gtest/gtest.h>

namespace {

using namespace desktop_events;

// Waits on a real window and a real display: bounded in real time.
constexpr double kWait = kRealTimeBound;

// Runs the fixture's screen in a desktop window on one X server that the whole suite shares, while
// each test builds its own screen and window. Input helpers queue events, and nothing reacts to
// them until turn or runUntil takes them, so the tests queue first and then run until the expected
// state appears or kWait is over. Without a display every test is skipped, with the reason kept in
// whyNot.
class DesktopWindowTest : public DesktopTest {
protected:
    // The suite owns the server through a raw pointer from here to TearDownTestSuite, which
    // deletes it. A failed start leaves null, which SetUp and TearDown both test for.
    static void SetUpTestSuite() { display = XvfbServer::start(whyNot).release(); }
    static void TearDownTestSuite()
    {
        delete display;
        display = nullptr;
    }

    void SetUp() override
    {
        // The skip returns before the base SetUp, so no screen is built for a test that will not
        // run.
        if (!display) {
            GTEST_SKIP() << whyNot;
        }
        DesktopTest::SetUp();
    }

    // GoogleTest calls this after a skipped SetUp as well, hence the check: the base TearDown must
    // only undo a base SetUp that ran. The desktop window goes first, while the UIWindow it shows
    // still exists.
    void TearDown() override
    {
        desktop.reset();
        if (display) {
            DesktopTest::TearDown();
        }
    }

    void openWindow(DesktopWindow::Options options = {})
    {
        std::string error;
        desktop = DesktopWindow::open(window, options, error);
        ASSERT_TRUE(desktop) << error;
    }

    // Turns until no event is left and a short wait brings nothing.
    void settle() { desktop->turn(0.05); }

    static inline XvfbServer* display = nullptr;
    static inline std::string whyNot;
    std::unique_ptr<DesktopWindow> desktop;
};

// Compares exactly, so the points to pass are ones inside a flat colour, away from text and edges.
// They are pixels of the picture, equal to window points while the window scale is 1.
bool looksLike(const UIImage& image, int x, int y, std::uint32_t rgb)
{
    return image.colorAt(x, y).rgb() == rgb;
}

TEST_F(DesktopWindowTest, ShowsTheScreenAtAWholeScaleThatFitsWithoutOpenGL)
{
    openWindow({.title = "Vorlix"});
    EXPECT_EQ(desktop->windowScale(), 1) << "568 points fit a 1024-pixel screen once, not twice";
    EXPECT_EQ(desktop->pixelSize(), (CGSize{320, 568}));
    EXPECT_EQ(desktop->rendererName(), "software") << "the display has no OpenGL: the fallback draws";
    EXPECT_GE(desktop->presentedFrames(), 1u);

    auto shot = desktop->readPixels();
    ASSERT_TRUE(shot);
    // Window y 150 is 86 in the screen's view below the 64-point bar, within the button's 80 to
    // 124, and x 30 is near its left edge, clear of the centred title.
    EXPECT_TRUE(looksLike(*shot, 30, 150, 0xFF0000)) << "the button";
    EXPECT_TRUE(looksLike(*shot, 200, 100, 0xFFFFFF)) << "the screen's background";
    EXPECT_TRUE(looksLike(*shot, 10, 450, 0x0000FF)) << "the scroll view's content";
}

TEST_F(DesktopWindowTest, MouseAndKeysArriveThroughTheEventQueue)
{
    openWindow();
    click(*desktop, {60, 160});
    EXPECT_TRUE(desktop->runUntil([&] { return taps == 1; }, kWait)) << "a click is a tap";

    drag(*desktop, {160, 520}, {160, 420});
    EXPECT_TRUE(desktop->runUntil([&] { return scroll->contentOffset().y > 0; }, kWait)) << "a drag scrolls";
    wheel(*desktop, {160, 450}, -2);
    // Read after the wheel event is queued but before a turn handles it, so this is the offset the
    // drag left. Two notches of -1 then add 40 points each, 80 in all.
    const CGFloat dragged = scroll->contentOffset().y;
    EXPECT_TRUE(desktop->runUntil([&] { return scroll->contentOffset().y == dragged + 80; }, kWait));

    // The upper field spans y 150 to 186 in the screen's view, so 214 to 250 in the window.
    click(*desktop, {100, 232});
    ASSERT_TRUE(desktop->runUntil([&] { return upper->isFirstResponder(); }, kWait));
    typeText(*desktop, "4x2");
    key(*desktop, Key::backspace);
    key(*desktop, Key::returnKey);
    EXPECT_TRUE(desktop->runUntil([&] { return returns == 1; }, kWait));
    EXPECT_EQ(upper->text(), "4");

    key(*desktop, Key::tab); // return ended editing: the first field of the window
    key(*desktop, Key::tab);
    ASSERT_TRUE(desktop->runUntil([&] { return lower->isFirstResponder(); }, kWait));
    UIPasteboard::general().setString("from the clipboard"); // through the desktop's clipboard
    control(*desktop, 'v');
    EXPECT_TRUE(desktop->runUntil([&] { return lower->text() == "from the clipboard"; }, kWait));

    navigation->pushViewController(make<UIViewController>(), false);
    RunLoop::main().advance(1);
    key(*desktop, Key::escape);
    EXPECT_TRUE(desktop->runUntil([&] {
        // The pop needs run loop time to finish, so the condition itself moves the loop on by a
        // second at each check.
        RunLoop::main().advance(1);
        return navigation->viewControllers().size() == 1;
    }, kWait));
}

TEST_F(DesktopWindowTest, AnIdleWindowDrawsNothingAndWorkFromAnotherThreadWakesIt)
{
    openWindow();
    settle();
    // Taken once the opening frames are done, as the later checks compare with this exact count.
    const auto frames = desktop->presentedFrames();
    desktop->turn(0.1);
    desktop->turn(0.1);
    EXPECT_EQ(desktop->presentedFrames(), frames) << "no change, no frame";

    EXPECT_FALSE(wakeWaiting());
    std::thread network([] {
        RunLoop::main().perform([] {});
    });
    // Joined before the check, so the work has certainly been posted and the wake does not depend
    // on thread timing.
    network.join();
    EXPECT_TRUE(wakeWaiting()) << "the next turn does not sleep through its wait";
    desktop->turn(kWait);
    EXPECT_FALSE(wakeWaiting()) << "the turn took the wake";
    EXPECT_EQ(desktop->presentedFrames(), frames) << "work that changed nothing draws nothing";

    std::thread painter([this] {
        RunLoop::main().perform([this] { button->setBackgroundColor(UIColor::fromRGB(0x00FF00)); });
    });
    // The colour is set when the main loop runs the posted work, and the change must cost exactly
    // one frame.
    EXPECT_TRUE(desktop->runUntil([&] { return desktop->presentedFrames() == frames + 1; }, kWait));
    painter.join();
    auto shot = desktop->readPixels();
    ASSERT_TRUE(shot);
    EXPECT_TRUE(looksLike(*shot, 30, 150, 0x00FF00));
}

TEST_F(DesktopWindowTest, TheCloseButtonEndsTheRun)
{
    openWindow();
    closeWindow(*desktop);
    EXPECT_TRUE(desktop->runUntil([&] { return desktop->isClosed(); }, kWait));
    // Destroying the window, not just closing it, is what detaches the clipboard, so the reset has
    // to come before the last check.
    desktop.reset();
    EXPECT_FALSE(UIPasteboard::general().string()) << "the clipboard is detached with the window";
}

} // namespace

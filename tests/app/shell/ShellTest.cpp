/*
 * Gives each test a freshly started app on a running test server, and the means to sign in, launch
 * and look at the result. SetUp() brings the server up and then calls restart(), which a test may
 * call again to begin a new run against the same server. signIn() and launch() are separate, so a
 * test chooses their order. The app works on the main run loop, so drain() is needed before
 * reading what a step led to.
 */
#include "tests/app/shell/ShellTest.hpp"

#include "app/account/UserManager.hpp"
#include "app/shell/AppDelegate.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/ProcessState.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/core/UIWindow.hpp"

#include <algorithm>
#include <filesystem>

void ShellTest::SetUp()
{
    ServerTest::SetUp();
    restart();
}

void ShellTest::restart()
{
    // First, so that the reset cannot undo the phone profile and resources set after it.
    resetProcessState();
    DeviceProfile::set(DeviceProfile::notchedPhone());
    setBundle(make<Bundle>(std::filesystem::path(VORLIX_SOURCE_DIR) / "app" / "Resources"));
}

void ShellTest::TearDown()
{
    // Queued work runs while the server is still there.
    drain();
    ServerTest::TearDown();
}

bool ShellTest::launch()
{
    // The delegate has to be current before the launch.
    AppDelegate::setCurrent(make<AppDelegate>());
    return UIApplication::shared().launch();
}

void ShellTest::signIn()
{
    // The counts are taken before the token is stored, so that the waits below are for new answers
    // and not for earlier ones.
    const auto assets = answered("/asset/list");
    const auto rates = answered("/currency/allRates");
    const auto identity = answered("/user/info/identity/status");
    UserManager::manager().update(server.issueToken("ann@example.com"));
    ASSERT_TRUE(waitForAnswers("/asset/list", assets + 1));
    ASSERT_TRUE(waitForAnswers("/currency/allRates", rates + 1));
    ASSERT_TRUE(waitForAnswers("/user/info/identity/status", identity + 1));
    drain();
}

void ShellTest::drain()
{
    RunLoop::main().runUntilIdle();
}

std::shared_ptr<UIWindow> ShellTest::keyWindow() const
{
    return UIApplication::shared().keyWindow();
}

std::shared_ptr<UIViewController> ShellTest::rootScreen() const
{
    // Null before a launch, when there is no key window.
    auto window = keyWindow();
    return window ? window->rootViewController() : nullptr;
}

std::size_t ShellTest::requestsBuilt() const
{
    // The request layer writes one "[ PARA ]" line when it builds a request, and a "[ PATH ]"
    // line followed by two "[ PARA ]" lines when it handles the answer: answers arriving
    // later must not count as new requests.
    auto messages = appLog.messages();
    const auto count = [&](const char* tag) {
        return static_cast<std::size_t>(std::count_if(messages.begin(), messages.end(), [&](const std::string& line) {
            return line.find(tag) != std::string::npos;
        }));
    };
    // One answered request leaves 1 + 2 = 3 "[ PARA ]" lines and 1 "[ PATH ]" line: 3 - 2 = 1. One
    // still in flight gives 1 - 0 = 1, so the answer does not change the count.
    return count("[ PARA ] --------") - 2 * count("[ PATH ] --------");
}

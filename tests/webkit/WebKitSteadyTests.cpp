// No page holds the app: a page whose script never ends has its web process ended within
// seconds, the web view is told why, and the engine waits for nothing of it any more.
#include "tests/webkit/WebKitTest.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using WebKitSteadyTest = WebKitTest;

TEST_F(WebKitSteadyTest, APageWhoseScriptNeverEndsIsEndedAndTheViewTold)
{
    web().answer("http://public.test/spin.html",
                 "<p>About to spin</p><script>setTimeout(() => { for (;;) {} }, 300);</script>");
    ASSERT_TRUE(open("http://public.test/spin.html"));
    const auto since = std::chrono::steady_clock::now();
    // The person taps the page, as one would a page that no longer moves.
    engine->tap({100, 100});
    ASSERT_TRUE(waitUntil([&] { return !navigations->ended.empty(); }));
    EXPECT_EQ(navigations->ended.front(), ContentProcessEnd::unresponsive);
    EXPECT_LT(std::chrono::steady_clock::now() - since, std::chrono::seconds(10));
    EXPECT_TRUE(waitUntil([] { return WebKitEngine::busy() == 0; }));
}

} // namespace

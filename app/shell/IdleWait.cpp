/*
 * Tells whether the app has settled: no pending main-loop work, no request in flight and no
 * transition in the key window, if there is one; waitUntilIdle runs the main loop on that test.
 */
#include "app/shell/IdleWait.hpp"

#include "platform/foundation/RunLoop.hpp"
#include "platform/net/HTTPClient.hpp"
#include "platform/ui/controllers/TransitionsUnderWay.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/core/UIWindow.hpp"

bool appIsIdle()
{
    if (RunLoop::main().pendingWork() != 0 || HTTPClient::shared().requestsInFlight() != 0) {
        return false;
    }
    const auto window = UIApplication::shared().keyWindow();
    return !window || !isTransitionUnderWay(*window);
}

bool waitUntilIdle(TimeInterval wallSeconds)
{
    return RunLoop::main().runUntil(appIsIdle, wallSeconds);
}

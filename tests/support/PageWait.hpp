#pragma once
// Waits for web pages: a page is laid out and drawn in its page process (PageProcess.hpp), and
// comes back to the main queue later. settlePages lays the view out (which sends what a page
// view needs), waits until no request to a page process is left, and lays the view out again (a
// page's size changes the views around it).
//
//     web->loadHTMLString(html, address);
//     ASSERT_TRUE(settlePages(*web));
//     EXPECT_FALSE(web->pageView()->textRuns().empty());
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/core/UIView.hpp"
#include "platform/web/PageProcess.hpp"
#include "tests/support/RealTimeBound.hpp"

// Whether every request to a page process was answered within the bound.
inline bool waitForPages()
{
    return RunLoop::main().runUntil([] { return PageProcess::requestsInFlight() == 0; }, kRealTimeBound);
}

inline bool settlePages(UIView& view)
{
    RunLoop::main().runUntilIdle();
    view.layoutIfNeeded();
    const bool answered = waitForPages();
    view.layoutIfNeeded();
    return answered;
}

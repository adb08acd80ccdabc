// What a web view draws of a long page and when: after a fast wheel the rows in sight are drawn
// first (those scrolled past are not drawn), a page come back to in the web view's history shows
// at once where it was left, and a picture laid over many boxes across the rows in sight holds a
// bounded amount of the app's memory and of its page process's time.
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/graphics/ImageRenderer.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/lists/UIScrollView.hpp"
#include "platform/web/HTMLPageView.hpp"
#include "platform/web/PageLimits.hpp"
#include "platform/web/PageProcess.hpp"
#include "platform/web/ScriptedWebEngine.hpp"
#include "platform/web/WKWebView.hpp"
#include "tests/support/PageHelpers.hpp"
#include "tests/support/PageScreen.hpp"
#include "tests/support/PageWait.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/support/RealTimeBound.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// Whether the picture shows this colour at its centre, near enough.
bool showsAtCentre(const UIView& view, const UIColor& color)
{
    const auto picture = graphics::renderView(view, 1);
    const UIColor seen = picture->colorAt(static_cast<int>(view.bounds().midX()), static_cast<int>(view.bounds().midY()));
    return std::abs(seen.redComponent() - color.redComponent()) < 0.1 &&
           std::abs(seen.greenComponent() - color.greenComponent()) < 0.1 &&
           std::abs(seen.blueComponent() - color.blueComponent()) < 0.1 && seen.alphaComponent() > 0.9;
}

// A long page of lines on an orange ground, its address numbered.
std::string longPage(const std::string& name)
{
    std::string html = "<title>" + name + "</title><body style=\"margin:0;background:#f80\">";
    for (int i = 0; i < 400; ++i) {
        html += "<p>" + name + " line " + std::to_string(i) + "</p>";
    }
    return html;
}

class PageDrawingTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        ScriptedWebEngine::setFetchesPages(true); // the web view shows the HTML it is given
        web = make<WKWebView>(CGRect{0, 0, 375, 700});
        page = web->pageView();
    }
    void TearDown() override
    {
        ScriptedWebEngine::setFetchesPages(false);
        PlatformTest::TearDown();
    }
    // Loads the page and waits until it is laid out, drawn and nothing is left to answer.
    bool load(const std::string& html, const std::string& address)
    {
        web->loadHTMLString(html, URL::fromString(address));
        return settle();
    }
    bool settle()
    {
        return RunLoop::main().runUntil(
            [&] {
                web->layoutIfNeeded();
                return page->laidOut() && page->visibleRowsDrawn() && PageProcess::requestsInFlight() == 0;
            },
            kRealTimeBound);
    }
    // The rows a view of this height asks for: those it shows and rowsAhead on each side.
    static std::size_t rowsWanted(CGFloat height)
    {
        return static_cast<std::size_t>(std::ceil(height / HTMLPageView::tileHeight)) + 1 + 2 * HTMLPageView::rowsAhead;
    }

    std::shared_ptr<WKWebView> web;
    std::shared_ptr<HTMLPageView> page;
};

// Eighty notches of a wheel at once into a part of a long page not drawn: each step asked for its
// rows and the page process drew them in order, the rows in sight at the end waiting behind rows
// scrolled past.
TEST_F(PageDrawingTest, AfterAFastWheelTheRowsInSightAreDrawnFirst)
{
    ASSERT_TRUE(load(longPage("Long"), "https://pages.example/long.html"));
    ASSERT_GT(page->frame().height(), 40 * HTMLPageView::tileHeight);
    const auto scroll = web->scrollView();
    for (int notch = 1; notch <= 80; ++notch) {
        scroll->setContentOffset({0, notch * 120.0});
    }
    EXPECT_FALSE(page->visibleRowsDrawn());
    ASSERT_TRUE(page->process());
    // What still goes to the page process is what the place scrolled to needs, and no row passed.
    EXPECT_LE(page->process()->waiting(), rowsWanted(web->bounds().height()));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] {
            web->layoutIfNeeded();
            return page->visibleRowsDrawn();
        },
        kRealTimeBound));
    std::printf("after 80 notches the rows in sight were drawn %.3f s after the last\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    EXPECT_TRUE(showsAtCentre(*web, UIColor(1, 0x88 / 255.0, 0)));
    ASSERT_TRUE(waitForPages());
}

// A link followed from the middle of a long page, then back: the page was white until it was laid
// out and its rows drawn again, those at its top first.
TEST_F(PageDrawingTest, APageComeBackToShowsAtOnceWhereItWasLeft)
{
    const std::string first = longPage("First");
    ASSERT_TRUE(load(first, "https://pages.example/first.html"));
    const CGPoint middle{0, 20 * HTMLPageView::tileHeight + 100};
    web->scrollView()->setContentOffset(middle);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(load("<title>Second</title><p>Another page</p>", "https://pages.example/second.html"));

    web->goBack();
    // The first moment the page is the one left, before its process has answered anything.
    bool shown = false;
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] {
            web->layoutIfNeeded();
            if (page->title() != "First") {
                return false;
            }
            EXPECT_EQ(web->scrollView()->contentOffset(), middle) << "where it was left";
            shown = showsAtCentre(*web, UIColor(1, 0x88 / 255.0, 0));
            return true;
        },
        kRealTimeBound));
    EXPECT_TRUE(shown) << "drawn at once, not white";
    ASSERT_TRUE(settle());
    EXPECT_TRUE(page->whole());
    EXPECT_EQ(web->scrollView()->contentOffset(), middle);
    EXPECT_TRUE(showsAtCentre(*web, UIColor(1, 0x88 / 255.0, 0)));

    // Not at another width, where the rows would lie elsewhere.
    ASSERT_TRUE(load("<p>Third</p>", "https://pages.example/third.html"));
    web->setFrame({0, 0, 320, 700});
    web->goBack();
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] {
            web->layoutIfNeeded();
            return page->title() == "First";
        },
        kRealTimeBound));
    EXPECT_FALSE(showsAtCentre(*web, UIColor(1, 0x88 / 255.0, 0)));
    ASSERT_TRUE(settle());
}

// 300 pictures of one address, each the size of six rows, laid over one another: the picture's
// arrival named 300 boxes over each row drawn, each asked for as a part of the row and each part
// kept (a row's picture each), so the app grew by gigabytes and its page process drew for
// minutes.
TEST_F(PageDrawingTest, APictureLaidOverManyBoxesAcrossTheRowsHoldsABoundedMemoryAndTime)
{
    PageScreen visit(kRealTimeBound);
    std::string html = "<body style=\"margin:0\"><div style=\"height:1536px\">A page of one picture</div>";
    for (int i = 0; i < 300; ++i) {
        html += "<img src=\"late.png\" width=\"375\" height=\"1536\" style=\"position:absolute;left:0;top:0\">";
    }
    ASSERT_TRUE(visit.show(html));
    const double before = visit.helperSeconds();
    const std::size_t memoryBefore = residentBytes(::getpid());
    // The most the page's rows may hold (HTMLPageView.hpp): maxTiles rows of 375 points at the
    // screen's scale, and what is on its way, one row and one part of it for each row asked for;
    // beyond that, room for what the sanitizer keeps of freed memory a while.
    const double scale = DeviceProfile::current().scale;
    const std::size_t rowBytes = static_cast<std::size_t>(std::ceil(375 * scale) * HTMLPageView::tileHeight * scale * 4);
    const std::size_t bound = (HTMLPageView::maxTiles + 2 * rowsWanted(700)) * rowBytes + 128 * 1024 * 1024;
    ASSERT_TRUE(visit.answerOne(UIImage::filled(UIColor(0, 0.6, 0), {30, 30}, 1)));
    std::size_t grown = 0;
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] {
            visit.screen->layoutIfNeeded();
            const std::size_t now = residentBytes(::getpid());
            grown = std::max(grown, now - std::min(now, memoryBefore));
            return grown > bound || (PageProcess::requestsInFlight() == 0 && visit.page->visibleRowsDrawn() &&
                                     visit.page->process()->waiting() == 0);
        },
        kRealTimeBound));
    const double visitSeconds = visit.helperSeconds() - before;
    std::printf("the picture over 300 boxes: the app grew by %.0f MiB (its rows hold %.1f MiB), the page process "
                "worked %.2f s\n",
                static_cast<double>(grown) / (1 << 20), static_cast<double>(visit.page->drawnBytes()) / (1 << 20),
                visitSeconds);
    EXPECT_LE(grown, bound);
    EXPECT_LE(visit.page->drawnBytes(), HTMLPageView::maxTiles * rowBytes);
    // The visit's budget covers the drawing too; beyond it, what was asked before it ran out (a
    // part of each row in sight, 0.3 to 0.8 s each in the sanitizer build).
    EXPECT_LE(visitSeconds, 2 * pageVisitCpuSeconds);
    // The picture is drawn.
    const auto drawn = graphics::renderView(*visit.screen, 1);
    const UIColor seen = drawn->colorAt(200, 400);
    EXPECT_LT(seen.redComponent(), 0.1);
    EXPECT_GT(seen.greenComponent(), 0.5);
}

} // namespace

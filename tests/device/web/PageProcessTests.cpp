// Pages laid out and drawn in their page process, through the real web view: pages made to crash
// or freeze a layout engine are shown (whole or as their text) within the deadline, the app's
// main thread answers all along, a page process killed in the middle of a page leaves its text on
// screen, and the next page is drawn whole by a fresh process.
#include "platform/device/HTMLPageView.hpp"
#include "platform/device/HTMLTextRun.hpp"
#include "platform/device/PageDeadline.hpp"
#include "platform/device/PageLimits.hpp"
#include "platform/device/PageProcess.hpp"
#include "platform/device/RemoteImageLoader.hpp"
#include "platform/device/ScriptedWebEngine.hpp"
#include "platform/device/WKWebView.hpp"
#include "platform/device/internal/HTMLPageBounds.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/ShapeableText.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/text/TextDrawing.hpp"
#include "platform/ui/text/TextMeasurer.hpp"
#include "tests/device/web/RepeatedText.hpp"
#include "tests/support/PageWait.hpp"
#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// What a page may take beyond the deadline of each of its requests on a loaded machine: the
// main queue's turns, a fresh process's start.
constexpr double kMargin = 3;

// The most resident memory a page process may reach: the address space's limit bounds it, or
// under AddressSanitizer the limit its thread ends the process at, read every so often (a page
// may grow a little past it before it is read).
#ifdef VORLIX_PAGE_MEMORY_BY_SANITIZER
constexpr std::size_t kHelperMemoryBound = pageSanitizerHardMemoryMiB * 1024 * 1024 * 11 / 10;
#else
constexpr std::size_t kHelperMemoryBound = pageMemoryMiB * 1024 * 1024;
#endif

// The resident memory of this process now, in bytes.
std::size_t residentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:")) {
            return std::stoull(line.substr(6)) * 1024;
        }
    }
    return 0;
}

class PageProcessTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        ScriptedWebEngine::setFetchesPages(true);
        RemoteImageLoader::shared().interceptRequestsForTesting(true);
        web = make<WKWebView>(CGRect{0, 0, 375, 700});
    }
    void TearDown() override
    {
        ScriptedWebEngine::setFetchesPages(false);
        PlatformTest::TearDown();
    }

    struct Shown {
        double laidOut = 0; // seconds until the page (or its text) took its place
        double settled = 0; // and until nothing was left to lay out or draw
        double longestTurn = 0; // the longest the main thread was away from its loop meanwhile
    };
    // Loads the page and waits, turn by turn of the main loop, until it is shown and settled,
    // answering each picture it asks for with a pixel.
    Shown show(const std::string& html)
    {
        const auto start = Clock::now();
        web->loadHTMLString(html, URL::fromString("https://pages.example/a.html"));
        return waitUntilShown(html, start);
    }
    // Waits until the page of this HTML is the one shown, laid out (or shown as its text), and
    // then until it is drawn.
    Shown waitUntilShown(const std::string& html, Clock::time_point start)
    {
        Shown shown;
        auto last = start;
        auto turn = [&] {
            shown.longestTurn = std::max(shown.longestTurn, std::chrono::duration<double>(Clock::now() - last).count());
            for (const auto& request : RemoteImageLoader::shared().requests()) {
                if (request.url && answered_.insert(request.url->absoluteString()).second) {
                    RemoteImageLoader::shared().deliver(*request.url, UIImage::filled(UIColor(0, 0, 1), {1, 1}, 1));
                }
            }
            web->layoutIfNeeded();
            last = Clock::now();
        };
        EXPECT_TRUE(RunLoop::main().runUntil(
            [&] {
                turn();
                // The engine keeps a page's first html_page::maxBytes (and a few).
                const std::string& source = ScriptedWebEngine::of(*web)->pageSource();
                const bool loaded = html.starts_with(source) &&
                                    (source.size() == html.size() || source.size() >= html_page::maxBytes);
                return loaded && !web->isLoading() && web->pageView()->laidOut();
            },
            kRealTimeBound));
        shown.laidOut = secondsSince(start);
        EXPECT_TRUE(RunLoop::main().runUntil(
            [&] {
                turn();
                return PageProcess::requestsInFlight() == 0 && RemoteImageLoader::shared().loadsInFlight() == 0;
            },
            kRealTimeBound));
        shown.settled = secondsSince(start);
        return shown;
    }
    bool says(const std::string& text) const
    {
        for (const auto& run : web->pageView()->textRuns()) {
            if (run->text() && run->text()->find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    // The page shown whole, its first row drawn.
    void expectWhole(const std::string& text)
    {
        EXPECT_TRUE(web->pageView()->whole());
        EXPECT_TRUE(says(text));
        EXPECT_FALSE(says(HTMLPageView::notShownWhole));
    }
    // Loads a page of `lead` and floats that keep its process at work far longer than a kill
    // takes to come, and kills the process while it is at work on it.
    void killWhileAtWork(const std::string& lead)
    {
        const std::string slow = lead + "<style>div{float:left}</style>" + times(40, "<div>word ") +
                                 times(40, "</div><div>x</div>");
        web->loadHTMLString(slow, URL::fromString("https://pages.example/slow.html"));
        ASSERT_TRUE(RunLoop::main().runUntil(
            [&] {
                web->layoutIfNeeded();
                const auto& process = web->pageView()->process();
                return process && process->pid() > 0 && PageProcess::requestsInFlight() > 0;
            },
            kRealTimeBound));
        ASSERT_EQ(::kill(web->pageView()->process()->pid(), SIGKILL), 0);
    }
    std::size_t helperPeak() const
    {
        const auto& process = web->pageView()->process();
        return std::max(PageProcess::peakOfEnded(), process ? process->peakResident() : 0);
    }

    std::shared_ptr<WKWebView> web;
    std::set<std::string> answered_;
};

TEST_F(PageProcessTest, PagesMadeToBreakTheEngineAreShownWithinTheDeadlineAndTheAppAnswers)
{
    auto floats = [](int levels) {
        return "<style>div{float:left}</style>" + times(levels, "<div>word ") + times(levels, "</div><div>x</div>");
    };
    auto romanList = [](int items) {
        return "<ol start=2147483000 style=\"list-style-type:upper-roman\">" + times(items, "<li>item") + "</ol>";
    };
    auto tiledBoxes = [](int boxes) {
        return "<style>div{position:absolute;left:0;top:0;width:2000px;height:2000px;background:url(p.png)}</style>" +
               times(boxes, "<div></div>");
    };
    const struct {
        const char* name;
        std::string html;
    } cases[] = {
        {"a cell spanning 99999999 columns", "<table><tr><td colspan=99999999>c</td></tr></table>"},
        {"40 nested floats", floats(40)},
        {"60 nested floats", floats(60)},
        {"an upper-roman list from 2147483000, 10 items", romanList(10)},
        {"an upper-roman list from 2147483000, 3,000 items", romanList(3000)},
        {"5,000 boxes tiled with a pixel", tiledBoxes(5000)},
        {"19,000 boxes tiled with a pixel", tiledBoxes(19000)},
        {"19,000 empty floats", "<style>div{float:left}</style>" + times(19000, "<div></div>")},
        {"a letter under 40,000 accents", "<p>a" + times(40000, "\xCC\x81") + "</p>"},
        {"a letter under 120,000 accents", "<p>a" + times(120000, "\xCC\x81") + "</p>"},
        {"60,000 letters of Latin and Hebrew by turns", "<p>" + times(30000, "a\xD7\x90") + "</p>"},
    };
    const std::string home = "<p>home</p>";
    show(home);
    expectWhole("home");
    const std::size_t appBefore = residentBytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Shown shown = show(c.html);
        EXPECT_LE(shown.laidOut, pageDeadlineSeconds + kMargin);
        // The layout, a picture's new layout and the first rows each have their deadline.
        EXPECT_LE(shown.settled, 3 * pageDeadlineSeconds + kMargin);
        EXPECT_LE(shown.longestTurn, 1.0) << "the main thread answered all along";
        if (web->pageView()->shownAsText()) {
            ASSERT_FALSE(web->pageView()->textRuns().empty());
            EXPECT_EQ(web->pageView()->textRuns().front()->text(), HTMLPageView::notShownWhole);
        }
        EXPECT_LE(helperPeak(), kHelperMemoryBound);
        std::printf("%s: shown in %.2f s, drawn in %.2f s%s, the main thread's longest turn %.2f s; page process peak %zu MiB\n",
                    c.name, shown.laidOut, shown.settled, web->pageView()->shownAsText() ? " as its text" : "",
                    shown.longestTurn, helperPeak() >> 20);

        // The web view answers: back to the page before, drawn whole.
        ASSERT_TRUE(web->canGoBack());
        web->goBack();
        const Shown back = waitUntilShown(home, Clock::now());
        EXPECT_LE(back.laidOut, pageDeadlineSeconds + kMargin);
        expectWhole("home");
    }
    std::printf("the app's resident memory: %zu MiB before, %zu MiB after\n", appBefore >> 20, residentBytes() >> 20);
    EXPECT_LE(residentBytes(), appBefore + 256 * 1024 * 1024) << "the app's memory";
}

TEST_F(PageProcessTest, APageWhoseProcessIsKilledIsShownAsItsTextAndTheNextIsDrawnWhole)
{
    const auto start = Clock::now();
    ASSERT_NO_FATAL_FAILURE(killWhileAtWork("<p>Words before the floats</p>"));
    ASSERT_TRUE(settlePages(*web));
    EXPECT_LT(secondsSince(start), pageDeadlineSeconds) << "its end is seen at once, not at the deadline";
    EXPECT_TRUE(web->pageView()->shownAsText());
    EXPECT_FALSE(web->pageView()->whole());
    ASSERT_GE(web->pageView()->textRuns().size(), 2u);
    EXPECT_EQ(web->pageView()->textRuns()[0]->text(), HTMLPageView::notShownWhole);
    EXPECT_TRUE(says("Words before the floats"));
    EXPECT_GT(web->pageView()->frame().height(), web->pageView()->textRuns()[1]->frame().minY());
    EXPECT_EQ(web->title(), std::nullopt);

    web->loadHTMLString("<title>Next</title><p>The next page</p>", URL::fromString("https://pages.example/next.html"));
    ASSERT_TRUE(settlePages(*web));
    expectWhole("The next page");
    EXPECT_EQ(web->title(), "Next");
}

// The text of a page whose process is killed reads as one paragraph under the notice the app set:
// shaped a piece a turn, its lines break where the whole text's would, and no turn of the main
// thread waits on more than a piece.
TEST_F(PageProcessTest, TheTextOfAPageWhoseProcessIsKilledIsOneParagraphUnderTheNoticeSet)
{
    std::string words;
    for (int i = 0; words.size() < html_page::maxTextBytes + 1024; ++i) {
        words += (i % 7 == 0 ? "paragraph " : "word ") + std::to_string(i) + " ";
    }
    const std::string text = shapeableText(html_page::readText("<p>" + words + "</p>").text);
    ASSERT_GE(text.size(), html_page::maxTextBytes - 64);
    web->pageView()->setNotice("此网页无法完整显示");
    ASSERT_NO_FATAL_FAILURE(killWhileAtWork("<p>" + words + "</p>"));
    // Until the whole text is shown, a task that puts itself at the back of the main queue each
    // time it runs: the longest between two of its runs is the longest turn of the main thread.
    const auto& runs = web->pageView()->textRuns();
    auto shown = [&] {
        std::string all;
        for (std::size_t i = 1; i < runs.size(); ++i) {
            all += runs[i]->text().value_or("");
        }
        return all;
    };
    double longestTurn = 0;
    bool done = false;
    const auto start = Clock::now();
    auto last = start;
    std::function<void()> probe = [&] {
        longestTurn = std::max(longestTurn, secondsSince(last));
        last = Clock::now();
        done = (web->pageView()->shownAsText() && shown() == text) || secondsSince(start) > kRealTimeBound;
        if (!done) {
            DispatchQueue::main().async(probe);
        }
    };
    DispatchQueue::main().async(probe);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return done; }, kRealTimeBound));
    ASSERT_EQ(shown(), text);
    std::printf("a page's %zu bytes of text shown in %zu pieces, the main thread's longest turn %.3f s\n", text.size(),
                runs.size() - 1, longestTurn);
    EXPECT_LE(longestTurn, 1.0);
    ASSERT_GE(runs.size(), 3u) << "in pieces";
    EXPECT_EQ(runs[0]->text(), "此网页无法完整显示");

    // As many lines as the whole text laid out at once: no piece ends a line early.
    const CGFloat width = runs[1]->frame().width();
    auto linesOf = [&](const std::string& piece) {
        auto label = make<UILabel>();
        label->setNumberOfLines(0);
        label->setFont(runs[1]->font());
        label->setText(piece);
        return TextMeasurer::current()->layout(*label->attributedText(), {width, 0}, {}).lineCount();
    };
    std::size_t lines = 0;
    for (std::size_t i = 1; i < runs.size(); ++i) {
        lines += linesOf(runs[i]->text().value_or(""));
        if (i > 1) {
            EXPECT_NEAR(runs[i]->frame().minY(), runs[i - 1]->frame().maxY(), 1e-6) << "one under another, no gap";
        }
    }
    EXPECT_EQ(lines, linesOf(text));
}

// Every page the fuzzing of the engine found or was given as a finding: shown (whole or as its
// text) within the deadline, and the web view answering afterwards.
TEST_F(PageProcessTest, EveryRegressionOfThePageFuzzingIsShownWithinTheDeadline)
{
    const std::filesystem::path folder = std::filesystem::path(VORLIX_SOURCE_DIR) / "fuzz/web_page/regressions";
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        std::ifstream in(file, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        const Shown shown = show(bytes.str());
        EXPECT_LE(shown.laidOut, pageDeadlineSeconds + kMargin);
        EXPECT_LE(shown.longestTurn, 1.0);
        show("<p>after " + file.filename().string() + "</p>");
        expectWhole("after");
    }
}

} // namespace

// Pages laid out and drawn in their page process, through the real web view: pages made to crash
// or freeze a layout engine are shown (whole or as their text) within the deadline, the app's
// main thread answers all along, a page process killed in the middle of a page leaves its text on
// screen, and the next page is drawn whole by a fresh process.
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/ShapeableText.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/text/TextDrawing.hpp"
#include "platform/ui/text/TextMeasurer.hpp"
#include "platform/web/HTMLPageView.hpp"
#include "platform/web/HTMLTextRun.hpp"
#include "platform/web/PageDeadline.hpp"
#include "platform/web/PageLimits.hpp"
#include "platform/web/PageProcess.hpp"
#include "platform/web/RemoteImageLoader.hpp"
#include "platform/web/ScriptedWebEngine.hpp"
#include "platform/web/WKWebView.hpp"
#include "platform/web/internal/HTMLPageBounds.hpp"
#include "tests/support/PageWait.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/web/RepeatedText.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <time.h>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The most the main thread may be away from its loop in one turn, in its own processor time and
// in real time. What a turn does itself is bounded: the page's own bounded read
// (html_page::readText, at most maxBytes), a piece of text shaped, a row's picture taken. In the
// sanitizer build that was at most 0.74 s of processor time, which load does not stretch; in
// real time 0.55 s on an idle 8-core machine, 0.96 s on two cores running two of these tests,
// and up to 4.4 s with four or five threads ready to run per core. The fault this guards holds
// it far longer: the engine laying one of these pages out on the main thread works there for the
// seconds they keep a page process at work (most overrun its deadline there), which the
// processor time tells at one deadline whatever the load; a main thread that waited on the page
// process would be held a deadline at each request it waited on, which the real time tells past
// three, beyond what load makes of a turn's own work. (A wait on one request alone is not told
// from load.)
constexpr double kLongestTurnWork = pageDeadlineSeconds;
constexpr double kLongestTurn = 3 * pageDeadlineSeconds;

// What a page may take beyond the deadline of each of its requests: a turn of the main thread
// before the request goes and one after its answer comes (a process is started ahead of the
// page, so its start is not waited for).
constexpr double kMargin = 2 * kLongestTurn;

// The processor time of the calling thread, in seconds.
double threadSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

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
        requestsSeen_ = RemoteImageLoader::shared().requests().size(); // those of tests before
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
        double longestTurnWork = 0; // the most processor time it spent in one such turn
        std::size_t pictures = 0; // the pictures it asked for, each answered at once
    };
    // How long a page may take to settle: the requests the web view sends its page process go
    // one after another, each given pageDeadlineSeconds of the process's processor time, and
    // pageWallSeconds of real time on a loaded machine, before the process is ended (the later
    // ones then fail at once). They are the page's layout and the rows it shows (as many as the
    // view's height holds, and one more where a row is cut at the top and at the bottom:
    // HTMLPageView::tileHeight each), then, for each picture that arrives, the picture, a new
    // layout and the rows again; and kMargin besides.
    double settleBound(std::size_t pictures) const
    {
        const auto rows = static_cast<std::size_t>(std::ceil(web->bounds().height() / HTMLPageView::tileHeight)) + 1;
        const std::size_t requests = (1 + rows) + pictures * (2 + rows);
        return static_cast<double>(requests) * pageWallSeconds + kMargin;
    }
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
        double lastWork = threadSeconds();
        auto turn = [&] {
            shown.longestTurn = std::max(shown.longestTurn, std::chrono::duration<double>(Clock::now() - last).count());
            shown.longestTurnWork = std::max(shown.longestTurnWork, threadSeconds() - lastWork);
            // Every load asked for since the last turn, though an earlier page had the same address:
            // a page's pictures are fetched anew for each page (no shared cache answers them).
            auto& loader = RemoteImageLoader::shared();
            for (; requestsSeen_ < loader.requests().size(); ++requestsSeen_) {
                if (const auto url = loader.requests()[requestsSeen_].url) {
                    shown.pictures += loader.deliver(*url, UIImage::filled(UIColor(0, 0, 1), {1, 1}, 1)) > 0;
                }
            }
            web->layoutIfNeeded();
            last = Clock::now();
            lastWork = threadSeconds();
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
    std::size_t requestsSeen_ = 0; // of the loader's requests(), those answered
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
        EXPECT_LE(shown.laidOut, pageWallSeconds + kMargin);
        EXPECT_LE(shown.settled, settleBound(shown.pictures));
        EXPECT_LE(shown.longestTurnWork, kLongestTurnWork) << "the main thread did none of the page's work";
        EXPECT_LE(shown.longestTurn, kLongestTurn) << "the main thread answered all along";
        if (web->pageView()->shownAsText()) {
            ASSERT_FALSE(web->pageView()->textRuns().empty());
            EXPECT_EQ(web->pageView()->textRuns().front()->text(), HTMLPageView::notShownWhole);
        }
        EXPECT_LE(helperPeak(), kHelperMemoryBound);
        std::printf("%s: shown in %.2f s, drawn in %.2f s (of %.0f s)%s, the main thread's longest turn %.2f s "
                    "(%.2f s of processor time); page process peak %zu MiB\n",
                    c.name, shown.laidOut, shown.settled, settleBound(shown.pictures),
                    web->pageView()->shownAsText() ? " as its text" : "", shown.longestTurn, shown.longestTurnWork,
                    helperPeak() >> 20);

        // The web view answers: back to the page before, drawn whole.
        ASSERT_TRUE(web->canGoBack());
        web->goBack();
        const Shown back = waitUntilShown(home, Clock::now());
        EXPECT_LE(back.laidOut, pageWallSeconds + kMargin);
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
    // The main thread's processor time between two of its runs, which load does not stretch: the
    // whole text shaped at once took it a second in the sanitizer build, a piece 0.1 s.
    double longestTurn = 0;
    double longestTurnWork = 0;
    bool done = false;
    const auto start = Clock::now();
    std::optional<Clock::time_point> last;
    double lastWork = 0;
    std::function<void()> probe = [&] {
        if (last) {
            longestTurn = std::max(longestTurn, secondsSince(*last));
            longestTurnWork = std::max(longestTurnWork, threadSeconds() - lastWork);
        }
        last = Clock::now();
        lastWork = threadSeconds();
        done = (web->pageView()->shownAsText() && shown() == text) || secondsSince(start) > kRealTimeBound;
        if (!done) {
            DispatchQueue::main().async(probe);
        }
    };
    DispatchQueue::main().async(probe);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return done; }, kRealTimeBound));
    ASSERT_EQ(shown(), text);
    std::printf("a page's %zu bytes of text shown in %zu pieces, the main thread's longest turn %.3f s (%.3f s of its "
                "processor time)\n",
                text.size(), runs.size() - 1, longestTurn, longestTurnWork);
    EXPECT_LE(longestTurnWork, 0.5);
    ASSERT_GE(runs.size(), 3u) << "in pieces";
    // A turn shapes one piece, and the last line of the one before, at most a piece again.
    for (std::size_t i = 1; i < runs.size(); ++i) {
        EXPECT_LE(runs[i]->text().value_or("").size(), 2 * 1024u);
    }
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
        EXPECT_LE(shown.laidOut, pageWallSeconds + kMargin);
        EXPECT_LE(shown.longestTurnWork, kLongestTurnWork);
        EXPECT_LE(shown.longestTurn, kLongestTurn);
        show("<p>after " + file.filename().string() + "</p>");
        expectWhole("after");
    }
}

} // namespace

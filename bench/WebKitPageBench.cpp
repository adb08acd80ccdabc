// The in-app browser on WebKit, as a person meets it, in real time: a 1 MiB article's first
// picture from the load asked, a fast wheel (80 notches of 40 points at once) drawn whole after
// its last notch, a tap on a link to the next page's first picture, and a page of 40 pictures
// drawn (41 requests through the app's proxy). Pages come from a proxy
// on loopback standing in for the internet (tests/support/WebProxy.hpp). Run by hand:
// build/rel/bin/WebKitPageBench (a release build; the sanitizer build's figures are larger).
#include "bench/ScratchHome.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/lists/UIScrollView.hpp"
#include "platform/web/WKWebView.hpp"
#include "platform/web/webkit/WebKitEngine.hpp"
#include "platform/web/webkit/WebKitLoop.hpp"
#include "platform/web/webkit/WebKitPageView.hpp"
#include "tests/support/WebProxy.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

constexpr double kBound = 300; // seconds any one wait may take

WebProxy& web()
{
    static WebProxy* proxy = [] {
        useScratchHome("webkit-bench");
        auto* made = new WebProxy();
        WebKitLoop::keepDataInMemoryForTesting();
        WebKitLoop::setProxyForTesting(made->address());
        std::string article = "<html><body><a id=next href='next.html'>next</a>";
        for (int paragraph = 1; article.size() < 1024 * 1024; ++paragraph) {
            article += "<p>Paragraph " + std::to_string(paragraph) +
                       " of a long article, with words enough to wrap over several lines of the page.</p>";
        }
        made->answer("http://bench.test/article.html", article + "</body></html>");
        made->answer("http://bench.test/next.html", "<h1>The next page</h1><p>Its first paragraph.</p>");
        // The pictures of a page of 40 (BM_PageOfFortyPicturesDrawn).
        for (int picture = 0; picture < 40; ++picture) {
            made->answer("http://bench.test/picture-" + std::to_string(picture) + ".svg",
                         WebProxy::Answer{200, "image/svg+xml",
                                          "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='40'>"
                                          "<rect width='40' height='40' fill='teal'/></svg>",
                                          {}});
        }
        return made;
    }();
    return *proxy;
}

// A browser screen on a phone's window, its page loaded and drawn.
struct Screen {
    std::shared_ptr<UIWindow> window = make<UIWindow>(CGRect{0, 0, 375, 667});
    std::shared_ptr<WebKitEngine> engine = std::make_shared<WebKitEngine>();
    std::shared_ptr<WKWebView> view = make<WKWebView>(CGRect{0, 0, 375, 667}, nullptr, engine);

    Screen()
    {
        window->setHidden(false);
        window->addSubview(view);
        view->layoutIfNeeded();
    }
    // Waits until the page is idle and a picture has come since `pictures`.
    bool drawnAfter(std::size_t pictures)
    {
        return RunLoop::main().runUntil(
            [&] { return WebKitEngine::busy() == 0 && engine->picturesDrawn() > pictures; }, kBound);
    }
    bool open(const std::string& url)
    {
        const std::size_t pictures = engine->picturesDrawn();
        view->load(URLRequest(*URL::fromString(url)));
        return drawnAfter(pictures);
    }
};

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_FirstPictureOfALongArticle(benchmark::State& state)
{
    web();
    for (auto _ : state) {
        Screen screen;
        const auto start = std::chrono::steady_clock::now();
        if (!screen.open("http://bench.test/article.html")) {
            state.SkipWithError("the article was not drawn");
            return;
        }
        state.SetIterationTime(secondsSince(start));
    }
}
BENCHMARK(BM_FirstPictureOfALongArticle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Each time a new address for each picture (WebKit's cache holds the last), the page's load
// finished once every picture has come.
void BM_PageOfFortyPicturesDrawn(benchmark::State& state)
{
    web();
    int iteration = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::string page = "<html><body>";
        for (int picture = 0; picture < 40; ++picture) {
            page += "<img src='picture-" + std::to_string(picture) + ".svg?" + std::to_string(iteration) + "'>";
        }
        const std::string address = "http://bench.test/pictures-" + std::to_string(iteration++) + ".html";
        web().answer(address, page + "</body></html>");
        Screen screen;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (!screen.open(address)) {
            state.SkipWithError("the pictures were not drawn");
            return;
        }
        state.SetIterationTime(secondsSince(start));
    }
}
BENCHMARK(BM_PageOfFortyPicturesDrawn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FastWheelDrawnAfterItsLastNotch(benchmark::State& state)
{
    web();
    Screen screen;
    if (!screen.open("http://bench.test/article.html")) {
        state.SkipWithError("the article was not drawn");
        return;
    }
    CGFloat y = 0;
    for (auto _ : state) {
        const auto& scroll = screen.view->scrollView();
        for (int notch = 0; notch < 80; ++notch) {
            y += 40;
            scroll->setContentOffset({0, y});
        }
        const std::size_t pictures = screen.engine->picturesDrawn();
        const auto last = std::chrono::steady_clock::now();
        if (!screen.drawnAfter(pictures)) {
            state.SkipWithError("the page was not drawn after the wheel");
            return;
        }
        state.SetIterationTime(secondsSince(last));
    }
}
BENCHMARK(BM_FastWheelDrawnAfterItsLastNotch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_TapOnALinkToTheNextPagesFirstPicture(benchmark::State& state)
{
    web();
    for (auto _ : state) {
        state.PauseTiming();
        Screen screen;
        if (!screen.open("http://bench.test/article.html")) {
            state.SkipWithError("the article was not drawn");
            return;
        }
        const std::size_t pictures = screen.engine->picturesDrawn();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        screen.engine->tap({20, 10}); // the link at the page's top
        const bool next = RunLoop::main().runUntil(
            [&] {
                return WebKitEngine::busy() == 0 && screen.engine->picturesDrawn() > pictures &&
                       screen.view->title() == std::nullopt && screen.view->url() &&
                       screen.view->url()->absoluteString() == "http://bench.test/next.html";
            },
            kBound);
        if (!next) {
            state.SkipWithError("the next page was not drawn");
            return;
        }
        state.SetIterationTime(secondsSince(start));
    }
}
BENCHMARK(BM_TapOnALinkToTheNextPagesFirstPicture)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();

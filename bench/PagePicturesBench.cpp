// Web pages with pictures, laid out and drawn in their page process (vorlix-page, beside this
// program) as the web view shows them. Run by hand: build/test/bin/PagePicturesBench
//
//   BM_OrdinaryPageOfPictures  a page of text and 200 small pictures, each given its box
//                              (width, height), in a 375 × 700 view: from the page sent to its
//                              finished picture (every picture arrived, one a turn of the main
//                              loop as downloads finish, gone to the page process, and the rows
//                              on screen drawn). Counts the page process's processor time.
//   BM_PicturesDripOnACostlyPage  a page whose layout is costly (12,000 accented letters) with 30
//                              pictures of no given size, each arriving after the page has
//                              settled from the one before: the page process's processor time
//                              over the visit (its wall time is mostly the settling).
#include "bench/ScratchHome.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/graphics/ImageRenderer.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/web/HTMLPageView.hpp"
#include "platform/web/PageProcess.hpp"
#include "platform/web/RemoteImageLoader.hpp"
#include "tests/support/PageScreen.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr double kBound = 300; // seconds any one wait may take, on a loaded machine

std::string ordinaryPage()
{
    std::string html = "<h1>Pictures</h1><p>An ordinary page of small pictures, each with its size.</p>";
    for (int i = 0; i < 200; ++i) {
        html += "<div><img src=\"p" + std::to_string(i) + ".png\" width=\"24\" height=\"24\"> Item " +
                std::to_string(i) + "</div>";
    }
    return html;
}

std::string costlyPage()
{
    std::string html = "<p>";
    for (int i = 0; i < 12000; ++i) {
        html += "a\xCC\x81";
    }
    html += "</p>";
    for (int i = 0; i < 30; ++i) {
        html += "<img src=\"d" + std::to_string(i) + ".png\">";
    }
    return html;
}

void BM_OrdinaryPageOfPictures(benchmark::State& state)
{
    const auto picture = UIImage::filled(UIColor(0, 0, 1), {24, 24}, 1);
    const std::string html = ordinaryPage();
    double helper = 0;
    double finishedPages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PageScreen screen(kBound);
        if (!screen.show("<p>warm</p>")) {
            state.SkipWithError("the page process did not answer");
            return;
        }
        const double before = screen.helperSeconds();
        state.ResumeTiming();
        screen.open(html);
        const bool finished = RunLoop::main().runUntil(
            [&] {
                const bool more = screen.answerOne(picture); // one a turn, as downloads finish
                screen.screen->layoutIfNeeded();
                return !more && screen.answered == 200 && PageProcess::requestsInFlight() == 0;
            },
            kBound);
        state.PauseTiming();
        helper += screen.helperSeconds() - before;
        // The screen shows its pictures: a screenful is some twenty of them.
        const auto drawn = graphics::renderView(*screen.screen, 1);
        int blue = 0;
        for (int y = 0; y < 700; ++y) {
            for (int x = 0; x < 375; ++x) {
                const UIColor seen = drawn->colorAt(x, y);
                blue += seen.blueComponent() > 0.9 && seen.redComponent() < 0.1 && seen.alphaComponent() > 0.9;
            }
        }
        finishedPages += finished && blue >= 10 * 24 * 24 ? 1 : 0;
        state.ResumeTiming();
    }
    state.counters["helper_cpu_s"] = benchmark::Counter(helper, benchmark::Counter::kAvgIterations);
    // Pages that reached their finished picture (a page whose process failed is shown as text).
    state.counters["finished"] = benchmark::Counter(finishedPages, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OrdinaryPageOfPictures)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_PicturesDripOnACostlyPage(benchmark::State& state)
{
    const auto picture = UIImage::filled(UIColor(0, 0.5, 0), {40, 30}, 1);
    const std::string html = costlyPage();
    double helper = 0;
    for (auto _ : state) {
        PageScreen screen(kBound);
        if (!screen.show("<p>warm</p>")) {
            state.SkipWithError("the page process did not answer");
            return;
        }
        const double before = screen.helperSeconds();
        bool settled = screen.show(html);
        while (settled && screen.answerOne(picture)) {
            settled = screen.settle();
        }
        helper += screen.helperSeconds() - before;
        if (!settled || screen.answered != 30 || !screen.page->whole()) {
            state.SkipWithError("the page was not shown whole");
            return;
        }
    }
    state.counters["helper_cpu_s"] = benchmark::Counter(helper, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PicturesDripOnACostlyPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    useScratchHome("page-pictures-bench");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

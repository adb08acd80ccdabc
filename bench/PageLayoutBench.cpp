// The first layout of ordinary pages of every size, in their page process (vorlix-page, beside
// this program), as the web view lays them out in a 375 × 700 view. Run by hand:
// build/rel/bin/PageLayoutBench (the release build; the sanitizer build's figures are several
// times larger).
//
// Each case counts the page process's processor time (user and system, /proc/<pid>/stat) from
// the page sent to its layout's answer come back (the text runs and links read, the rows not yet
// drawn), a fresh process warmed by a small page first (its fonts found), as a page a person
// opens in a new screen. `whole` is 1 for a page laid out as written, 0 for one shown as its
// text under the notice; `helper_mb` the page process's resident memory once it is laid out.
//
//   BM_Article/100, /250, /1024   an encyclopaedia's article of that many KB
//   BM_Table                      a table of 250 × 200 cells
//   BM_OneLetterWords             99,000 one-letter words
#include "bench/ScratchHome.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/web/HTMLPageView.hpp"
#include "platform/web/PageProcess.hpp"
#include "tests/support/OrdinaryPages.hpp"
#include "tests/support/PageScreen.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr double kBound = 300; // seconds any one wait may take, on a loaded machine

void layOut(benchmark::State& state, const std::string& html)
{
    double helper = 0;
    double whole = 0;
    double runs = 0;
    double resident = 0;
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
        const bool laidOut = RunLoop::main().runUntil([&] { return screen.page->laidOut(); }, kBound);
        state.PauseTiming();
        helper += screen.helperSeconds() - before;
        whole += laidOut && screen.page->whole() && !screen.page->shownAsText() ? 1 : 0;
        runs += static_cast<double>(screen.page->textRuns().size());
        resident += screen.page->process() ? static_cast<double>(residentBytes(screen.page->process()->pid())) / 1e6 : 0;
        screen.settle(); // its rows drawn before the next
        state.ResumeTiming();
    }
    state.counters["helper_cpu_s"] = benchmark::Counter(helper, benchmark::Counter::kAvgIterations);
    state.counters["whole"] = benchmark::Counter(whole, benchmark::Counter::kAvgIterations);
    state.counters["runs"] = benchmark::Counter(runs, benchmark::Counter::kAvgIterations);
    state.counters["helper_mb"] = benchmark::Counter(resident, benchmark::Counter::kAvgIterations);
    state.counters["bytes"] = static_cast<double>(html.size());
}

void BM_Article(benchmark::State& state)
{
    layOut(state, ordinary_pages::article(static_cast<std::size_t>(state.range(0)) * 1024));
}
BENCHMARK(BM_Article)->Arg(100)->Arg(250)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_Table(benchmark::State& state)
{
    layOut(state, ordinary_pages::table(250, 200));
}
BENCHMARK(BM_Table)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_OneLetterWords(benchmark::State& state)
{
    layOut(state, ordinary_pages::oneLetterWords(99000));
}
BENCHMARK(BM_OneLetterWords)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    useScratchHome("page-layout-bench");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

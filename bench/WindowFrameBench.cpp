// The desktop window on a private X display (Xvfb, software renderer), with the app's welcome
// page, next to one headless render of the same screen in the same run. Run by hand:
// build/test/bin/WindowFrameBench (Xvfb must be installed).
//
//   BM_MouseUpToFrame   a click on "Get Started": from the mouse-up put on SDL's queue to the
//                       next presented frame (the sign-in page pushed, drawn and shown); the
//                       counters mean_ms, p99_ms and worst_ms are the mean, the 99th percentile
//                       (nearest rank) and the slowest of the 100 clicks. Between clicks,
//                       untimed, Escape goes back to the welcome page.
//   BM_HeadlessRender   one render of the welcome page at the device scale, as the window draws
//                       it, without a window
//   BM_IdleWindow       ten seconds of an idle window's run loop; cpu_percent is the process's
//                       CPU time over those seconds
//
// The goals: no frame slower than 16 ms; an idle window under 1% of a core.
#include "app/shell/AppDelegate.hpp"
#include "platform/desktop/DesktopCommands.hpp"
#include "platform/desktop/DesktopWindow.hpp"
#include "platform/desktop/testing/DesktopEvents.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/graphics/ImageRenderer.hpp"
#include "platform/ui/controllers/TransitionsUnderWay.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "tests/support/XvfbServer.hpp"
#include "tests/support/ui/ViewQueries.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <numeric>
#include <vector>

#include <unistd.h>

namespace {

using Steady = std::chrono::steady_clock;

struct Bench {
    std::unique_ptr<XvfbServer> display;
    std::unique_ptr<DesktopWindow> desktop;
    std::shared_ptr<UIWindow> window;
    std::string problem;
};

// The app on its welcome page, in a window on a private display: made once for the run.
Bench& bench()
{
    static Bench* made = [] {
        auto* b = new Bench;
        b->display = XvfbServer::start(b->problem);
        if (!b->display) {
            return b;
        }
        const auto home = std::filesystem::temp_directory_path() / ("vorlix-window-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(home);
        ::setenv("VORLIX_HOME", home.c_str(), 1);
        ::setenv("VORLIX_API_URL", "http://127.0.0.1:9", 1); // nothing listens: nothing leaves
        ::setenv("VORLIX_WEB_URL", "http://127.0.0.1:9", 1);
        AppDelegate::setCurrent(make<AppDelegate>());
        UIApplication::shared().launch();
        UIApplication::shared().becomeActive();
        b->window = UIApplication::shared().keyWindow();
        b->desktop = DesktopWindow::open(b->window, {.title = "bench"}, b->problem);
        if (b->desktop) {
            b->desktop->runUntil([] { return false; }, 1.0); // the start settles
        }
        return b;
    }();
    return *made;
}

// Until no screen transition is under way (they take real time here).
void settle(DesktopWindow& desktop, const UIWindow& window)
{
    desktop.turn(0);
    desktop.runUntil([&] { return !isTransitionUnderWay(window); }, 2.0);
}

void BM_MouseUpToFrame(benchmark::State& state)
{
    Bench& b = bench();
    if (!b.desktop) {
        state.SkipWithError(b.problem.c_str());
        return;
    }
    std::vector<double> clicks;
    for (auto _ : state) {
        auto button = findButton(b.window, "Get Started");
        if (!button) {
            state.SkipWithError("the welcome page does not show Get Started");
            return;
        }
        const CGRect frame = button->convertRect(button->bounds(), b.window.get());
        const CGPoint centre{frame.midX(), frame.midY()};
        desktop_events::mouseDown(*b.desktop, centre);
        b.desktop->turn(0);
        const auto frames = b.desktop->presentedFrames();
        const auto start = Steady::now();
        desktop_events::mouseUp(*b.desktop, centre);
        while (b.desktop->presentedFrames() == frames) {
            b.desktop->turn(0.1);
        }
        const double seconds = std::chrono::duration<double>(Steady::now() - start).count();
        state.SetIterationTime(seconds);
        clicks.push_back(seconds * 1000);

        state.PauseTiming();
        settle(*b.desktop, *b.window);
        desktop_commands::goBack(b.window);
        settle(*b.desktop, *b.window);
        state.ResumeTiming();
    }
    if (clicks.empty()) {
        return;
    }
    std::sort(clicks.begin(), clicks.end());
    const auto rank = static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(clicks.size())));
    state.counters["mean_ms"] = std::accumulate(clicks.begin(), clicks.end(), 0.0) / static_cast<double>(clicks.size());
    state.counters["p99_ms"] = clicks[rank - 1];
    state.counters["worst_ms"] = clicks.back();
}
BENCHMARK(BM_MouseUpToFrame)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

void BM_HeadlessRender(benchmark::State& state)
{
    Bench& b = bench();
    if (!b.window) {
        state.SkipWithError(b.problem.c_str());
        return;
    }
    for (auto _ : state) {
        b.window->layoutIfNeeded();
        benchmark::DoNotOptimize(graphics::renderView(*b.window));
    }
}
BENCHMARK(BM_HeadlessRender)->Unit(benchmark::kMillisecond);

double cpuSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void BM_IdleWindow(benchmark::State& state)
{
    Bench& b = bench();
    if (!b.desktop) {
        state.SkipWithError(b.problem.c_str());
        return;
    }
    settle(*b.desktop, *b.window);
    for (auto _ : state) {
        const double cpu = cpuSeconds();
        const auto start = Steady::now();
        double elapsed = 0;
        while (elapsed < 10) { // as the app's loop waits: until an event or a timer
            b.desktop->turn(10 - elapsed);
            elapsed = std::chrono::duration<double>(Steady::now() - start).count();
        }
        const double wall = std::chrono::duration<double>(Steady::now() - start).count();
        state.counters["cpu_percent"] = 100 * (cpuSeconds() - cpu) / wall;
    }
}
BENCHMARK(BM_IdleWindow)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();

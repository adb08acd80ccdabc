// The app's launch to its first laid-out screen, next to one layout pass of an empty window in
// the same run. Run by hand: build/test/bin/LaunchBench
//
//   BM_LaunchToFirstScreen  a new application: the app delegate installed, launch(), the key
//                           window laid out (what vorlix does before it waits for idle); the
//                           process state is reset between launches, outside the timing
//   BM_EmptyWindowLayout    one layout pass of a key window over a plain screen
//
// The goal is a launch under 100 ms headless; the ratio of the two shows what the app adds.
#include "app/shell/AppDelegate.hpp"
#include "bench/ScratchHome.hpp"
#include "platform/foundation/ProcessState.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/core/UIWindow.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// A scratch data folder, so the launch starts signed out on a fresh install, and a server
// address on this machine where nothing listens: whatever is sent stays here.
void useScratchHome()
{
    ::useScratchHome("launch-bench");
    ::setenv("VORLIX_API_URL", "http://127.0.0.1:9", 1);
    ::setenv("VORLIX_WEB_URL", "http://127.0.0.1:9", 1);
}

void BM_LaunchToFirstScreen(benchmark::State& state)
{
    useScratchHome();
    for (auto _ : state) {
        AppDelegate::setCurrent(make<AppDelegate>());
        UIApplication::shared().launch();
        if (auto window = UIApplication::shared().keyWindow()) {
            window->layoutIfNeeded();
        }
        state.PauseTiming();
        RunLoop::main().reset();
        resetProcessState();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LaunchToFirstScreen)->Unit(benchmark::kMillisecond);

void BM_EmptyWindowLayout(benchmark::State& state)
{
    auto window = make<UIWindow>();
    window->setRootViewController(make<UIViewController>());
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    for (auto _ : state) {
        window->setNeedsLayout();
        window->layoutIfNeeded();
    }
}
BENCHMARK(BM_EmptyWindowLayout)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

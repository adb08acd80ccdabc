// The layout constraint solver on two systems; bench/kiwisolver_bench.py builds the same two with
// python3-kiwisolver so that the numbers can be set side by side (bench/run-layout-bench.sh runs
// both). Run by hand: build/<release build>/bin/LayoutSolverBench
//
//   BM_Chain               x0 == 0, x(i+1) == x(i) + 1 for 1,000 variables: make the
//                          variables and constraints, solve, read the values
//   BM_ChainSolveOnly      the same with the constraints made once: a new solver, add, read
//   BM_ChainLastFirst      the constraints made and added in reverse order (every addition
//                          rewrites the rows before it)
//   BM_BusyScreen          60 views in rows of three (left, top, width, height: 240 variables)
//                          and 260 constraints: positions and the trailing edge required (20
//                          of them inequalities), heights preferred at 750, widths at 250; the
//                          screen width an edit at 999: make, solve, read
//   BM_BusyScreenSolveOnly the same with the constraints made once
//   BM_BusyScreenResize    the solved screen re-solved for another screen width (an edit
//                          suggestion, no rebuild): suggest, read
//
// Absolute numbers on these shared machines are noisy: compare with the kiwisolver run made
// alongside.
#include "platform/ui/layout/Solver.hpp"

#include <benchmark/benchmark.h>

#include <vector>

using namespace layout;

namespace {

constexpr int kChainLength = 1000;
constexpr int kViews = 60;

struct Chain {
    std::vector<Variable> x{kChainLength};
    std::vector<Constraint> constraints;

    Chain()
    {
        constraints.emplace_back(x[0], Relation::equal, 0);
        for (std::size_t i = 1; i < x.size(); ++i) {
            constraints.emplace_back(x[i], Relation::equal, x[i - 1] + 1);
        }
    }
    template <class Constraints>
    void solve(const Constraints& inOrder)
    {
        Solver solver;
        for (const Constraint& constraint : inOrder) {
            solver.addConstraint(constraint);
        }
        solver.updateVariables();
        benchmark::DoNotOptimize(x.back().value());
    }
};

void BM_Chain(benchmark::State& state)
{
    for (auto _ : state) {
        Chain chain;
        chain.solve(chain.constraints);
    }
}
BENCHMARK(BM_Chain)->Unit(benchmark::kMillisecond);

void BM_ChainSolveOnly(benchmark::State& state)
{
    Chain chain;
    for (auto _ : state) {
        chain.solve(chain.constraints);
    }
}
BENCHMARK(BM_ChainSolveOnly)->Unit(benchmark::kMillisecond);

void BM_ChainLastFirst(benchmark::State& state)
{
    for (auto _ : state) {
        Chain chain;
        chain.solve(std::vector<Constraint>(chain.constraints.rbegin(), chain.constraints.rend()));
    }
}
BENCHMARK(BM_ChainLastFirst)->Unit(benchmark::kMillisecond);

struct BusyScreen {
    std::vector<Variable> left{kViews}, top{kViews}, width{kViews}, height{kViews};
    Variable screenWidth{"screenWidth"};
    std::vector<Constraint> constraints;
    Solver solver;

    BusyScreen()
    {
        for (int i = 0; i < kViews; ++i) {
            int row = i / 3, column = i % 3;
            if (column == 0) {
                constraints.emplace_back(left[i], Relation::equal, 16);
            } else {
                constraints.emplace_back(left[i], Relation::equal, left[i - 1] + width[i - 1] + 8);
            }
            if (row == 0) {
                constraints.emplace_back(top[i], Relation::equal, 64);
            } else {
                constraints.emplace_back(top[i], Relation::equal, top[i - 3] + height[i - 3] + 12);
            }
            constraints.emplace_back(height[i], Relation::equal, 30 + (i % 4) * 8, 750);
            constraints.emplace_back(width[i], Relation::equal, 60 + (i * 37) % 90, 250);
            if (column == 2) {
                constraints.emplace_back(left[i] + width[i], Relation::lessOrEqual, screenWidth - 16);
            }
        }
    }
    void solve()
    {
        solver.reset();
        for (const Constraint& constraint : constraints) {
            solver.addConstraint(constraint);
        }
        solver.addEditVariable(screenWidth, 999);
        solver.suggestValue(screenWidth, 375);
        solver.updateVariables();
        benchmark::DoNotOptimize(width.back().value());
    }
};

void BM_BusyScreen(benchmark::State& state)
{
    for (auto _ : state) {
        BusyScreen screen;
        screen.solve();
    }
}
BENCHMARK(BM_BusyScreen)->Unit(benchmark::kMicrosecond);

void BM_BusyScreenSolveOnly(benchmark::State& state)
{
    BusyScreen screen;
    for (auto _ : state) {
        screen.solve();
    }
}
BENCHMARK(BM_BusyScreenSolveOnly)->Unit(benchmark::kMicrosecond);

void BM_BusyScreenResize(benchmark::State& state)
{
    BusyScreen screen;
    screen.solve();
    bool narrow = false;
    for (auto _ : state) {
        narrow = !narrow;
        screen.solver.suggestValue(screen.screenWidth, narrow ? 320 : 375);
        screen.solver.updateVariables();
        benchmark::DoNotOptimize(screen.width.back().value());
    }
}
BENCHMARK(BM_BusyScreenResize)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

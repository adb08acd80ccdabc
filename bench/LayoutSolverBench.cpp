// The layout constraint solver on two systems; bench/kiwisolver_bench.py builds the same two with
// python3-kiwisolver so that the numbers can be set side by side (bench/run-layout-bench.sh runs
// both). Run by hand: build/<release build>/bin/LayoutSolverBench
//
//   BM_Chain            x0 == 0, x(i+1) == x(i) + 1 for 1,000 variables: build, solve, read
//   BM_ChainLastFirst   the same constraints added in reverse order (every addition rewrites
//                       the rows before it)
//   BM_BusyScreen       60 views in rows of three (left, top, width, height: 240 variables) and
//                       260 constraints: positions and the trailing edge required (20 of them
//                       inequalities), heights preferred at 750, widths at 250, the screen
//                       width an edit at 999: build, solve, read
//   BM_BusyScreenResize the built screen re-solved for another screen width (an edit
//                       suggestion, no rebuild): suggest and read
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

std::vector<Constraint> chainConstraints(const std::vector<Variable>& x)
{
    std::vector<Constraint> constraints{Constraint(x[0], Relation::equal, 0)};
    for (std::size_t i = 1; i < x.size(); ++i) {
        constraints.emplace_back(x[i], Relation::equal, x[i - 1] + 1);
    }
    return constraints;
}

void BM_Chain(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<Variable> x(kChainLength);
        Solver solver;
        for (const Constraint& constraint : chainConstraints(x)) {
            solver.addConstraint(constraint);
        }
        solver.updateVariables();
        benchmark::DoNotOptimize(x.back().value());
    }
}
BENCHMARK(BM_Chain)->Unit(benchmark::kMillisecond);

void BM_ChainLastFirst(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<Variable> x(kChainLength);
        std::vector<Constraint> constraints = chainConstraints(x);
        Solver solver;
        for (auto constraint = constraints.rbegin(); constraint != constraints.rend(); ++constraint) {
            solver.addConstraint(*constraint);
        }
        solver.updateVariables();
        benchmark::DoNotOptimize(x.back().value());
    }
}
BENCHMARK(BM_ChainLastFirst)->Unit(benchmark::kMillisecond);

struct BusyScreen {
    std::vector<Variable> left, top, width, height;
    Variable screenWidth{"screenWidth"};
    Solver solver;

    BusyScreen() : left(kViews), top(kViews), width(kViews), height(kViews)
    {
        for (int i = 0; i < kViews; ++i) {
            int row = i / 3, column = i % 3;
            if (column == 0) {
                add(Constraint(left[i], Relation::equal, 16));
            } else {
                add(Constraint(left[i], Relation::equal, left[i - 1] + width[i - 1] + 8));
            }
            if (row == 0) {
                add(Constraint(top[i], Relation::equal, 64));
            } else {
                add(Constraint(top[i], Relation::equal, top[i - 3] + height[i - 3] + 12));
            }
            add(Constraint(height[i], Relation::equal, 30 + (i % 4) * 8, 750));
            add(Constraint(width[i], Relation::equal, 60 + (i * 37) % 90, 250));
            if (column == 2) {
                add(Constraint(left[i] + width[i], Relation::lessOrEqual, screenWidth - 16));
            }
        }
        solver.addEditVariable(screenWidth, 999);
        solver.suggestValue(screenWidth, 375);
        solver.updateVariables();
    }
    void add(const Constraint& constraint) { solver.addConstraint(constraint); }
};

void BM_BusyScreen(benchmark::State& state)
{
    for (auto _ : state) {
        BusyScreen screen;
        benchmark::DoNotOptimize(screen.width.back().value());
    }
}
BENCHMARK(BM_BusyScreen)->Unit(benchmark::kMicrosecond);

void BM_BusyScreenResize(benchmark::State& state)
{
    BusyScreen screen;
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

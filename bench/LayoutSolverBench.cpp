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
//   BM_BusyScreenLayoutPass the same screen as 60 views under a root view, made with the
//                          builder; each iteration resizes the root and runs layoutIfNeeded():
//                          one whole layout pass (system built and solved, frames set); kiwi
//                          has no views, its nearest figure is kiwi_BusyScreenSolveOnly
//
// The busy screen's label gives the widths of its last row, to set beside kiwisolver's.
//
// Absolute numbers on these shared machines are noisy: compare with the kiwisolver run made
// alongside.
#include "platform/ui/core/UIView.hpp"
#include "platform/ui/layout/solver/Solver.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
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
    BusyScreen screen;
    screen.solve();
    std::string widths = "last row: widths";
    for (int i = kViews - 3; i < kViews; ++i) {
        widths += " " + std::to_string(static_cast<int>(std::lround(screen.width[static_cast<std::size_t>(i)].value())));
    }
    state.SetLabel(widths);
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

// The busy screen as views: the same constraints, made with the builder.
void BM_BusyScreenLayoutPass(benchmark::State& state)
{
    auto root = make<UIView>(CGRect{0, 0, 375, 812});
    std::vector<std::shared_ptr<UIView>> views;
    for (int i = 0; i < kViews; ++i) {
        auto view = make<UIView>();
        root->addSubview(view);
        int row = i / 3, column = i % 3;
        view->snp().makeConstraints([&](ConstraintMaker& make) {
            if (column == 0) {
                make.left().equalToSuperview().offset(16);
            } else {
                make.left().equalTo(views.back()->snp().right()).offset(8);
            }
            if (row == 0) {
                make.top().equalToSuperview().offset(64);
            } else {
                make.top().equalTo(views[static_cast<std::size_t>(i - 3)]->snp().bottom()).offset(12);
            }
            make.height().equalTo(30 + (i % 4) * 8).priority(750);
            make.width().equalTo(60 + (i * 37) % 90).priority(250);
            if (column == 2) {
                make.right().lessThanOrEqualToSuperview().inset(16);
            }
        });
        views.push_back(view);
    }
    bool narrow = false;
    for (auto _ : state) {
        narrow = !narrow;
        root->setFrame({0, 0, narrow ? 320.0 : 375.0, 812});
        root->layoutIfNeeded();
        benchmark::DoNotOptimize(views.back()->frame());
    }
}
BENCHMARK(BM_BusyScreenLayoutPass)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

#pragma once
// The console reporter of the benchmarks that compare with a baseline of the same run: the usual
// table, then each named benchmark's time over the baseline's.
//
//     RatioReporter reporter("BM_PlainViewsByFrame", {"BM_TableReloadAndLayout"});
//     benchmark::RunSpecifiedBenchmarks(&reporter);
//     reporter.printRatios();
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter(std::string baseline, std::vector<std::string> names)
        : baseline_(std::move(baseline)), names_(std::move(names))
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                times_[run.benchmark_name()] = run.GetAdjustedRealTime() * multiplier(run.time_unit);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // "<name> / <baseline> = <ratio>" for each name that ran, when the baseline ran.
    void printRatios() const
    {
        auto base = times_.find(baseline_);
        if (base == times_.end() || base->second <= 0) {
            return;
        }
        for (const auto& name : names_) {
            if (auto found = times_.find(name); found != times_.end()) {
                std::printf("%s / %s = %.2f\n", name.c_str(), baseline_.c_str(), found->second / base->second);
            }
        }
    }

private:
    static double multiplier(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kNanosecond:
            return 1e-9;
        case benchmark::kMicrosecond:
            return 1e-6;
        case benchmark::kMillisecond:
            return 1e-3;
        default:
            return 1;
        }
    }

    std::string baseline_;
    std::vector<std::string> names_;
    std::map<std::string, double> times_;
};

// The cost of exact amounts: operation() on decimal text next to the same work on double
// (read with strtod, computed, printed with snprintf). Run by hand:
// build/<folder>/bin/AmountBench (a Release build for numbers worth quoting).
//
//   BM_OperationAdd / BM_DoubleAdd            balance + amount at scale 2
//   BM_OperationMultiply / BM_DoubleMultiply  amount x exchange rate at scale 2
//   BM_OperationDivide / BM_DoubleDivide      amount / exchange rate at scale 8
//   BM_DecimalAdd                             the same sum on Decimal values already read
//   BM_Currency                               "$1,234.50" from text
//
// Each pair runs over the same small table of typical amounts. The ratios are what matter:
// these machines are shared and noisy.
#include "app/extensions/StringOperation.hpp"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const std::vector<std::string>& amounts()
{
    static const std::vector<std::string> values = {"1234.56", "0.01",     "99999.99", "15.5",
                                                     "250",     "3.14159",  "1000000",  "0.125"};
    return values;
}

const std::vector<std::string>& rates()
{
    static const std::vector<std::string> values = {"7.1234", "0.998765", "1.0002", "0.13875"};
    return values;
}

// The double road the app must not take: read, compute, round and print.
std::string doubleRoad(const std::string& a, const std::string& b, CommonOperationType type, int scale)
{
    const double x = std::strtod(a.c_str(), nullptr);
    const double y = std::strtod(b.c_str(), nullptr);
    double result = 0;
    switch (type) {
    case CommonOperationType::add:
        result = x + y;
        break;
    case CommonOperationType::reduce:
        result = x - y;
        break;
    case CommonOperationType::multiply:
        result = x * y;
        break;
    case CommonOperationType::division:
        result = x / y;
        break;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", scale, result);
    return text;
}

void runOperation(benchmark::State& state, CommonOperationType type, int scale, bool withRates)
{
    const auto& left = amounts();
    const auto& right = withRates ? rates() : amounts();
    std::size_t i = 0;
    for (auto _ : state) {
        auto result = operation(left[i % left.size()], type, right[i % right.size()], scale);
        benchmark::DoNotOptimize(result);
        ++i;
    }
}

void runDouble(benchmark::State& state, CommonOperationType type, int scale, bool withRates)
{
    const auto& left = amounts();
    const auto& right = withRates ? rates() : amounts();
    std::size_t i = 0;
    for (auto _ : state) {
        auto result = doubleRoad(left[i % left.size()], right[i % right.size()], type, scale);
        benchmark::DoNotOptimize(result);
        ++i;
    }
}

void BM_OperationAdd(benchmark::State& state) { runOperation(state, CommonOperationType::add, 2, false); }
void BM_DoubleAdd(benchmark::State& state) { runDouble(state, CommonOperationType::add, 2, false); }
void BM_OperationMultiply(benchmark::State& state) { runOperation(state, CommonOperationType::multiply, 2, true); }
void BM_DoubleMultiply(benchmark::State& state) { runDouble(state, CommonOperationType::multiply, 2, true); }
void BM_OperationDivide(benchmark::State& state) { runOperation(state, CommonOperationType::division, 8, true); }
void BM_DoubleDivide(benchmark::State& state) { runDouble(state, CommonOperationType::division, 8, true); }

void BM_DecimalAdd(benchmark::State& state)
{
    std::vector<Decimal> values;
    for (const auto& text : amounts()) {
        values.push_back(Decimal::fromString(text));
    }
    std::size_t i = 0;
    for (auto _ : state) {
        auto sum = values[i % values.size()] + values[(i + 3) % values.size()];
        benchmark::DoNotOptimize(sum);
        ++i;
    }
}

void BM_Currency(benchmark::State& state)
{
    std::size_t i = 0;
    for (auto _ : state) {
        auto text = currency(amounts()[i % amounts().size()]);
        benchmark::DoNotOptimize(text);
        ++i;
    }
}

} // namespace

BENCHMARK(BM_OperationAdd);
BENCHMARK(BM_DoubleAdd);
BENCHMARK(BM_OperationMultiply);
BENCHMARK(BM_DoubleMultiply);
BENCHMARK(BM_OperationDivide);
BENCHMARK(BM_DoubleDivide);
BENCHMARK(BM_DecimalAdd);
BENCHMARK(BM_Currency);

BENCHMARK_MAIN();

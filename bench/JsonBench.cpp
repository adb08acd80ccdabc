// Reading JSON: Json::parse (simdjson underneath) next to the hand-written reader it replaced
// (bench/legacy), on the same text in the same run. Run by hand:
// build/<folder>/bin/JsonBench (a Release build for numbers worth quoting).
//
//   BM_JsonParse / BM_LegacyParse              a 20-row card list answer, about 13 KB
//   BM_JsonParseSmall / BM_LegacyParseSmall    a small answer (code, msg and one record)
//
// Both readers must give the same value; the run stops with an error when they do not. The
// ratios are what matter: these machines are shared and noisy.
#include "bench/legacy/LegacyJsonParser.hpp"
#include "platform/foundation/Json.hpp"

#include <benchmark/benchmark.h>
#include <string>

namespace {

// One card as the list answer carries it: amounts as numbers with their scale, identifiers,
// texts with Chinese and escapes, a style record as JSON text inside a string.
std::string card(int i)
{
    const auto n = std::to_string(i);
    return R"({"balance":)" + std::to_string(1000 + i * 37) + ".5" + n.back() +
           R"(,"cardAssetId":)" + std::to_string(880000 + i) + R"(,"cardHolder":"ZHANG SAN","cardId":)" +
           std::to_string(1714521600000 + i) + R"(,"cardNumber":"4111111111111111","currency":"USD",)" +
           R"("currencyIcon":"https://static.example.com/icons/usd.png","currencySymbol":"$",)" +
           R"("dailyAtmLimit":"5000.00","dailyConsumptionLimit":"20000.00","decimalPlaces":2,)" +
           R"("expireMonth":"08","expireYear":"2029","feature":"虚拟卡，全球可用","feeMonth":"0",)" +
           R"("last4":"1111","level":)" + std::to_string(i % 3) + R"(,"name":"环球卡 )" + n +
           R"(","network":"VISA","rechargeFeeRate":0.015,"status":")" + (i % 5 ? "ACTIVE" : "FROZEN") +
           R"(","styleConfig":"{\"background\":\"https:\/\/static.example.com\/cards\/)" + n +
           R"(.png\",\"color\":\"#FFFFFF\",\"equitys\":[{\"title\":\"\u514d\u5e74\u8d39\"}]}",)" +
           R"("type":"VIRTUAL","userId":10086})";
}

std::string listAnswer()
{
    std::string rows;
    for (int i = 0; i < 20; ++i) {
        rows += (i ? "," : "") + card(i);
    }
    return R"({"code":200,"msg":"success","data":[)" + rows + R"(],"total":20,"timestamp":1714521600123})";
}

std::string smallAnswer()
{
    return R"({"code":200,"msg":"success","data":)" + card(7) + "}";
}

template <class Read>
void parseEach(benchmark::State& state, const std::string& text, Read read)
{
    const auto expected = Json::parse(text);
    const auto legacy = legacy::parseJson(text);
    if (!expected || !legacy || !(*expected == *legacy) || expected->dump() != legacy->dump()) {
        state.SkipWithError("the two readers disagree");
        return;
    }
    for (auto _ : state) {
        auto json = read(text);
        benchmark::DoNotOptimize(json);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_JsonParse(benchmark::State& state)
{
    parseEach(state, listAnswer(), [](const std::string& text) { return Json::parse(text); });
}
BENCHMARK(BM_JsonParse);

void BM_LegacyParse(benchmark::State& state)
{
    parseEach(state, listAnswer(), [](const std::string& text) { return legacy::parseJson(text); });
}
BENCHMARK(BM_LegacyParse);

void BM_JsonParseSmall(benchmark::State& state)
{
    parseEach(state, smallAnswer(), [](const std::string& text) { return Json::parse(text); });
}
BENCHMARK(BM_JsonParseSmall);

void BM_LegacyParseSmall(benchmark::State& state)
{
    parseEach(state, smallAnswer(), [](const std::string& text) { return legacy::parseJson(text); });
}
BENCHMARK(BM_LegacyParseSmall);

} // namespace

BENCHMARK_MAIN();

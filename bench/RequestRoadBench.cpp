// The app's own work on the road of one request, next to a bare request to the local server
// peer over loopback. Run by hand: build/test/bin/RequestRoadBench
//
//   BM_AppWork      build the case, its parameters, the cipher and the headers, then parse
//                   and map a 20-row list answer (no network)
//   BM_BareRequest  one GET to the peer and its answer, through the HTTP client alone
//
// The ratio of the two is what matters: these machines are shared and noisy.
#include "app/network/API.hpp"
#include "devserver/DevServer.hpp"
#include "platform/foundation/ConsoleLogger.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/net/HTTPClient.hpp"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>

namespace {

struct Card {
    std::string cardId;
    std::string balance;
    std::string cardNumber;
    std::string status;
    std::int64_t decimalPlaces = 2;
};
VORLIX_MAPPABLE(Card, cardId, balance, cardNumber, status, decimalPlaces)

std::string listAnswer()
{
    std::string rows;
    for (int i = 0; i < 20; ++i) {
        rows += std::string(i ? "," : "") + R"({"cardId":")" + std::to_string(i) +
                R"(","balance":1234.5678,"cardNumber":"4111111111111111","status":"ACTIVE","decimalPlaces":2})";
    }
    return R"({"code":200,"msg":"ok","data":{"list":[)" + rows + "]}}";
}

void quietApp()
{
    static bool done = [] {
        auto home = std::filesystem::temp_directory_path() / "vorlix-bench";
        ::setenv("VORLIX_HOME", home.c_str(), 1);
        ConsoleLogger::shared().setMinimumLevel(LogLevel::error);
        return true;
    }();
    (void)done;
}

void BM_AppWork(benchmark::State& state)
{
    quietApp();
    const Data body = dataFromString(listAnswer());
    for (auto _ : state) {
        auto built = API::cardDeposit("7", "10.5", 3).build();
        benchmark::DoNotOptimize(built);
        auto answer = Json::parse(body); // the answer's bytes are read as the app reads them
        auto model = APIModel<Card>::from({APIOutcome::Kind::envelope, 200, "ok", {}, *envelopeFromAnswer(std::move(*answer), 200)});
        benchmark::DoNotOptimize(model.asList()->size());
    }
}
BENCHMARK(BM_AppWork);

void BM_BareRequest(benchmark::State& state)
{
    quietApp();
    DevServer server({/*validate*/ false});
    server.start();
    server.handle("GET", "/card/all/list", [](const ReceivedRequest&) { return Answer::envelope(200, "ok", "[]"); });
    HTTPRequest request;
    request.url = server.baseURL() + "/card/all/list";
    for (auto _ : state) {
        bool done = false;
        HTTPClient::shared().send(request, [&](const HTTPResult&) { done = true; });
        RunLoop::main().runUntil([&] { return done; }, 10);
    }
    server.stop();
}
BENCHMARK(BM_BareRequest);

} // namespace

BENCHMARK_MAIN();

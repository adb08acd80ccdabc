// The server peer under load: 8 clients side by side on loopback, each sending a mix of reads
// (the wallet's assets, the card list) and transfers of money to the next client's account, as
// the app sends them (headers, enciphered form bodies, a new stamp per send). Next to it, in the
// same run, the same clients against a route that answers at once: a bare loopback round trip.
// Prints requests per second and the 99th percentile of each, and the peer's conservation check
// after the load. Run by hand: build/test/bin/PeerLoadBench [REQUESTS_PER_CLIENT]
//
// The peer keeps its store in a SQLite file, as vorlix does, so every money request commits to
// disk. The ratio of the two lines is what matters: these machines are shared and noisy.
#include "devserver/DevServer.hpp"
#include "devserver/Sandbox.hpp"
#include "platform/foundation/ConsoleLogger.hpp"
#include "tests/devserver/TestHttp.hpp"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kClients = 8;
using Clock = std::chrono::steady_clock;

struct Figures {
    double perSecond = 0;
    double p99Milliseconds = 0;
    int failed = 0;
};

// Runs `clients` threads, each sending `count` requests made by `request(client, index)`; a
// request fails when it gets no answer or one whose envelope is not a success.
Figures load(int port, int count, const std::function<test_http::Request(int client, int index)>& request)
{
    std::vector<std::vector<double>> latencies(kClients);
    std::atomic<int> failed = 0;
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int client = 0; client < kClients; ++client) {
        threads.emplace_back([&, client] {
            latencies[client].reserve(static_cast<std::size_t>(count));
            for (int index = 0; index < count; ++index) {
                const auto bytes = request(client, index).bytes();
                const auto sent = Clock::now();
                const auto reply = test_http::roundTrip(port, bytes);
                latencies[client].push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
                if (!reply || reply->status != 200 || reply->body.find("\"code\":200") == std::string::npos) {
                    if (failed++ == 0) {
                        std::fprintf(stderr, "first failure: %s\n",
                                     reply ? (std::to_string(reply->status) + " " + reply->body).c_str() : "no answer");
                    }
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> all;
    for (const auto& one : latencies) {
        all.insert(all.end(), one.begin(), one.end());
    }
    std::sort(all.begin(), all.end());
    Figures figures;
    figures.perSecond = static_cast<double>(all.size()) / seconds;
    figures.p99Milliseconds = all.empty() ? 0 : all[std::min(all.size() - 1, all.size() * 99 / 100)];
    figures.failed = failed;
    return figures;
}

void print(const char* name, const Figures& figures)
{
    std::printf("%-34s %9.0f requests/s   p99 %7.2f ms   %d failed\n", name, figures.perSecond, figures.p99Milliseconds,
                figures.failed);
}

std::string email(int client)
{
    return "load" + std::to_string(client) + "@example.com";
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    ConsoleLogger::shared().setMinimumLevel(LogLevel::error);
    const auto database = std::filesystem::temp_directory_path() / ("vorlix-load-" + std::to_string(::getpid()) + ".sqlite");

    DevServer::Options options;
    options.databasePath = database.string();
    DevServer server(options);
    auto& sandbox = server.sandbox();
    std::vector<std::string> tokens;
    std::vector<std::int64_t> accounts;
    for (int client = 0; client < kClients; ++client) {
        sandbox.setAssets(email(client),
                          R"([{"assetId":)" + std::to_string(client + 1) +
                              R"(,"currency":"USD","decimalPlaces":2,"balance":"1000000.00"}])");
        tokens.push_back(sandbox.issueToken(email(client)));
        accounts.push_back(sandbox.accountId(email(client)));
    }
    // The bare round trip: a route of the API answered at once, without the sandbox or its store.
    server.handle("GET", "/front/common/update", [](const ReceivedRequest&) { return Answer::envelope(200, "ok", "{}"); });
    const int port = server.start();
    if (port <= 0) {
        std::fprintf(stderr, "PeerLoadBench: the peer cannot listen\n");
        return 1;
    }

    const Figures bare = load(port, count, [](int, int) {
        test_http::Request request;
        request.target = "/front/common/update";
        return request;
    });
    // Of every four requests, one moves money: each stamp is new, so no send is a repeat.
    std::atomic<long long> stamp = 1700000000000;
    const Figures mixed = load(port, count, [&](int client, int index) {
        test_http::Request request;
        request.headers = test_http::appHeaders(tokens[static_cast<std::size_t>(client)]);
        switch (index % 4) {
        case 0:
            request.target = "/asset/list";
            break;
        case 1:
            request.target = "/card/all/list";
            break;
        case 2:
            request.target = "/asset/list";
            break;
        default: {
            const std::string plain = "fromAssetId=" + std::to_string(client + 1) + "&account=" +
                                      std::to_string(accounts[static_cast<std::size_t>((client + 1) % kClients)]) +
                                      "&fromAmount=0.01";
            request = test_http::formRequest("POST", "/transfers/user", plain, tokens[static_cast<std::size_t>(client)]);
            request.body = test_http::formBody(plain, std::to_string(++stamp));
        }
        }
        return request;
    });
    server.stop();

    std::printf("%d clients, %d requests each\n", kClients, count);
    print("bare loopback round trip", bare);
    print("peer, reads and transfers (1 in 4)", mixed);
    std::printf("peer / bare: %.2f of the rate\n", bare.perSecond > 0 ? mixed.perSecond / bare.perSecond : 0);
    const auto problems = sandbox.conservationProblems();
    std::printf("conservation: %s\n", problems.empty() ? "holds" : problems.front().c_str());
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::filesystem::remove(database.string() + suffix);
    }
    return problems.empty() && mixed.failed == 0 && bare.failed == 0 ? 0 : 1;
}

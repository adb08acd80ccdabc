// The server peer under load: 8 clients side by side on loopback, each sending a mix of reads
// (the wallet's assets, the card list) and transfers of money to the next client's account, as
// the app sends them (headers, enciphered form bodies, a new stamp per send). Next to it, in the
// same run, the same clients against a route that answers at once: a bare loopback round trip.
// Prints requests per second and the 99th percentile of each, the transfers a second over the
// first and over the last 10 seconds of the mixed load (a peer that slows as its store grows
// shows there: the last within 80% of the first is the mark), and the peer's conservation check
// after the load. Run by hand: build/test/bin/PeerLoadBench [SECONDS_OF_MIXED_LOAD] (40 at
// least 20; the bare round trip is 500 requests a client).
//
// The peer keeps its store in a SQLite file, as vorlix does, so every money request commits to
// disk. The ratio of the two lines is what matters: these machines are shared and noisy.
#include "devserver/DevServer.hpp"
#include "devserver/service/Sandbox.hpp"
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
    // The transfers answered in each whole second since the start (the mixed load only).
    std::vector<int> transfersBySecond;
};

// What one client sends: its request number `index`, and whether it is a transfer.
using MakeRequest = std::function<test_http::Request(int client, int index)>;
using IsTransfer = std::function<bool(int index)>;

// Runs kClients threads, each sending requests made by `request(client, index)` until it has
// sent `count` or, with a duration, until that time has passed; a request fails when it gets no
// answer or one whose envelope is not a success.
Figures load(int port, int count, std::chrono::seconds duration, const MakeRequest& request,
             const IsTransfer& isTransfer = [](int) { return false; })
{
    std::vector<std::vector<double>> latencies(kClients);
    std::vector<std::vector<int>> transferSeconds(kClients);
    std::atomic<int> failed = 0;
    const auto start = Clock::now();
    const auto end = start + duration;
    std::vector<std::thread> threads;
    for (int client = 0; client < kClients; ++client) {
        threads.emplace_back([&, client] {
            for (int index = 0; duration.count() > 0 ? Clock::now() < end : index < count; ++index) {
                const auto bytes = request(client, index).bytes();
                const auto sent = Clock::now();
                const auto reply = test_http::roundTrip(port, bytes);
                const auto answered = Clock::now();
                latencies[client].push_back(std::chrono::duration<double, std::milli>(answered - sent).count());
                if (isTransfer(index)) {
                    transferSeconds[client].push_back(
                        static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(answered - start).count()));
                }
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
    Figures figures;
    for (int client = 0; client < kClients; ++client) {
        all.insert(all.end(), latencies[client].begin(), latencies[client].end());
        for (const int second : transferSeconds[client]) {
            if (figures.transfersBySecond.size() <= static_cast<std::size_t>(second)) {
                figures.transfersBySecond.resize(static_cast<std::size_t>(second) + 1);
            }
            ++figures.transfersBySecond[static_cast<std::size_t>(second)];
        }
    }
    std::sort(all.begin(), all.end());
    figures.perSecond = static_cast<double>(all.size()) / seconds;
    figures.p99Milliseconds = all.empty() ? 0 : all[std::min(all.size() - 1, all.size() * 99 / 100)];
    figures.failed = failed;
    return figures;
}

// Transfers a second over the `window` whole seconds from `first` on.
double transfersPerSecond(const Figures& figures, std::size_t first, std::size_t window)
{
    int sum = 0;
    for (std::size_t second = first; second < first + window && second < figures.transfersBySecond.size(); ++second) {
        sum += figures.transfersBySecond[second];
    }
    return static_cast<double>(sum) / static_cast<double>(window);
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
    const int seconds = argc > 1 ? std::max(20, std::atoi(argv[1])) : 40;
    constexpr int kBareCount = 500;
    constexpr std::size_t kWindow = 10;
    ConsoleLogger::shared().setMinimumLevel(LogLevel::error);
    const auto database = std::filesystem::temp_directory_path() / ("vorlix-load-" + std::to_string(::getpid()) + ".sqlite");

    DevServer::Options options;
    options.databasePath = database.string();
    DevServer server(options);
    if (const auto problem = server.storeProblem()) {
        std::fprintf(stderr, "PeerLoadBench: cannot open %s: %s\n", database.c_str(), problem->c_str());
        return 1;
    }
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

    const Figures bare = load(port, kBareCount, std::chrono::seconds(0), [](int, int) {
        test_http::Request request;
        request.target = "/front/common/update";
        return request;
    });
    // Of every four requests, one moves money: each stamp is new, so no send is a repeat, and
    // within the span the peer takes from its clock (a millisecond apart from the peer's now on).
    std::atomic<long long> stamp = sandbox.now();
    const Figures mixed = load(
        port, 0, std::chrono::seconds(seconds),
        [&](int client, int index) {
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
                // Proven as the app's code sheet proves it before each transfer (each client waits
                // for its answer before the next request).
                sandbox.proveSession(tokens[static_cast<std::size_t>(client)]);
                const std::string plain = "fromAssetId=" + std::to_string(client + 1) + "&account=" +
                                          std::to_string(accounts[static_cast<std::size_t>((client + 1) % kClients)]) +
                                          "&fromAmount=0.01";
                request = test_http::formRequest("POST", "/transfers/user", plain, tokens[static_cast<std::size_t>(client)]);
                request.body = test_http::formBody(plain, std::to_string(++stamp));
            }
            }
            return request;
        },
        [](int index) { return index % 4 == 3; });
    server.stop();

    std::printf("%d clients; bare: %d requests each; peer: %d seconds\n", kClients, kBareCount, seconds);
    print("bare loopback round trip", bare);
    print("peer, reads and transfers (1 in 4)", mixed);
    std::printf("peer / bare: %.2f of the rate\n", bare.perSecond > 0 ? mixed.perSecond / bare.perSecond : 0);
    // The last whole window ends at the last whole second (the one under way when the time ran
    // out is cut short).
    const double first = transfersPerSecond(mixed, 0, kWindow);
    const double last = transfersPerSecond(mixed, static_cast<std::size_t>(seconds) - kWindow, kWindow);
    std::printf("transfers/s: first %zu s %.0f, last %zu s %.0f: last / first %.2f (%s)\n", kWindow, first, kWindow, last,
                first > 0 ? last / first : 0, first > 0 && last >= 0.8 * first ? "holds" : "falls below 0.80");
    const auto problems = sandbox.conservationProblems();
    std::printf("conservation: %s\n", problems.empty() ? "holds" : problems.front().c_str());
    for (const char* suffix : {"", "-wal", "-shm", ".key"}) {
        std::filesystem::remove(database.string() + suffix);
    }
    return problems.empty() && mixed.failed == 0 && bare.failed == 0 ? 0 : 1;
}

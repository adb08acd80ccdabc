// Another client's reads and transfers while other clients sign in without end: 0, 12 and 50
// loops, each signing in with the right password (the product's cost, Argon2id over 19 MiB) again
// and again, side by side with one client that lists its assets (BM_Read) or moves money
// (BM_Transfer, proven first as the app's code sheet does, outside the timing). Requests go to
// the sandbox in-process, as the transport hands them over: what is measured is the peer's one
// lock, not the loopback.
//
// Prints each run's median and 99th percentile and, at the end, the bound: with sign-ins running,
// the other client's median within kBoundFactor of its median without them (plus kBoundSlack for
// the machine's noise); the exit status fails when it does not hold. When each sign-in's digest
// was checked under the lock, the median read with 50 loops was 10.7 s and the median transfer
// with 12 loops 24 s. What a sign-in still costs the others is its own rounds under the lock,
// the commit's flush to disk among them: on a machine whose disk is busy, the transfers' tail
// shows it. Run by hand:
// build/test/bin/SignInFairnessBench (--benchmark_filter=… to pick).
#include "devserver/DevServer.hpp"
#include "devserver/service/Sandbox.hpp"
#include "platform/foundation/ConsoleLogger.hpp"
#include "tests/devserver/SandboxCall.hpp"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using devserver::callSandbox;

constexpr double kBoundFactor = 10.0;
constexpr double kBoundSlack = 50.0; // milliseconds
const std::string kSigner = "signer@example.com";
const std::string kSignerPassword = "Sesame-open-42";

std::filesystem::path storeFile()
{
    return std::filesystem::temp_directory_path() / ("vorlix-signin-bench-" + std::to_string(::getpid()) + ".sqlite");
}

// The peer, its store in a file as vorlix keeps it, made once: the reader and its payee with
// money, and the account the loops sign in to.
struct Peer {
    Peer() : sandbox(storeFile().string())
    {
        ConsoleLogger::shared().setMinimumLevel(LogLevel::error);
        sandbox.setAssets("reader@example.com",
                          R"([{"assetId":1,"currency":"USD","decimalPlaces":2,"balance":"1000000.00"}])");
        token = sandbox.issueToken("reader@example.com");
        payee = sandbox.accountId("payee@example.com");
        sandbox.addAccount(kSigner, kSignerPassword);
        stamp = sandbox.now();
    }
    static Peer& shared()
    {
        static Peer peer;
        return peer;
    }
    // A stamp of its own for each request moved once (its repeat would be answered from memory).
    std::string nextStamp() { return std::to_string(++stamp); }

    devserver::Sandbox sandbox;
    std::string token;
    std::int64_t payee = 0;
    std::atomic<long long> stamp = 0;
};

// `count` threads signing in until they are stopped; started() once each has sent its first.
class SignInLoops {
public:
    SignInLoops(Peer& peer, int count)
    {
        for (int loop = 0; loop < count; ++loop) {
            threads_.emplace_back([this, &peer, loop] {
                devserver::From device{"loop-" + std::to_string(loop)};
                while (!stop_) {
                    ++sent_;
                    const auto answer = devserver::callSandboxKeeping(peer.sandbox, device, "PUT", "/user/auth/login", "",
                                                                      {{"email", kSigner}, {"password", kSignerPassword}},
                                                                      peer.nextStamp());
                    (answer.is_object() && answer["code"] == 200 ? signedIn_ : refused_)++;
                }
            });
        }
        while (sent_ < count) {
            std::this_thread::yield();
        }
        start_ = Clock::now();
        signedInAtStart_ = signedIn_;
    }
    ~SignInLoops()
    {
        stop_ = true;
        for (auto& thread : threads_) {
            thread.join();
        }
    }
    double signInsPerSecond() const
    {
        const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
        return seconds > 0 ? (signedIn_ - signedInAtStart_) / seconds : 0;
    }
    int refused() const { return refused_; }

private:
    std::vector<std::thread> threads_;
    std::atomic<bool> stop_ = false;
    std::atomic<int> sent_ = 0, signedIn_ = 0, refused_ = 0;
    int signedInAtStart_ = 0;
    Clock::time_point start_;
};

struct Latency {
    double median = 0, p99 = 0;
};
std::map<std::string, std::map<int, Latency>> figures; // by benchmark, by loops

template <typename Request>
void measure(benchmark::State& state, const char* name, Request request)
{
    Peer& peer = Peer::shared();
    const int loops = static_cast<int>(state.range(0));
    SignInLoops signing(peer, loops);
    std::vector<double> latencies;
    int failed = 0;
    for (auto _ : state) {
        const auto sent = Clock::now();
        failed += request(peer, state) ? 0 : 1;
        latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
    }
    std::sort(latencies.begin(), latencies.end());
    Latency latency{latencies[latencies.size() / 2], latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)]};
    figures[name][loops] = latency;
    state.counters["median_ms"] = latency.median;
    state.counters["p99_ms"] = latency.p99;
    state.counters["sign_ins_per_s"] = signing.signInsPerSecond();
    state.counters["sign_ins_refused"] = signing.refused();
    if (failed > 0) {
        state.SkipWithError("a request of the other client failed");
    }
}

void BM_Read(benchmark::State& state)
{
    measure(state, "BM_Read", [](Peer& peer, benchmark::State&) {
        return callSandbox(peer.sandbox, "GET", "/asset/list", peer.token)["code"] == 200;
    });
}

void BM_Transfer(benchmark::State& state)
{
    measure(state, "BM_Transfer", [](Peer& peer, benchmark::State& running) {
        running.PauseTiming();
        peer.sandbox.proveSession(peer.token);
        running.ResumeTiming();
        return callSandbox(peer.sandbox, "POST", "/transfers/user", peer.token,
                           {{"fromAssetId", "1"}, {"account", std::to_string(peer.payee)}, {"fromAmount", "0.01"}}, {},
                           peer.nextStamp())["code"] == 200;
    });
}

} // namespace

BENCHMARK(BM_Read)->Arg(0)->Arg(12)->Arg(50)->UseRealTime()->MinTime(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Transfer)->Arg(0)->Arg(12)->Arg(50)->UseRealTime()->MinTime(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bool holds = true;
    for (const auto& [name, byLoops] : figures) {
        const auto alone = byLoops.find(0);
        for (const auto& [loops, latency] : byLoops) {
            if (alone == byLoops.end() || loops == 0) {
                continue;
            }
            const double bound = alone->second.median * kBoundFactor + kBoundSlack;
            const bool within = latency.median <= bound;
            holds = holds && within;
            std::printf("%s with %d sign-in loops: median %.2f ms, p99 %.2f ms (alone %.2f ms, %.2f ms): %s %.2f ms\n",
                        name.c_str(), loops, latency.median, latency.p99, alone->second.median, alone->second.p99,
                        within ? "within" : "PAST", bound);
        }
    }
    for (const char* suffix : {"", "-wal", "-shm", ".key"}) {
        std::filesystem::remove(storeFile().string() + suffix);
    }
    return holds ? 0 : 1;
}

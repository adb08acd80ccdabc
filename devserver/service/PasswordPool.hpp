#pragma once
// The workers that do the slow part of passwords (PasswordWork.hpp) outside the sandbox's lock:
// half the machine's cores, at least one and at most kMostWorkers, started at the first work.
//
// Clients take turns by network (NetworkBounds.hpp: its widest, an IPv4 /24, an IPv6 /48, the
// machine's loopback, or the app's own line): a worker that is free takes the oldest work of the
// next network in turn, so a network with many sign-ins waiting gets one turn while every other
// waiting network gets one too. A client that signs in without end waits for its own turns; the
// other clients' requests never wait for its digests at all (they need no worker), and their
// sign-ins wait for one turn of each network at most. At most kMostWaiting works wait or run at
// once (the listener's connections in all); one more is refused, and its request answered
// busy (Sandbox.hpp).
//
// A worker runs kWorkerNiceness below the thread that started it (its nice value, which Linux
// keeps per thread): the digests are throughput, and a round under the sandbox's lock (another
// client's read, a sign-in's own) must not wait off the cores behind them while it holds the lock.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace devserver {

class PasswordPool {
public:
    static constexpr std::size_t kMostWorkers = 4;
    static constexpr std::size_t kMostWaiting = 128;
    static constexpr int kWorkerNiceness = 10;

    PasswordPool() = default;
    ~PasswordPool();
    PasswordPool(const PasswordPool&) = delete;
    PasswordPool& operator=(const PasswordPool&) = delete;

    // Runs `work` on a worker in the turn of the network of `client` (a network address, or a
    // text that is none: its own turn) and returns once it has run; false, and nothing run,
    // when kMostWaiting works are waiting or running already.
    bool run(const std::string& client, const std::function<void()>& work);

    // Called on the worker just before each work (a test's latch, or its look at the lock).
    void setBeforeWorkForTesting(std::function<void()> hook);

private:
    struct Job {
        explicit Job(const std::function<void()>& work) : work(&work) {}
        const std::function<void()>* work;
        bool done = false;
        std::condition_variable finished; // told under the pool's mutex, so the job outlives it
    };
    void serve();

    std::mutex mutex_;
    std::condition_variable ready_; // a job waits, or the pool stops
    std::map<std::string, std::deque<Job*>> waiting_;
    std::deque<std::string> turns_; // the networks with jobs waiting, next first
    std::size_t count_ = 0;         // waiting or running
    bool stopping_ = false;
    std::function<void()> beforeWork_;
    std::vector<std::thread> workers_;
};

} // namespace devserver

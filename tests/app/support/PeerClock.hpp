#pragma once
// The peer's clock for an app test that waits past a limit the peer keeps too (an address gets
// one code a minute): real time plus what the test moved it on. The test's virtual clock does
// not move the peer, which answers on a thread of its own; a test that lets the app wait out
// such a limit moves the peer as far with advance(). Installed while the object lives.
#include "devserver/service/Sandbox.hpp"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

class PeerClock {
public:
    explicit PeerClock(devserver::Sandbox& sandbox) : sandbox_(sandbox)
    {
        sandbox_.setClockForTesting([offset = offset_] {
            using namespace std::chrono;
            return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() + offset->load();
        });
    }
    ~PeerClock() { sandbox_.setClockForTesting(nullptr); }
    PeerClock(const PeerClock&) = delete;
    PeerClock& operator=(const PeerClock&) = delete;

    void advance(double seconds) { *offset_ += static_cast<std::int64_t>(seconds * 1000); }

private:
    devserver::Sandbox& sandbox_;
    std::shared_ptr<std::atomic<std::int64_t>> offset_ = std::make_shared<std::atomic<std::int64_t>>(0);
};

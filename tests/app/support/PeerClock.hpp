#pragma once
// The peer's clock for an app test that sets it apart from the app's: the app's clock (which
// ServerTest's peer keeps) plus what the test moved it on with advance(). The app stamps its
// requests with its own clock, and the peer takes them only within its stamp span
// (devserver/service/RepeatGuard.hpp): a test that moves the peer further than that from the app
// sees the app's requests refused as too old. A test that only waits past a limit the peer
// keeps moves the virtual clock (RunLoop::main().advance), which moves both. Installed while the
// object lives.
#include "devserver/service/Sandbox.hpp"
#include "devserver/service/SandboxState.hpp"

#include <atomic>
#include <cstdint>
#include <memory>

class PeerClock {
public:
    explicit PeerClock(devserver::Sandbox& sandbox) : sandbox_(sandbox)
    {
        sandbox_.setClockForTesting([offset = offset_] { return devserver::appClockMilliseconds() + offset->load(); });
    }
    ~PeerClock() { sandbox_.setClock(devserver::appClockMilliseconds); }
    PeerClock(const PeerClock&) = delete;
    PeerClock& operator=(const PeerClock&) = delete;

    void advance(double seconds) { *offset_ += static_cast<std::int64_t>(seconds * 1000); }

private:
    devserver::Sandbox& sandbox_;
    std::shared_ptr<std::atomic<std::int64_t>> offset_ = std::make_shared<std::atomic<std::int64_t>>(0);
};

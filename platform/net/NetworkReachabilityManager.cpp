/*
 * Reads the network status from the machine's interfaces, or from a status set in their place, and
 * tells a monitor's listener the first reading and later changes. A repeating timer on the main
 * run loop runs recheck(), which compares a fresh reading with the last one reported, and report()
 * queues the listener's call. The overrides are shared by the whole process under one mutex, and
 * each monitor's listening has its own; no path holds both at once, so keep them apart.
 */
#include "platform/net/NetworkReachabilityManager.hpp"

#include "platform/foundation/ProcessState.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/ServiceCalls.hpp"
#include "platform/foundation/Timer.hpp"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <atomic>
#include <optional>
#include <vector>

namespace {

constexpr TimeInterval kRecheckSeconds = 5.0;

struct TestSwitch {
    std::mutex mutex;
    bool absent = false;
    // While set, wins over `fixed`; see currentStatus().
    std::optional<NetworkReachabilityStatus> status;
    std::optional<NetworkReachabilityStatus> fixed; // the product's switch, not a test's
    // Weak, so that the list keeps no monitor alive; sharedManager() drops the expired ones when
    // it adds another.
    std::vector<std::weak_ptr<NetworkReachabilityManager>> managers; // every monitor made
};

TestSwitch& testSwitch()
{
    // Made on first use and never freed, so the reset hook is registered once and the switches
    // stay valid during static destruction.
    static TestSwitch* instance = [] {
        auto* made = new TestSwitch;
        onResetProcessState([] { NetworkReachabilityManager::useSystemForTesting(); });
        return made;
    }();
    return *instance;
}

ProcessGlobal<NetworkReachabilityManager>& sharedManager()
{
    static auto* global = new ProcessGlobal<NetworkReachabilityManager>([] {
        auto manager = make<NetworkReachabilityManager>();
        auto& s = testSwitch();
        std::lock_guard lock(s.mutex);
        std::erase_if(s.managers, [](const auto& weak) { return weak.expired(); });
        s.managers.push_back(manager);
        return manager;
    });
    return *global;
}

// A failed reading is `unknown`, not `notReachable`. Cellular is never answered here: it can come
// only from an override.
NetworkReachabilityStatus systemStatus()
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) {
        return NetworkReachabilityStatus::unknown;
    }
    bool reachable = false;
    for (const ifaddrs* entry = list; entry && !reachable; entry = entry->ifa_next) {
        // An interface without an address is listed with a null one, so this must come before the
        // family is read.
        if (!entry->ifa_addr) {
            continue;
        }
        const int family = entry->ifa_addr->sa_family;
        const unsigned flags = entry->ifa_flags;
        reachable = (family == AF_INET || family == AF_INET6) && (flags & IFF_UP) && (flags & IFF_RUNNING) &&
                    !(flags & IFF_LOOPBACK);
    }
    ::freeifaddrs(list);
    return reachable ? NetworkReachabilityStatus::reachableEthernetOrWiFi : NetworkReachabilityStatus::notReachable;
}

NetworkReachabilityStatus currentStatus()
{
    {
        auto& s = testSwitch();
        std::lock_guard lock(s.mutex);
        if (s.status) {
            return *s.status;
        }
        if (s.fixed) {
            return *s.fixed;
        }
    }
    return systemStatus();
}

} // namespace

// Shared by the monitor and the calls it has queued, so a queued call can outlive both the
// listening and the monitor.
struct NetworkReachabilityManager::Listening {
    std::shared_ptr<DispatchQueue> queue;
    std::function<void(NetworkReachabilityStatus)> listener;
    // Atomic because the queue reads it without the manager's lock.
    std::atomic<bool> active{true};
    NetworkReachabilityStatus lastReported = NetworkReachabilityStatus::unknown; // under the manager's lock
};

std::shared_ptr<NetworkReachabilityManager> NetworkReachabilityManager::shared()
{
    {
        auto& s = testSwitch();
        std::lock_guard lock(s.mutex);
        if (s.absent) {
            return nullptr;
        }
    }
    return sharedManager().shared();
}

NetworkReachabilityManager::~NetworkReachabilityManager()
{
    stopListening();
}

bool NetworkReachabilityManager::startListening(DispatchQueue& queue,
                                                std::function<void(NetworkReachabilityStatus)> listener)
{
    stopListening();
    service_calls::record("NetworkReachabilityManager", "startListening");
    auto listening = std::make_shared<Listening>();
    listening->queue = queue.shared_from_this();
    listening->listener = std::move(listener);
    auto timer = Timer::make(kRecheckSeconds, true, bindWeak(this, &NetworkReachabilityManager::recheck));
    // Read before the lock is taken, since currentStatus() takes the switches' mutex.
    const auto status = currentStatus();
    {
        std::lock_guard lock(mutex_);
        listening_ = listening;
        timer_ = timer;
        // Queued under the lock that installs the listening, so the first status goes ahead of any
        // change a recheck finds.
        report(status);
    }
    RunLoop::main().add(timer, RunLoopMode::common);
    return true;
}

void NetworkReachabilityManager::stopListening()
{
    std::shared_ptr<Timer> timer;
    {
        std::lock_guard lock(mutex_);
        if (listening_) {
            // Calls already queued hold their own reference to the record; dropping ours would not
            // silence them, the flag does.
            listening_->active = false;
            listening_.reset();
            service_calls::record("NetworkReachabilityManager", "stopListening");
        }
        timer = std::move(timer_);
    }
    // The timer was moved out so that it is invalidated with the lock released.
    if (timer) {
        timer->invalidate();
    }
}

// A fresh reading at each call, so it may differ from what the listener was last told.
NetworkReachabilityStatus NetworkReachabilityManager::status() const
{
    return currentStatus();
}

bool NetworkReachabilityManager::isReachable() const
{
    const auto current = status();
    return current == NetworkReachabilityStatus::reachableEthernetOrWiFi ||
           current == NetworkReachabilityStatus::reachableCellular;
}

bool NetworkReachabilityManager::isReachableOnCellular() const
{
    return status() == NetworkReachabilityStatus::reachableCellular;
}

bool NetworkReachabilityManager::isReachableOnEthernetOrWiFi() const
{
    return status() == NetworkReachabilityStatus::reachableEthernetOrWiFi;
}

// Unlike recheck(), reports even a status equal to the last one.
void NetworkReachabilityManager::reportFromTest(NetworkReachabilityStatus status)
{
    std::lock_guard lock(mutex_);
    report(status);
}

void NetworkReachabilityManager::recheck()
{
    const auto status = currentStatus();
    std::lock_guard lock(mutex_);
    if (listening_ && status != listening_->lastReported) {
        report(status);
    }
}

// Called with the lock held.
void NetworkReachabilityManager::report(NetworkReachabilityStatus status)
{
    if (!listening_) {
        return;
    }
    listening_->lastReported = status;
    listening_->queue->async([listening = listening_, status] {
        if (listening->active) {
            listening->listener(status);
        }
    });
}

// Tells no listener: a listening monitor notices at its next recheck.
void NetworkReachabilityManager::setFixedStatus(std::optional<NetworkReachabilityStatus> status)
{
    auto& s = testSwitch();
    std::lock_guard lock(s.mutex);
    s.fixed = status;
}

void NetworkReachabilityManager::setAbsentForTesting(bool absent)
{
    auto& s = testSwitch();
    std::lock_guard lock(s.mutex);
    s.absent = absent;
}

void NetworkReachabilityManager::setStatusForTesting(NetworkReachabilityStatus status)
{
    // Strong references keep the monitors alive once the switches' lock is released, before their
    // own locks are taken.
    std::vector<std::shared_ptr<NetworkReachabilityManager>> managers;
    {
        auto& s = testSwitch();
        std::lock_guard lock(s.mutex);
        s.status = status;
        for (const auto& weak : s.managers) {
            if (auto manager = weak.lock()) {
                managers.push_back(std::move(manager));
            }
        }
    }
    for (const auto& manager : managers) {
        manager->reportFromTest(status);
    }
}

// Keeps the list of monitors, so a later test status still reaches those alive.
void NetworkReachabilityManager::useSystemForTesting()
{
    auto& s = testSwitch();
    std::lock_guard lock(s.mutex);
    s.absent = false;
    s.status.reset();
    s.fixed.reset();
}

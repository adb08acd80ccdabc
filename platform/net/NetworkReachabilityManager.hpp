#pragma once
// The network-status monitor. The real status comes from the machine's interfaces: reachable
// over Ethernet or Wi-Fi when an interface other than loopback is up and running with an
// address, otherwise not reachable. While listening it is checked again every 5 seconds and
// only changes are reported.
//
// A fixed status (setFixedStatus, chosen at start) replaces the machine's reading for good: an
// app whose only server is a peer on this machine is reachable whatever the interfaces say.
// Tests set the status themselves with the ...ForTesting switches (reset by resetProcessState()).
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/Object.hpp"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class Timer;

enum class NetworkReachabilityStatus { unknown, notReachable, reachableEthernetOrWiFi, reachableCellular };

class NetworkReachabilityManager : public NSObject {
public:
    // The process's monitor; nullptr when the platform cannot make one (tests:
    // setAbsentForTesting).
    static std::shared_ptr<NetworkReachabilityManager> shared();

    // From now on every monitor reads `status` instead of the machine's interfaces (nullopt:
    // the machine's reading again). Set it before listening starts.
    static void setFixedStatus(std::optional<NetworkReachabilityStatus> status);

    // Test switches. shared() answers nullptr while absent.
    static void setAbsentForTesting(bool absent);
    // The status is this one from now on; each call reports it to the listeners, on their queues.
    static void setStatusForTesting(NetworkReachabilityStatus status);
    // Back to the machine's own status (and present).
    static void useSystemForTesting();

    NetworkReachabilityManager() = default;
    ~NetworkReachabilityManager() override;

    // Calls `listener` on `queue` with the current status first, then with each change, until
    // stopListening(). Listening again replaces the earlier listener. Never calls it inline.
    bool startListening(DispatchQueue& queue, std::function<void(NetworkReachabilityStatus)> listener);
    // No call reaches the listener after this returns (one already running finishes). May be
    // called from inside the listener.
    void stopListening();

    NetworkReachabilityStatus status() const;
    bool isReachable() const;
    bool isReachableOnCellular() const;
    bool isReachableOnEthernetOrWiFi() const;

private:
    struct Listening;

    // The test switch's path: reports `status` to the listener, if any.
    void reportFromTest(NetworkReachabilityStatus status);

    void recheck();
    void report(NetworkReachabilityStatus status);

    mutable std::mutex mutex_;
    std::shared_ptr<Listening> listening_;
    std::shared_ptr<Timer> timer_;
};

/*
 * Keeps a process-wide list of interfaces that setInterfaces() replaces as a whole. The queries
 * read it under the same mutex and return copies, so their results stay valid after a later
 * change.
 */
#include "platform/foundation/CaptiveNetwork.hpp"

#include "platform/foundation/ProcessState.hpp"

#include <mutex>

namespace {

struct NetworkState {
    std::mutex mutex;
    std::vector<captive_network::Interface> interfaces;
};

// The state is never deleted. Its reset callback calls networkState() again, so it must not run
// before this initialiser returns.
NetworkState& networkState()
{
    static NetworkState* instance = [] {
        auto* s = new NetworkState;
        onResetProcessState([] { captive_network::setInterfaces({}); });
        return s;
    }();
    return *instance;
}

} // namespace

std::vector<std::string> CNCopySupportedInterfaces()
{
    auto& s = networkState();
    std::lock_guard lock(s.mutex);
    std::vector<std::string> names;
    for (const auto& interface : s.interfaces) {
        names.push_back(interface.name);
    }
    return names;
}

std::optional<PlistValue::Dictionary> CNCopyCurrentNetworkInfo(const std::string& interfaceName)
{
    auto& s = networkState();
    std::lock_guard lock(s.mutex);
    for (const auto& interface : s.interfaces) {
        if (interface.name == interfaceName) {
            // The first entry of that name answers, empty if it has no facts.
            return interface.facts;
        }
    }
    return std::nullopt;
}

void captive_network::setInterfaces(std::vector<Interface> interfaces)
{
    auto& s = networkState();
    std::lock_guard lock(s.mutex);
    s.interfaces = std::move(interfaces);
}

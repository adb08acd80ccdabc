#pragma once
// The network interfaces and the facts of the Wi-Fi network each is on, as the platform's
// captive-network queries give them. No interface is on a network unless a test says so.
#include "platform/foundation/PlistValue.hpp"

#include <optional>
#include <string>
#include <vector>

// Names of the interfaces that can report network facts.
std::vector<std::string> CNCopySupportedInterfaces();
// The facts of the network `interfaceName` is on ("SSID", "BSSID", ...), or nothing.
std::optional<PlistValue::Dictionary> CNCopyCurrentNetworkInfo(const std::string& interfaceName);

namespace captive_network {
struct Interface {
    std::string name;
    std::optional<PlistValue::Dictionary> facts;
};
// Tests describe the interfaces (reset by resetProcessState()).
void setInterfaces(std::vector<Interface> interfaces);
} // namespace captive_network

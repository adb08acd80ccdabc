/*
 * Records what the app configures and reports, and sends nothing. The client object has no fields
 * of its own; its methods work on one shared state under that state's mutex. A setter or report
 * changes its field and appends its log line within the same lock, so the log shows the calls in
 * the order they took effect. No call order is enforced: start() is counted even if no key was
 * set.
 */
#include "platform/device/AttributionClient.hpp"

#include "platform/device/internal/StandInState.hpp"
#include "platform/foundation/Date.hpp"

#include <cstdint>
#include <random>
#include <sstream>

namespace {

struct AttributionClientFields {
    static constexpr const char* service = "AttributionClient";
    std::string developerKey;
    std::string appID;
    // Empty until a timeout is set, which keeps "not set" distinct from a timeout of 0.
    std::optional<double> trackingTimeout;
    bool debug = false;
    int starts = 0;
    std::vector<std::string> identifiers;
    std::string attributionID;
    std::vector<std::string> log;
};

using AttributionClientState = StandInState<AttributionClientFields>;

AttributionClientState& attributionClientState()
{
    return AttributionClientState::shared();
}

std::string secondsText(double seconds)
{
    // Default stream formatting drops trailing zeros, so 60.0 becomes "60" and 2.5 stays "2.5",
    // where std::to_string would give "60.000000". It keeps six significant digits.
    std::ostringstream text;
    text << seconds;
    return text.str();
}

// The installation's identifier: the time of first use in milliseconds and 19 random digits.
std::string newAttributionID()
{
    std::random_device device;
    std::mt19937_64 random(device());
    // The first digit is 1 to 9, so the number has no leading zero; the loop adds 18 more digits
    // to make 19.
    std::string digits = std::to_string(1 + random() % 9);
    for (int i = 1; i < 19; ++i) {
        digits += static_cast<char>('0' + random() % 10);
    }
    // Multiplying before the cast keeps the fraction of a second: 1714521600.25 becomes
    // 1714521600250.
    const auto milliseconds = static_cast<std::int64_t>(Date::now().timeIntervalSince1970 * 1000);
    return std::to_string(milliseconds) + "-" + digits;
}

} // namespace

AttributionClient& AttributionClient::shared()
{
    static AttributionClient instance;
    return instance;
}

void AttributionClient::setDeveloperKey(const std::string& key)
{
    auto& s = attributionClientState();
    std::lock_guard lock(s.mutex);
    s.developerKey = key;
    s.append("developerKey " + key);
}

std::string AttributionClient::developerKey() const
{
    auto& s = attributionClientState();
    std::lock_guard lock(s.mutex);
    return s.developerKey;
}

void AttributionClient::setAppID(const std::string& appID)
{
    auto& s = attributionClientState();
    std::lock_guard lock(s.mutex);
    s.appID = appID;
    s.append("appID " + appID);
}

std::string AttributionClient::appID() const
{
    auto& s = attributionClientState();
    std::lock_guard lock(s.mutex);
    return s.appID;
}

void AttributionClient::waitForTrackingAuthorization(double timeoutSeconds)
{
    auto& s = attributionClientState();
    std::lock_guard lock(s.mutex);
    s.trackingTimeout = timeoutSeconds;
    s.append("waitForTrackingAuthorization " + secondsText(timeoutSeconds));
}

std::optional<double> AttributionClient::trackingAuthorizationTimeout() const
{
    auto& s = attributionClientState();
    std::lock_guard lock(s.mutex);
    return s.trackingTimeout;
}

void AttributionClient::setDebug(bool debug)
{
    auto& s = attributionClientState();
    std::lock_guard lock(s.mutex);
    s.debug = debug;
    s.append(debug ? "debug true" : "debug false");
}

bool AttributionClient::isDebug() const
{
    auto& s = attributionClientState();
    std::lock_guard lock(s.mutex);
    return s.debug;
}

void AttributionClient::start()
{
    auto& s = attributionClientState();
    std::lock_guard lock(s.mutex);
    ++s.starts;
    s.append("start");
}

int AttributionClient::startCount() const
{
    auto& s = attributionClientState();
    std::lock_guard lock(s.mutex);
    return s.starts;
}

// The options are accepted but not kept; only the URL reaches the log.
void AttributionClient::handleOpen(const std::string& url, const std::map<std::string, PlistValue>&)
{
    auto& s = attributionClientState();
    std::lock_guard lock(s.mutex);
    s.append("handleOpen " + url);
}

void AttributionClient::continueUserActivity(const std::string& activityType, const std::optional<std::string>& webpageURL)
{
    auto& s = attributionClientState();
    std::lock_guard lock(s.mutex);
    // Without a web page the line ends right after the activity type, with no trailing space.
    s.append("continueUserActivity " + activityType + (webpageURL ? " " + *webpageURL : ""));
}

void AttributionClient::setCustomerUserID(const std::string& identifier)
{
    auto& s = attributionClientState();
    std::lock_guard lock(s.mutex);
    // Setting the same identifier twice leaves two entries, so the history shows each call and not
    // just each change.
    s.identifiers.push_back(identifier);
    s.append("customerUserID " + identifier);
}

std::string AttributionClient::customerUserID() const
{
    auto& s = attributionClientState();
    std::lock_guard lock(s.mutex);
    // The last entry is the current one. The test is needed because back() on an empty vector is
    // undefined.
    return s.identifiers.empty() ? "" : s.identifiers.back();
}

std::vector<std::string> AttributionClient::customerUserIDHistory() const
{
    auto& s = attributionClientState();
    std::lock_guard lock(s.mutex);
    return s.identifiers;
}

std::string AttributionClient::attributionID() const
{
    auto& s = attributionClientState();
    std::lock_guard lock(s.mutex);
    // An empty string marks an identifier not made yet. Testing and filling it under one lock
    // gives two threads that ask at the same time the same identifier.
    if (s.attributionID.empty()) {
        s.attributionID = newAttributionID();
    }
    return s.attributionID;
}

std::vector<std::string> AttributionClient::callLog() const
{
    return attributionClientState().callLog();
}

#pragma once
// The install-attribution client. The outside service does not exist here: the client keeps
// what the app configures and tells it, in order, for tests to read.
//
//     auto& client = AttributionClient::shared();
//     client.setDeveloperKey(key);                 // at launch, in this order
//     client.setAppID(storeAppID);
//     client.waitForTrackingAuthorization(60);
//     client.setDebug(true);
//     client.start();                              // at each activation
//
// Everything is forgotten by resetProcessState().
#include "platform/foundation/PlistValue.hpp"

#include <map>
#include <optional>
#include <string>
#include <vector>

class AttributionClient {
public:
    static AttributionClient& shared();

    // ---- configuration ----
    void setDeveloperKey(const std::string& key);
    std::string developerKey() const;
    // The app's identifier in the app store.
    void setAppID(const std::string& appID);
    std::string appID() const;
    // How long start() may wait for the tracking-permission answer before it reports.
    void waitForTrackingAuthorization(double timeoutSeconds);
    std::optional<double> trackingAuthorizationTimeout() const;
    void setDebug(bool debug);
    bool isDebug() const;

    // ---- reports ----
    // The app became active.
    void start();
    int startCount() const;
    // A URL the app was opened with; options as the platform gives them.
    void handleOpen(const std::string& url, const std::map<std::string, PlistValue>& options = {});
    // A user activity handed to the app (a web link: its type and web page URL).
    void continueUserActivity(const std::string& activityType, const std::optional<std::string>& webpageURL);

    // The identifier of the signed-in customer, set after every sign-in.
    void setCustomerUserID(const std::string& identifier);
    std::string customerUserID() const;
    // Every identifier set so far, oldest first.
    std::vector<std::string> customerUserIDHistory() const;

    // The client's identifier of this installation ("1714521600000-1234567890123456789"): made
    // at first use, the same until the next reset.
    std::string attributionID() const;

    // Every call above that configures or reports, oldest first: "developerKey K", "appID A",
    // "waitForTrackingAuthorization 60", "debug true", "start", "handleOpen U",
    // "continueUserActivity T U", "customerUserID 42".
    std::vector<std::string> callLog() const;

private:
    AttributionClient() = default;
};

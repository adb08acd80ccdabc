#pragma once
// The push-messaging client of the app-platform service. It takes the device token that the
// system gives the app (apnsToken) and reports the registration token that the app uploads to
// its server. No service exists here: a test reports a token with
// reportRegistrationTokenForTesting().
//
//     PushMessagingClient::shared().setDelegate(weakOf(this));     // at launch
//     PushMessagingClient::shared().setApnsToken(deviceToken);     // when the system gives it
//
// The delegate is held weakly. Everything is forgotten by resetProcessState().
#include "platform/foundation/Data.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class PushMessagingClient;

class PushMessagingDelegate {
public:
    virtual ~PushMessagingDelegate() = default;
    // A new registration token, or none (the client lost its token).
    virtual void didReceiveRegistrationToken(PushMessagingClient&, const std::optional<std::string>&) {}
};

class PushMessagingClient {
public:
    static PushMessagingClient& shared();

    std::shared_ptr<PushMessagingDelegate> delegate() const;
    void setDelegate(std::weak_ptr<PushMessagingDelegate> delegate);

    // The device token of the system's push service, as the system gave it.
    std::optional<Data> apnsToken() const;
    void setApnsToken(const Data& token);
    // The registration token last reported.
    std::optional<std::string> fcmToken() const;

    // "delegate", "apnsToken <hex>", "registrationToken <token>" or "registrationToken none".
    std::vector<std::string> callLog() const;

    // Test hook: the service reports a registration token (or none). The delegate hears of it at
    // once, on the calling thread (tests call it on the main thread, as the service would).
    void reportRegistrationTokenForTesting(const std::optional<std::string>& token);

private:
    PushMessagingClient() = default;
};

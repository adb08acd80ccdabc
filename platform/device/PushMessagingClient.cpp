/*
 * Keeps push tokens, a weakly held delegate and a call log in one process-wide state guarded by a
 * mutex. Setters change a value and append to the log under the same lock, so the two stay in
 * step. A reported registration token is stored first and passed to the delegate after the lock is
 * released.
 */
#include "platform/device/PushMessagingClient.hpp"

#include "platform/device/internal/StandInState.hpp"

#include <cstdio>

namespace {

struct PushMessagingClientFields {
    static constexpr const char* service = "PushMessagingClient";
    std::weak_ptr<PushMessagingDelegate> delegate;
    std::optional<Data> apnsToken;
    std::optional<std::string> fcmToken;
    std::vector<std::string> log;
};

using PushMessagingClientState = StandInState<PushMessagingClientFields>;

PushMessagingClientState& pushMessagingClientState()
{
    return PushMessagingClientState::shared();
}

// Two lower-case digits a byte, zero-padded so that byte boundaries survive: the bytes 10 and 255
// give "0aff". An empty token gives an empty text.
std::string hex(const Data& bytes)
{
    std::string text;
    for (auto byte : bytes) {
        // Two digits and the terminating zero that snprintf writes.
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", byte);
        text += pair;
    }
    return text;
}

} // namespace

PushMessagingClient& PushMessagingClient::shared()
{
    static PushMessagingClient instance;
    return instance;
}

// Null when no delegate was set or when the one set has been destroyed; otherwise the result keeps
// it alive for the caller.
std::shared_ptr<PushMessagingDelegate> PushMessagingClient::delegate() const
{
    auto& s = pushMessagingClientState();
    std::lock_guard lock(s.mutex);
    return s.delegate.lock();
}

void PushMessagingClient::setDelegate(std::weak_ptr<PushMessagingDelegate> delegate)
{
    auto& s = pushMessagingClientState();
    std::lock_guard lock(s.mutex);
    s.delegate = std::move(delegate);
    s.append("delegate");
}

std::optional<Data> PushMessagingClient::apnsToken() const
{
    auto& s = pushMessagingClientState();
    std::lock_guard lock(s.mutex);
    return s.apnsToken;
}

void PushMessagingClient::setApnsToken(const Data& token)
{
    auto& s = pushMessagingClientState();
    std::lock_guard lock(s.mutex);
    s.apnsToken = token;
    s.append("apnsToken " + hex(token));
}

std::optional<std::string> PushMessagingClient::fcmToken() const
{
    auto& s = pushMessagingClientState();
    std::lock_guard lock(s.mutex);
    return s.fcmToken;
}

std::vector<std::string> PushMessagingClient::callLog() const
{
    return pushMessagingClientState().callLog();
}

void PushMessagingClient::reportRegistrationTokenForTesting(const std::optional<std::string>& token)
{
    // Declared outside the locked block so that the strong reference outlives the lock: the
    // delegate stays alive during the call and can ask for fcmToken() while the mutex is free.
    std::shared_ptr<PushMessagingDelegate> delegate;
    {
        auto& s = pushMessagingClientState();
        std::lock_guard lock(s.mutex);
        s.fcmToken = token;
        s.append("registrationToken " + token.value_or("none"));
        delegate = s.delegate.lock();
    }
    if (delegate) {
        delegate->didReceiveRegistrationToken(*this, token);
    }
}

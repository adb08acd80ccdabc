#pragma once
// Who asks: the count a request's code tries, code sends and password tries are kept in, for an
// address. A bound that strangers reach never holds the owner, so the owner's requests are
// counted apart from theirs:
// - a request signed in (a live token) to the account of the address, or, for a phone number
//   (which no account is found by), signed in at all: its session ("session:" and the first
//   token of its sign-in, AccountStore.hpp);
// - else a request from a device (the "deviceId" of its "GeneralParam" header, which the app
//   keeps in its keychain) on which the address's account has signed in or signed up before:
//   that device ("device:" and its id);
// - else strangers (""), whose count every other request shares, the owner's on a new device
//   included.
// An address with no account has no known device, so everyone asking for it is a stranger: a
// stranger can hold its sign-up for the wait told, and no account is at stake.
//
// A device is remembered for the account when it signs in or signs up (table known_devices),
// and forgotten with the account.
#include <cstdint>
#include <string>

struct ReceivedRequest;

namespace devserver {

struct SandboxState;

// The holder of the request's counts for `address` (an e-mail address or a phone number).
std::string askerOf(SandboxState& state, const ReceivedRequest& request, const std::string& address);

// The request's device: the "deviceId" of its "GeneralParam" header, "" without one.
std::string deviceOf(const ReceivedRequest& request);

// The request's device is one the account has signed in on (nothing for a request without one).
void rememberDevice(SandboxState& state, std::int64_t account, const ReceivedRequest& request);

} // namespace devserver

#pragma once
// Who asks: the count a request's code tries, code sends and password tries are kept in, for an
// address. A bound that strangers reach never holds the owner, so the owner's requests are
// counted apart from theirs:
// - a request signed in (a live token) to the account of the address: its session ("session:"
//   and the digest of the first token of its sign-in, AccountStore.hpp), and within it the device
//   the account knows that it comes from (" device:" and the secret's digest) when it carries
//   one: whoever holds a copy of the token tries codes apart from the owner's phone;
// - for a phone number (which no account is found by, and which any account may verify), a
//   request signed in at all: its account ("account:" and its number), one holder however many
//   times it signed in;
// - else a request from a device the address's account knows: one that carries a device secret
//   this peer gave it at a successful sign-in or sign-up of that account ("device:" and the
//   secret's digest);
// - else strangers (""), whose count every other request shares, the owner's on a new device
//   included.
// An address with no account has no known device, so everyone asking for it is a stranger: a
// stranger can hold its sign-up for the wait told, and no account is at stake.
//
// A device is known by a secret, never by a name it states: the "deviceId" of "GeneralParam"
// travels in clear in every request and is only a label of the install. At each successful
// sign-in, sign-up, password reset and password change the peer gives the device a new random
// secret of that account's (kDeviceSecretBytes, as hex) in a cookie (kDeviceCookie: HttpOnly,
// SameSite=Strict, host-only, a year's Max-Age, Path=/ so that the app's jar sends it with
// every request to the peer's API host; the same answer takes away the cookies of
// kRetiredDeviceCookiePaths, where earlier builds set it) and keeps only its SHA-256 digest, per
// account (table device_secrets). None the device carried is ever taken on: a secret is one
// account's and one device's. The secret the device carried for the account is replaced then,
// but stays known until the device shows the new one (deviceSeen: with any request, the app's
// first after the sign-in), for kReplacedSecretGraceMilliseconds at most: the answer that
// carried the new secret may be lost on the way, and the owner's phone must not become a
// stranger for it. So a copy of a secret (a backup of the phone's jar) is a stranger's as soon
// as the owner's phone has made a request after its next sign-in (and a few minutes after it at
// most). (A sign-in on a replaced secret, the answer lost or a copy's, gets a secret of its own,
// and the successor stays known: the peer cannot tell the owner's phone from a copy, and never
// makes the phone a stranger for it.) A phone holds one secret, the last account's that signed
// in on it: an account another signed in on since meets it as a new phone. A password reset or
// change is how an owner expels a copy, so it leaves no grace: a reset forgets every secret of
// the account but the one it gives, and a change all but the one it gives the phone that made
// it (whose answer lost makes that phone a stranger until its next sign-in); a sign-out (PUT
// "/user/auth/logout") forgets the secret its device carries and takes the cookie away. An
// account knows at most kDevicesPerAccount devices: the one least lately signed in on is
// forgotten first (a secret is stamped no earlier than the account's newest, so a clock stepped
// back never makes the newest the least lately). A device's secret goes with the account.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Answer;
struct ReceivedRequest;

namespace devserver {

struct SandboxState;

inline constexpr const char* kDeviceCookie = "vorlix_device";
inline constexpr const char* kDeviceCookiePath = "/";
inline constexpr const char* kRetiredDeviceCookiePaths[] = {"/user/auth", "/user/vcode"};
inline constexpr std::size_t kDeviceSecretBytes = 32;
inline constexpr int kDevicesPerAccount = 20;
inline constexpr std::int64_t kReplacedSecretGraceMilliseconds = 5 * 60'000;

// The holder of the request's counts for `address` (an e-mail address or a phone number).
std::string askerOf(SandboxState& state, const ReceivedRequest& request, const std::string& address);

// The digests of the device secrets the request's cookies carry (of the form this peer issues).
std::vector<std::string> carriedDevices(const ReceivedRequest& request);

// Any request: the device shows the secrets it carries, so the ones they replaced are forgotten
// (written only when there are such, so a request that only reads writes nothing).
void deviceSeen(SandboxState& state, const ReceivedRequest& request);

// What a renewal does to the account's other devices.
enum class OtherDevices { kept, forgotten };

// After a successful sign-in, sign-up, password reset or change of `account`: the request's
// device gets a new secret of the account's, the one it carried replaced (known until the device
// shows the new one, or for the grace), and `answer` carries the new one (Set-Cookie). A reset
// and a change forget the account's other devices as well, and the carried secret at once.
// The new secret's digest ("" when nothing was kept).
std::string renewDevice(SandboxState& state, std::int64_t account, const ReceivedRequest& request, Answer& answer,
                 OtherDevices others = OtherDevices::kept);

// At a sign-out: the account forgets the request's device, and `answer` takes its cookie away.
void forgetDevice(SandboxState& state, std::int64_t account, const ReceivedRequest& request, Answer& answer);

} // namespace devserver

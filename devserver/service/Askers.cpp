#include "devserver/service/Askers.hpp"

#include "devserver/http/Answer.hpp"
#include "devserver/http/ReceivedRequest.hpp"
#include "devserver/service/SandboxState.hpp"
#include "devserver/service/SandboxSupport.hpp"
#include "devserver/store/SecretDigests.hpp"
#include "devserver/store/Statement.hpp"
#include "platform/security/Digest.hpp"
#include "platform/security/RandomBytes.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <string_view>
#include <vector>

namespace devserver {

namespace {

constexpr std::int64_t kCookieSeconds = 365LL * 24 * 60 * 60;

// A secret of the form this peer issues: lower-case hex of kDeviceSecretBytes bytes.
bool isSecretForm(std::string_view value)
{
    return value.size() == 2 * kDeviceSecretBytes &&
           std::all_of(value.begin(), value.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Whether the account knows the device of that secret at `now`: its current secret, or one
// replaced within kReplacedSecretGraceMilliseconds whose successor the device has not shown yet.
bool accountKnows(SandboxState& state, std::int64_t account, const std::string& digest)
{
    Statement row(state.store.handle(),
                  "SELECT 1 FROM device_secrets WHERE account = ? AND digest = ? AND "
                  "(replaced_at IS NULL OR replaced_at > ?)",
                  {account, digest, state.now() - kReplacedSecretGraceMilliseconds});
    return row.step() == SQLITE_ROW;
}

// The digests of the secrets the request carries that the account knows.
std::vector<std::string> knownDigests(SandboxState& state, std::int64_t account, const ReceivedRequest& request)
{
    std::vector<std::string> known;
    for (const std::string& digest : carriedDevices(request)) {
        if (accountKnows(state, account, digest)) {
            known.push_back(digest);
        }
    }
    return known;
}

// The account forgets these devices (and the secrets they replaced), in one transaction;
// whether it committed.
bool forget(SandboxState& state, std::int64_t account, const std::vector<std::string>& digests)
{
    Store::Transaction transaction(state.store);
    bool done = transaction.began();
    for (const std::string& digest : digests) {
        done = done && Statement(state.store.handle(),
                                 "DELETE FROM device_secrets WHERE account = ?1 AND (digest = ?2 OR successor = ?2)",
                                 {account, digest})
                           .run();
    }
    return done && transaction.commit();
}

// The devices of these secrets get `successor` in their place; each secret stays known until
// the device shows its successor (deviceSeen), or for the grace (the answer that carries it may
// be lost).
bool replace(SandboxState& state, std::int64_t account, const std::vector<std::string>& digests,
             const std::string& successor)
{
    bool done = true;
    for (const std::string& digest : digests) {
        done = done && Statement(state.store.handle(),
                                 "UPDATE device_secrets SET replaced_at = ?3, successor = ?4 WHERE account = ?1 AND digest = ?2",
                                 {account, digest, state.now(), successor})
                           .run();
    }
    return done;
}

// The cookie line of `path` that gives the device `secret` (a year's life), or takes it away
// ("" and no life).
std::string cookieLine(const std::string& secret, const char* path)
{
    const std::int64_t life = secret.empty() ? 0 : kCookieSeconds;
    return std::string(kDeviceCookie) + "=" + secret + "; Path=" + path + "; Max-Age=" + std::to_string(life) +
           "; HttpOnly; SameSite=Strict";
}

// The cookie lines that give the device `secret` for every route, or take it away (""): the
// retired paths' cookies go first, so the jar keeps the one that comes last.
void setCookies(Answer& answer, const std::string& secret)
{
    for (const char* path : kRetiredDeviceCookiePaths) {
        answer.headers.emplace_back("Set-Cookie", cookieLine("", path));
    }
    answer.headers.emplace_back("Set-Cookie", cookieLine(secret, kDeviceCookiePath));
}

} // namespace

std::vector<std::string> carriedDevices(const ReceivedRequest& request)
{
    std::vector<std::string> digests;
    for (const std::string& value : request.cookies(kDeviceCookie)) {
        if (isSecretForm(value)) {
            digests.push_back(hexString(CC_SHA256(value)));
        }
    }
    return digests;
}

void deviceSeen(SandboxState& state, const ReceivedRequest& request)
{
    // A successor is a digest of a random secret, so it names one account's row alone.
    for (const std::string& digest : carriedDevices(request)) {
        if (Statement(state.store.handle(), "SELECT 1 FROM device_secrets WHERE successor = ?", {digest}).step() ==
            SQLITE_ROW) {
            Statement(state.store.handle(), "DELETE FROM device_secrets WHERE successor = ?", {digest}).run();
        }
    }
}

std::string askerOf(SandboxState& state, const ReceivedRequest& request, const std::string& address)
{
    const auto account = state.accounts.find(address);
    const std::string token = sandbox::bearerToken(request);
    if (const auto signedIn = state.accounts.useToken(token, state.now())) {
        const auto own = state.accounts.find(*signedIn);
        if (own && sandbox::isPhoneDestination(address)) {
            return "account:" + std::to_string(own->id);
        }
        if (account && own && own->id == account->id) {
            // A copy of the token shares the sign-in, not the owner's phone: each device of the
            // sign-in counts its own wrong codes, so a thief's tries never hold the owner's.
            const std::string session = "session:" + state.accounts.chainOf(token).value_or(tokenDigest(token));
            const auto known = knownDigests(state, account->id, request);
            return known.empty() ? session : session + " device:" + known.front();
        }
    }
    if (account) {
        for (const std::string& digest : carriedDevices(request)) {
            if (accountKnows(state, account->id, digest)) {
                return "device:" + digest;
            }
        }
    }
    return "";
}

std::string renewDevice(SandboxState& state, std::int64_t account, const ReceivedRequest& request, Answer& answer,
                        OtherDevices others)
{
    // Never a secret the device carried: one issued to another account would join the two, and
    // a copy of an old one (a backup of the phone's jar) ends here.
    const std::string secret = hexString(secureRandomBytes(kDeviceSecretBytes));
    const std::string digest = hexString(CC_SHA256(secret));
    // The secrets the device carried stay known until it shows the new one (or for the grace):
    // an answer lost on the way leaves the owner's phone known. A reset or a change leaves no
    // grace: it is how an owner expels a copy of the phone's secret.
    const std::vector<std::string> carried =
        others == OtherDevices::kept ? knownDigests(state, account, request) : std::vector<std::string>{};
    Store::Transaction transaction(state.store);
    const bool kept =
        transaction.began() && replace(state, account, carried, digest) &&
        (others == OtherDevices::kept ||
         Statement(state.store.handle(), "DELETE FROM device_secrets WHERE account = ? AND successor IS NOT ?",
                   {account, digest})
             .run()) &&
        Statement(state.store.handle(),
                  "INSERT INTO device_secrets (account, digest, at) VALUES (?1, ?2, "
                  "MAX(?3, COALESCE((SELECT MAX(at) + 1 FROM device_secrets WHERE account = ?1), ?3)))",
                  {account, digest, state.now()})
            .run() &&
        Statement(state.store.handle(),
                  "DELETE FROM device_secrets WHERE account = ?1 AND replaced_at IS NOT NULL AND replaced_at <= ?2",
                  {account, state.now() - kReplacedSecretGraceMilliseconds})
            .run() &&
        Statement(state.store.handle(),
                  "DELETE FROM device_secrets WHERE account = ?1 AND replaced_at IS NULL AND rowid NOT IN "
                  "(SELECT rowid FROM device_secrets WHERE account = ?1 AND replaced_at IS NULL "
                  "ORDER BY at DESC, rowid DESC LIMIT ?2)",
                  {account, std::int64_t{kDevicesPerAccount}})
            .run() &&
        transaction.commit();
    if (!kept) {
        return "";
    }
    setCookies(answer, secret);
    return digest;
}

void forgetDevice(SandboxState& state, std::int64_t account, const ReceivedRequest& request, Answer& answer)
{
    const std::vector<std::string> known = knownDigests(state, account, request);
    if (!known.empty() && forget(state, account, known)) {
        setCookies(answer, "");
    }
}

} // namespace devserver

#include "devserver/service/Askers.hpp"

#include "devserver/http/Answer.hpp"
#include "devserver/http/ReceivedRequest.hpp"
#include "devserver/service/SandboxState.hpp"
#include "devserver/service/SandboxSupport.hpp"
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

// The digests of the device secrets the request's cookies carry (of the form this peer issues only).
std::vector<std::string> carriedDigests(const ReceivedRequest& request)
{
    std::vector<std::string> digests;
    for (const std::string& value : request.cookies(kDeviceCookie)) {
        if (isSecretForm(value)) {
            digests.push_back(hexString(CC_SHA256(value)));
        }
    }
    return digests;
}

bool accountKnows(SandboxState& state, std::int64_t account, const std::string& digest)
{
    Statement row(state.store.handle(), "SELECT 1 FROM device_secrets WHERE account = ? AND digest = ?", {account, digest});
    return row.step() == SQLITE_ROW;
}

// The digests of the secrets the request carries that the account knows.
std::vector<std::string> knownDigests(SandboxState& state, std::int64_t account, const ReceivedRequest& request)
{
    std::vector<std::string> known;
    for (const std::string& digest : carriedDigests(request)) {
        if (accountKnows(state, account, digest)) {
            known.push_back(digest);
        }
    }
    return known;
}

// The account forgets these devices, in one transaction; whether it committed.
bool forget(SandboxState& state, std::int64_t account, const std::vector<std::string>& digests)
{
    Store::Transaction transaction(state.store);
    bool done = transaction.began();
    for (const std::string& digest : digests) {
        done = done && Statement(state.store.handle(), "DELETE FROM device_secrets WHERE account = ? AND digest = ?",
                                 {account, digest})
                           .run();
    }
    return done && transaction.commit();
}

// The cookie lines that give the device `secret` (a year's life), or take it away ("" and no life).
void setCookies(Answer& answer, const std::string& secret)
{
    const std::int64_t life = secret.empty() ? 0 : kCookieSeconds;
    for (const char* path : kDeviceCookiePaths) {
        answer.headers.emplace_back("Set-Cookie", std::string(kDeviceCookie) + "=" + secret + "; Path=" + path +
                                                      "; Max-Age=" + std::to_string(life) + "; HttpOnly; SameSite=Strict");
    }
}

} // namespace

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
            return "session:" + state.accounts.chainOf(token).value_or(token);
        }
    }
    if (account) {
        for (const std::string& digest : carriedDigests(request)) {
            if (accountKnows(state, account->id, digest)) {
                return "device:" + digest;
            }
        }
    }
    return "";
}

void renewDevice(SandboxState& state, std::int64_t account, const ReceivedRequest& request, Answer& answer,
                 OtherDevices others)
{
    // Never a secret the device carried: one issued to another account would join the two, and
    // a copy of an old one (a backup of the phone's jar) ends here.
    const std::string secret = hexString(secureRandomBytes(kDeviceSecretBytes));
    const std::string digest = hexString(CC_SHA256(secret));
    Store::Transaction transaction(state.store);
    const bool kept =
        transaction.began() &&
        (others == OtherDevices::kept
             ? forget(state, account, knownDigests(state, account, request))
             : Statement(state.store.handle(), "DELETE FROM device_secrets WHERE account = ?", {account}).run()) &&
        Statement(state.store.handle(),
                  "INSERT INTO device_secrets (account, digest, at) VALUES (?1, ?2, "
                  "MAX(?3, COALESCE((SELECT MAX(at) + 1 FROM device_secrets WHERE account = ?1), ?3)))",
                  {account, digest, state.now()})
            .run() &&
        Statement(state.store.handle(),
                  "DELETE FROM device_secrets WHERE account = ?1 AND rowid NOT IN "
                  "(SELECT rowid FROM device_secrets WHERE account = ?1 ORDER BY at DESC, rowid DESC LIMIT ?2)",
                  {account, std::int64_t{kDevicesPerAccount}})
            .run() &&
        transaction.commit();
    if (kept) {
        setCookies(answer, secret);
    }
}

void forgetDevice(SandboxState& state, std::int64_t account, const ReceivedRequest& request, Answer& answer)
{
    const std::vector<std::string> known = knownDigests(state, account, request);
    if (!known.empty() && forget(state, account, known)) {
        setCookies(answer, "");
    }
}

} // namespace devserver

/*
 * Answers a request by looking up its method and path in a fixed table and calling the member
 * function named there, with the account's e-mail when the row asks for a token. One mutex guards
 * accounts, tokens, holdings and the version text. The public functions take it, so the behaviours
 * and the helpers accountFor and newToken run with it already held. Accounts and tokens go to
 * store_, while cards and assets sit in holdings_ under the same e-mail.
 */
#include "devserver/Sandbox.hpp"

#include "devserver/SandboxSupport.hpp"
#include "devserver/RegionList.hpp"
#include "platform/security/Digest.hpp"
#include "platform/security/RandomBytes.hpp"

namespace devserver {

using namespace sandbox;

const std::map<std::string, Sandbox::Row>& Sandbox::behaviours()
{
    // Method and path of the endpoint -> its behaviour.
    static const std::map<std::string, Row> table = {
        {"POST /user/auth/register", {&Sandbox::registerAccount, false}},
        {"PUT /user/auth/login", {&Sandbox::login, false}},
        {"PUT /user/auth/password/reset", {&Sandbox::resetPassword, false}},
        {"POST /user/vcode/send", {&Sandbox::sendCode, false}},
        {"PUT /user/vcode/verify", {&Sandbox::verifyCode, false}},
        {"PUT /user/auth/token/refresh", {&Sandbox::refreshToken, true}},
        {"PUT /user/auth/logout", {&Sandbox::logout, true}},
        {"GET /user/info", {&Sandbox::userInfo, true}},
        {"GET /user/info/identity/status", {&Sandbox::identityStatus, true}},
        {"GET /card/all/list", {&Sandbox::cardList, true}},
        {"GET /cardAsset/balance", {&Sandbox::cardBalance, true}},
        {"GET /asset/list", {&Sandbox::assetList, true}},
        {"PUT /asset/setDefaultAsset", {&Sandbox::setDefaultAsset, true}},
        {"GET /currency/allRates", {&Sandbox::currencyAllRates, true}},
        {"GET /front/common/update", {&Sandbox::version, false}},
        {"GET /user/info/identity/region/list", {&Sandbox::regionList, true}},
        {"PUT /user/info/update", {&Sandbox::updateInfo, true}},
        {"PUT /front/common/start", {&Sandbox::start, false}},
        {"PUT /front/common/fcmToken", {&Sandbox::pushToken, false}},
        {"POST /card/updateLockStatus", {&Sandbox::cardLock, true}},
        {"POST /card/updaSuspendStatus", {&Sandbox::cardSuspend, true}},
        {"POST /card/cancelCard", {&Sandbox::cardCancel, true}},
        {"POST /card/deliverySign", {&Sandbox::cardDeliverySign, true}},
    };
    return table;
}

Sandbox::Sandbox(const std::string& databasePath) : store_(databasePath) {}

std::optional<Answer> Sandbox::answer(const ReceivedRequest& request)
{
    // The key is the method, one space and the path, matched exactly: "GET /user/info/" with its
    // last slash finds nothing. An unknown endpoint returns before the lock is taken, which is
    // fine because the table never changes.
    const auto found = behaviours().find(request.method + " " + request.path);
    if (found == behaviours().end()) {
        return std::nullopt;
    }
    // Held until the behaviour has returned. std::mutex is not recursive, so a behaviour must not
    // call a public function that locks, such as issueToken; newToken is there for that.
    std::lock_guard lock(mutex_);
    std::string email;
    if (found->second.needsToken) {
        const auto owner = store_.emailForToken(bearerToken(request));
        if (!owner) {
            return Answer::envelope(kInvalidToken, "token invalid");
        }
        email = *owner;
    }
    // For rows that need no token, email is still "" here.
    return (this->*found->second.behaviour)(request, email);
}

std::string Sandbox::issueToken(const std::string& email)
{
    std::lock_guard lock(mutex_);
    accountFor(email);
    return newToken(email);
}

void Sandbox::addAccount(const std::string& email, const std::string& password)
{
    std::lock_guard lock(mutex_);
    store_.setPassword(email, password);
}

void Sandbox::revokeToken(const std::string& token)
{
    std::lock_guard lock(mutex_);
    store_.removeToken(token);
}

Sandbox::Holdings& Sandbox::accountFor(const std::string& email)
{
    // The store is asked first, so an account exists there before its holdings do. The reference
    // returned stays valid while other accounts are added, since std::map does not move its
    // elements.
    store_.findOrAdd(email);
    return holdings_[email];
}

std::string Sandbox::newToken(const std::string& email)
{
    std::string token = hexString(secureRandomBytes(16));
    store_.addToken(token, email);
    return token;
}

bool Sandbox::setVersion(const std::string& versionJson)
{
    // With false as the last argument a syntax error gives a discarded value instead of an
    // exception, and is_object() refuses that along with arrays and plain values.
    auto version = nlohmann::json::parse(versionJson, nullptr, false);
    if (!version.is_object()) {
        return false;
    }
    std::lock_guard lock(mutex_);
    version_ = dumped(version);
    return true;
}

Answer Sandbox::version(const ReceivedRequest&, const std::string&)
{
    // version_ is already JSON text, so it goes into the envelope as it stands.
    return Answer::envelope(kSuccess, "", version_);
}

Answer Sandbox::regionList(const ReceivedRequest&, const std::string&)
{
    // Built on the first call and reused for the rest of the run.
    static const std::string regions = regionListJson();
    return Answer::envelope(kSuccess, "", regions);
}

// Recorded like every request; nothing more to do.
Answer Sandbox::start(const ReceivedRequest&, const std::string&)
{
    return Answer::envelope(kSuccess);
}

// The push token of the device, recorded like every request.
Answer Sandbox::pushToken(const ReceivedRequest&, const std::string&)
{
    return Answer::envelope(kSuccess);
}

} // namespace devserver

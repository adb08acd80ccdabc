#include "devserver/Sandbox.hpp"

#include "devserver/RegionList.hpp"

#include "platform/security/Digest.hpp"
#include "platform/security/RandomBytes.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

namespace devserver {

namespace {

// Result codes of the server's envelope.
constexpr int kSuccess = 200;
constexpr int kParamError = 401;
constexpr int kInvalidToken = 402;
constexpr int kAccountExist = 601;
constexpr int kAccountNotExist = 602;
constexpr int kIncorrectAccountOrPwd = 603;
constexpr int kVerifyCodeError = 630;

std::string jsonText(const std::string& text)
{
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string bearerToken(const ReceivedRequest& request)
{
    const std::string value = request.header("Authorization").value_or("");
    const std::string prefix = "Bearer ";
    return value.compare(0, prefix.size(), prefix) == 0 ? value.substr(prefix.size()) : std::string();
}

std::string dumped(const nlohmann::json& json)
{
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The data of a sign-in or sign-up answer.
std::string signInData(const std::string& token, std::int64_t userId)
{
    return dumped(nlohmann::json{{"token", token}, {"userId", userId}});
}

// The parsed text when it is a JSON array of objects, else nothing.
std::optional<nlohmann::json> objectArray(const std::string& text)
{
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_array() ||
        !std::all_of(json.begin(), json.end(), [](const nlohmann::json& element) { return element.is_object(); })) {
        return std::nullopt;
    }
    return json;
}

// A member as the app sends it (decimal text), whether the record holds a number or a text.
std::string fieldText(const nlohmann::json& record, const char* key)
{
    const auto found = record.find(key);
    if (found == record.end()) {
        return "";
    }
    return found->is_string() ? found->get<std::string>() : found->dump();
}

} // namespace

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
    const auto found = behaviours().find(request.method + " " + request.path);
    if (found == behaviours().end()) {
        return std::nullopt;
    }
    std::lock_guard lock(mutex_);
    std::string email;
    if (found->second.needsToken) {
        const auto owner = store_.emailForToken(bearerToken(request));
        if (!owner) {
            return Answer::envelope(kInvalidToken, "token invalid");
        }
        email = *owner;
    }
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
    store_.findOrAdd(email);
    return holdings_[email];
}

std::string Sandbox::newToken(const std::string& email)
{
    std::string token = hexString(secureRandomBytes(16));
    store_.addToken(token, email);
    return token;
}

// The account is made with the last code sent to its address.
Answer Sandbox::registerAccount(const ReceivedRequest& request, const std::string&)
{
    const std::string email = request.field("email").value_or("");
    const std::string password = request.field("password").value_or("");
    const std::string code = request.field("verificationCode").value_or("");
    if (email.empty() || password.empty() || code.empty()) {
        return Answer::envelope(kParamError, "email, password and verificationCode are required");
    }
    if (!isLastCode(email, code)) {
        return Answer::envelope(kVerifyCodeError, "verification code error");
    }
    if (store_.find(email)) {
        return Answer::envelope(kAccountExist, "account exists");
    }
    const auto account = store_.findOrAdd(email, password);
    accountFor(email).inviteCode = request.field("inviteCode");
    return Answer::envelope(kSuccess, "", signInData(newToken(email), account.id));
}

Answer Sandbox::login(const ReceivedRequest& request, const std::string&)
{
    const auto email = request.field("email");
    const auto password = request.field("password");
    if (!email || !password) {
        return Answer::envelope(kParamError, "email and password are required");
    }
    const auto account = store_.find(*email);
    if (!account) {
        return Answer::envelope(kAccountNotExist, "account does not exist");
    }
    if (account->password != *password) {
        return Answer::envelope(kIncorrectAccountOrPwd, "incorrect account or password");
    }
    return Answer::envelope(kSuccess, "", signInData(newToken(*email), account->id));
}

// A new password for an existing account, with the last code sent to its address.
Answer Sandbox::resetPassword(const ReceivedRequest& request, const std::string&)
{
    const std::string email = request.field("email").value_or("");
    const std::string password = request.field("password").value_or("");
    if (email.empty() || password.empty()) {
        return Answer::envelope(kParamError, "email and password are required");
    }
    if (!isLastCode(email, request.field("verificationCode").value_or(""))) {
        return Answer::envelope(kVerifyCodeError, "verification code error");
    }
    if (!store_.find(email)) {
        return Answer::envelope(kAccountNotExist, "account does not exist");
    }
    store_.setPassword(email, password);
    return Answer::envelope(kSuccess);
}

Answer Sandbox::sendCode(const ReceivedRequest& request, const std::string&)
{
    const std::string dest = request.field("dest").value_or("");
    if (dest.empty()) {
        return Answer::envelope(kParamError, "dest is required");
    }
    const auto bytes = secureRandomBytes(4);
    std::uint32_t number = 0;
    for (const auto byte : bytes) {
        number = (number << 8) | static_cast<std::uint8_t>(byte);
    }
    std::string code = std::to_string(number % 1000000);
    code.insert(0, 6 - code.size(), '0');
    codes_[dest] = code;
    if (codeObserver_) {
        codeObserver_(dest, code);
    }
    return Answer::envelope(kSuccess);
}

Answer Sandbox::verifyCode(const ReceivedRequest& request, const std::string&)
{
    if (!isLastCode(request.field("dest").value_or(""), request.field("verificationCode").value_or(""))) {
        return Answer::envelope(kVerifyCodeError, "verification code error");
    }
    return Answer::envelope(kSuccess);
}

bool Sandbox::isLastCode(const std::string& address, const std::string& code) const
{
    const auto found = codes_.find(address);
    return found != codes_.end() && !code.empty() && found->second == code;
}

std::string Sandbox::lastCode(const std::string& address)
{
    std::lock_guard lock(mutex_);
    const auto found = codes_.find(address);
    return found == codes_.end() ? std::string() : found->second;
}

void Sandbox::onCodeSent(std::function<void(const std::string&, const std::string&)> observer)
{
    std::lock_guard lock(mutex_);
    codeObserver_ = std::move(observer);
}

// The new token alone, as a text.
Answer Sandbox::refreshToken(const ReceivedRequest& request, const std::string& email)
{
    store_.removeToken(bearerToken(request));
    return Answer::envelope(kSuccess, "", jsonText(newToken(email)));
}

Answer Sandbox::logout(const ReceivedRequest& request, const std::string&)
{
    store_.removeToken(bearerToken(request));
    return Answer::envelope(kSuccess);
}

Answer Sandbox::userInfo(const ReceivedRequest&, const std::string& email)
{
    const nlohmann::json user = {
        {"documentNo", ""},
        {"documentType", ""},
        {"email", email},
        {"id", store_.findOrAdd(email).id},
        {"mobile", ""},
        {"name", ""},
        {"nickname", accountFor(email).nickname.value_or(email.substr(0, email.find('@')))},
        {"profilePhoto", ""},
        {"regionCode", ""},
        {"regionDesc", ""},
    };
    return Answer::envelope(kSuccess, "", user.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

Answer Sandbox::identityStatus(const ReceivedRequest&, const std::string&)
{
    return Answer::envelope(kSuccess, "", R"({"status":"UNSUBMITTED","rejectReason":""})");
}

bool Sandbox::setCards(const std::string& email, const std::string& cardsJson)
{
    auto cards = objectArray(cardsJson);
    if (!cards) {
        return false;
    }
    std::lock_guard lock(mutex_);
    accountFor(email).cards = dumped(*cards);
    return true;
}

bool Sandbox::setAssets(const std::string& email, const std::string& assetsJson)
{
    auto assets = objectArray(assetsJson);
    if (!assets) {
        return false;
    }
    std::lock_guard lock(mutex_);
    accountFor(email).assets = dumped(*assets);
    return true;
}

bool Sandbox::setCurrencyRates(const std::string& ratesJson)
{
    auto rates = objectArray(ratesJson);
    if (!rates) {
        return false;
    }
    std::lock_guard lock(mutex_);
    rates_ = dumped(*rates);
    return true;
}

bool Sandbox::setVersion(const std::string& versionJson)
{
    auto version = nlohmann::json::parse(versionJson, nullptr, false);
    if (!version.is_object()) {
        return false;
    }
    std::lock_guard lock(mutex_);
    version_ = dumped(version);
    return true;
}

bool Sandbox::setCardBalance(const std::string& email, std::int64_t cardAssetId, const std::string& balance)
{
    std::lock_guard lock(mutex_);
    Holdings& account = accountFor(email);
    auto cards = nlohmann::json::parse(account.cards);
    for (auto& card : cards) {
        if (fieldText(card, "cardAssetId") == std::to_string(cardAssetId)) {
            card["balance"] = balance;
            account.cards = dumped(cards);
            return true;
        }
    }
    return false;
}

Answer Sandbox::cardList(const ReceivedRequest&, const std::string& email)
{
    return Answer::envelope(kSuccess, "", accountFor(email).cards);
}

// The balance as a text, as the card list carries it.
Answer Sandbox::cardBalance(const ReceivedRequest& request, const std::string& email)
{
    const std::string cardAssetId = request.queryValue("cardAssetId").value_or("");
    for (const auto& card : nlohmann::json::parse(accountFor(email).cards)) {
        if (fieldText(card, "cardAssetId") == cardAssetId) {
            return Answer::envelope(kSuccess, "", jsonText(fieldText(card, "balance")));
        }
    }
    return Answer::envelope(kParamError, "card not found");
}

Answer Sandbox::assetList(const ReceivedRequest&, const std::string& email)
{
    return Answer::envelope(kSuccess, "", accountFor(email).assets);
}

// The asset becomes the one default asset of the account.
Answer Sandbox::setDefaultAsset(const ReceivedRequest& request, const std::string& email)
{
    const std::string assetId = request.field("assetId").value_or("");
    Holdings& account = accountFor(email);
    auto assets = nlohmann::json::parse(account.assets);
    bool found = false;
    for (const auto& asset : assets) {
        found = found || fieldText(asset, "assetId") == assetId;
    }
    if (assetId.empty() || !found) {
        return Answer::envelope(kParamError, "asset not found");
    }
    for (auto& asset : assets) {
        asset["defaultAsset"] = fieldText(asset, "assetId") == assetId;
    }
    account.assets = dumped(assets);
    return Answer::envelope(kSuccess);
}

Answer Sandbox::currencyAllRates(const ReceivedRequest&, const std::string&)
{
    return Answer::envelope(kSuccess, "", rates_);
}

Answer Sandbox::version(const ReceivedRequest&, const std::string&)
{
    return Answer::envelope(kSuccess, "", version_);
}

Answer Sandbox::regionList(const ReceivedRequest&, const std::string&)
{
    static const std::string regions = regionListJson();
    return Answer::envelope(kSuccess, "", regions);
}

// The deciphered form's nickname, when it carries one, becomes the account's.
Answer Sandbox::updateInfo(const ReceivedRequest& request, const std::string& email)
{
    if (auto nickname = request.field("nickname")) {
        accountFor(email).nickname = *nickname;
    }
    return Answer::envelope(kSuccess);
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

// locked "true": ACTIVE -> LOCKED; anything else: LOCKED -> ACTIVE.
Answer Sandbox::cardLock(const ReceivedRequest& request, const std::string& email)
{
    if (request.field("locked").value_or("") == "true") {
        return moveCard(request, email, {"ACTIVE"}, "LOCKED");
    }
    return moveCard(request, email, {"LOCKED"}, "ACTIVE");
}

// suspended "true": ACTIVE -> SUSPENDED; anything else: SUSPENDED -> ACTIVE.
Answer Sandbox::cardSuspend(const ReceivedRequest& request, const std::string& email)
{
    if (request.field("suspended").value_or("") == "true") {
        return moveCard(request, email, {"ACTIVE"}, "SUSPENDED");
    }
    return moveCard(request, email, {"SUSPENDED"}, "ACTIVE");
}

// Any card not yet cancelled can be cancelled; the reason is kept as "cancelReason".
Answer Sandbox::cardCancel(const ReceivedRequest& request, const std::string& email)
{
    const std::string reason = request.field("reason").value_or("");
    if (reason.empty()) {
        return Answer::envelope(kParamError, "reason is required");
    }
    return moveCard(request, email,
                    {"ACTIVE", "PENDING_ISSUE", "PENDING_DELIVERY", "DELIVERING", "ARRIVED", "PENDING_ACTIVATION",
                     "LOCKED", "SUSPENDED"},
                    "CANCELED", reason);
}

Answer Sandbox::cardDeliverySign(const ReceivedRequest& request, const std::string& email)
{
    return moveCard(request, email, {"ARRIVED"}, "PENDING_ACTIVATION");
}

Answer Sandbox::moveCard(const ReceivedRequest& request, const std::string& email,
                         std::initializer_list<const char*> from, const char* to, const std::optional<std::string>& reason)
{
    const std::string cardId = request.field("cardId").value_or("");
    Holdings& account = accountFor(email);
    auto cards = nlohmann::json::parse(account.cards);
    for (auto& card : cards) {
        if (cardId.empty() || fieldText(card, "cardId") != cardId) {
            continue;
        }
        const std::string status = fieldText(card, "status");
        if (std::none_of(from.begin(), from.end(), [&](const char* allowed) { return status == allowed; })) {
            return Answer::envelope(kParamError, "card status " + status + " does not allow this");
        }
        card["status"] = to;
        if (reason) {
            card["cancelReason"] = *reason;
        }
        account.cards = dumped(cards);
        return Answer::envelope(kSuccess);
    }
    return Answer::envelope(kParamError, "card not found");
}

} // namespace devserver

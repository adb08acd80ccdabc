#include "devserver/Sandbox.hpp"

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

} // namespace

const std::map<std::string, Sandbox::Row>& Sandbox::behaviours()
{
    // Method and path of the endpoint -> its behaviour.
    static const std::map<std::string, Row> table = {
        {"POST /user/auth/register", {&Sandbox::registerAccount, false}},
        {"PUT /user/auth/login", {&Sandbox::login, false}},
        {"PUT /user/auth/token/refresh", {&Sandbox::refreshToken, true}},
        {"PUT /user/auth/logout", {&Sandbox::logout, true}},
        {"GET /user/info", {&Sandbox::userInfo, true}},
        {"GET /user/info/identity/status", {&Sandbox::identityStatus, true}},
    };
    return table;
}

std::optional<Answer> Sandbox::answer(const ReceivedRequest& request)
{
    const auto found = behaviours().find(request.method + " " + request.path);
    if (found == behaviours().end()) {
        return std::nullopt;
    }
    std::lock_guard lock(mutex_);
    std::string email;
    if (found->second.needsToken) {
        const auto token = tokens_.find(bearerToken(request));
        if (token == tokens_.end()) {
            return Answer::envelope(kInvalidToken, "token invalid");
        }
        email = token->second;
    }
    return (this->*found->second.behaviour)(request, email);
}

std::string Sandbox::issueToken(const std::string& email)
{
    std::lock_guard lock(mutex_);
    accountFor(email);
    return newToken(email);
}

void Sandbox::revokeToken(const std::string& token)
{
    std::lock_guard lock(mutex_);
    tokens_.erase(token);
}

Sandbox::Account& Sandbox::accountFor(const std::string& email)
{
    auto [it, created] = accounts_.try_emplace(email);
    if (created) {
        it->second.id = nextId_++;
    }
    return it->second;
}

std::string Sandbox::newToken(const std::string& email)
{
    std::string token = hexString(secureRandomBytes(16));
    tokens_[token] = email;
    return token;
}

// Any six-digit verification code is taken as right.
Answer Sandbox::registerAccount(const ReceivedRequest& request, const std::string&)
{
    const std::string email = request.field("email").value_or("");
    const std::string password = request.field("password").value_or("");
    const std::string code = request.field("verificationCode").value_or("");
    if (email.empty() || password.empty() || code.empty()) {
        return Answer::envelope(kParamError, "email, password and verificationCode are required");
    }
    if (code.size() != 6 || !std::all_of(code.begin(), code.end(), [](unsigned char c) { return std::isdigit(c); })) {
        return Answer::envelope(kVerifyCodeError, "verification code error");
    }
    if (accounts_.count(email)) {
        return Answer::envelope(kAccountExist, "account exists");
    }
    accountFor(email).password = password;
    return Answer::envelope(kSuccess, "", jsonText(newToken(email)));
}

Answer Sandbox::login(const ReceivedRequest& request, const std::string&)
{
    const std::string email = request.field("email").value_or("");
    const auto account = accounts_.find(email);
    if (email.empty() || account == accounts_.end() ||
        account->second.password != request.field("password").value_or("")) {
        return Answer::envelope(kIncorrectAccountOrPwd, "incorrect account or password");
    }
    return Answer::envelope(kSuccess, "", jsonText(newToken(email)));
}

Answer Sandbox::refreshToken(const ReceivedRequest& request, const std::string& email)
{
    tokens_.erase(bearerToken(request));
    return Answer::envelope(kSuccess, "", jsonText(newToken(email)));
}

Answer Sandbox::logout(const ReceivedRequest& request, const std::string&)
{
    tokens_.erase(bearerToken(request));
    return Answer::envelope(kSuccess);
}

Answer Sandbox::userInfo(const ReceivedRequest&, const std::string& email)
{
    const nlohmann::json user = {
        {"documentNo", ""},
        {"documentType", ""},
        {"email", email},
        {"id", accountFor(email).id},
        {"mobile", ""},
        {"name", ""},
        {"nickname", email.substr(0, email.find('@'))},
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

} // namespace devserver

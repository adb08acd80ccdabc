#include "devserver/Sandbox.hpp"

#include "devserver/SandboxSupport.hpp"
#include "platform/security/RandomBytes.hpp"

// Accounts, e-mail codes and tokens.
namespace devserver {

using namespace sandbox;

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
    if (!isEmailAddress(dest)) {
        return Answer::envelope(kParamError, "dest is not an e-mail address");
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

// The deciphered form's nickname, when it carries one, becomes the account's.
Answer Sandbox::updateInfo(const ReceivedRequest& request, const std::string& email)
{
    if (auto nickname = request.field("nickname")) {
        accountFor(email).nickname = *nickname;
    }
    return Answer::envelope(kSuccess);
}

} // namespace devserver

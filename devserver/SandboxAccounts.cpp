/*
 * Serves sign-up, sign-in, password reset, e-mail codes, tokens and the user's record, through
 * handlers that the constructor puts into the behaviour table. The handlers keep nothing of their
 * own: accounts, codes, the clock and the database are reached through the shared SandboxState.
 * sendCode must come first for an address, because registerAccount, resetPassword and verifyCode
 * compare against the code it stored. Those checks leave the code in place, so one code can pass
 * verifyCode and then registerAccount. Signing up, signing in and refreshing all get their token
 * from issueToken.
 */
#include "devserver/SandboxAccounts.hpp"

#include "devserver/SandboxState.hpp"
#include "devserver/SandboxSupport.hpp"
#include "devserver/Statement.hpp"
#include "platform/security/Digest.hpp"
#include "platform/security/RandomBytes.hpp"

#include <sqlite3.h>

namespace devserver {

using namespace sandbox;

SandboxAccounts::SandboxAccounts(SandboxState& state, BehaviourTable& table) : state_(state)
{
    // Wraps a handler that takes only the request into a table row whose second member is false;
    // the rows written out below leave that member at its default. Each lambda keeps a pointer to
    // this object, so it must stay at its address for as long as the table can call it.
    const auto open = [this](Answer (SandboxAccounts::*behaviour)(const ReceivedRequest&)) {
        return BehaviourRow{[this, behaviour](const ReceivedRequest& request, const std::string&) {
                                return (this->*behaviour)(request);
                            },
                            false};
    };
    table.add("POST", "/user/auth/register", open(&SandboxAccounts::registerAccount));
    table.add("PUT", "/user/auth/login", open(&SandboxAccounts::login));
    table.add("PUT", "/user/auth/password/reset", open(&SandboxAccounts::resetPassword));
    table.add("POST", "/user/vcode/send", open(&SandboxAccounts::sendCode));
    table.add("PUT", "/user/vcode/verify", open(&SandboxAccounts::verifyCode));
    table.add("PUT", "/user/auth/token/refresh",
              {[this](const ReceivedRequest& request, const std::string& email) { return refreshToken(request, email); }});
    table.add("PUT", "/user/auth/logout", {[this](const ReceivedRequest& request, const std::string&) { return logout(request); }});
    table.add("GET", "/user/info", {[this](const ReceivedRequest&, const std::string& email) { return userInfo(email); }});
    table.add("PUT", "/user/info/update",
              {[this](const ReceivedRequest& request, const std::string& email) { return updateInfo(request, email); }});
}

std::string SandboxAccounts::issueToken(const std::string& email)
{
    // Called for its effect, with the id dropped: the account has to be there before a token is
    // tied to its e-mail.
    state_.accountId(email);
    std::string token = hexString(secureRandomBytes(16));
    state_.accounts.addToken(token, email);
    return token;
}

// The account is made with the last code sent to its address.
Answer SandboxAccounts::registerAccount(const ReceivedRequest& request)
{
    // A missing field and an empty one are treated alike from here on.
    const std::string email = request.field("email").value_or("");
    const std::string password = request.field("password").value_or("");
    const std::string code = request.field("verificationCode").value_or("");
    if (email.empty() || password.empty() || code.empty()) {
        return Answer::envelope(kParamError, "email, password and verificationCode are required");
    }
    // Checked before the account is looked up, so without the right code the answer is the same
    // whether or not the address has an account.
    if (!isLastCode(email, code)) {
        return Answer::envelope(kVerifyCodeError, "verification code error");
    }
    if (state_.accounts.find(email)) {
        return Answer::envelope(kAccountExist, "account exists");
    }
    const auto account = state_.accounts.findOrAdd(email, password);
    // Runs after findOrAdd because the UPDATE needs an existing row to change. A request without
    // the field leaves the column untouched.
    if (const auto inviteCode = request.field("inviteCode")) {
        Statement(state_.store.handle(), "UPDATE accounts SET invite_code = ? WHERE email = ?", {*inviteCode, email}).run();
    }
    return Answer::envelope(kSuccess, "", signInData(issueToken(email), account.id));
}

Answer SandboxAccounts::login(const ReceivedRequest& request)
{
    const auto email = request.field("email");
    const auto password = request.field("password");
    if (!email || !password) {
        return Answer::envelope(kParamError, "email and password are required");
    }
    const auto account = state_.accounts.find(*email);
    if (!account) {
        return Answer::envelope(kAccountNotExist, "account does not exist");
    }
    if (account->password != *password) {
        return Answer::envelope(kIncorrectAccountOrPwd, "incorrect account or password");
    }
    return Answer::envelope(kSuccess, "", signInData(issueToken(*email), account->id));
}

// A new password for an existing account, with the last code sent to its address.
Answer SandboxAccounts::resetPassword(const ReceivedRequest& request)
{
    const std::string email = request.field("email").value_or("");
    const std::string password = request.field("password").value_or("");
    if (email.empty() || password.empty()) {
        return Answer::envelope(kParamError, "email and password are required");
    }
    // A missing code becomes "", which isLastCode refuses.
    if (!isLastCode(email, request.field("verificationCode").value_or(""))) {
        return Answer::envelope(kVerifyCodeError, "verification code error");
    }
    if (!state_.accounts.find(email)) {
        return Answer::envelope(kAccountNotExist, "account does not exist");
    }
    state_.accounts.setPassword(email, password);
    return Answer::envelope(kSuccess);
}

Answer SandboxAccounts::sendCode(const ReceivedRequest& request)
{
    const std::string dest = request.field("dest").value_or("");
    if (dest.empty()) {
        return Answer::envelope(kParamError, "dest is required");
    }
    if (!isEmailAddress(dest)) {
        return Answer::envelope(kParamError, "dest is not an e-mail address");
    }
    // Joins four random bytes into one 32-bit number, first byte highest, and keeps its last six
    // decimal digits. Bytes 00 0F 42 47 give 1000007, the remainder is 7, and the code is
    // "000007". The cast keeps each byte within 0 to 255, so a signed byte type could not spill
    // ones into the higher bits.
    const auto bytes = secureRandomBytes(4);
    std::uint32_t number = 0;
    for (const auto byte : bytes) {
        number = (number << 8) | static_cast<std::uint8_t>(byte);
    }
    std::string code = std::to_string(number % 1000000);
    // The remainder has at most six digits, so 6 - code.size() cannot go below zero. Without the
    // padding, small numbers would give codes shorter than six digits.
    code.insert(0, 6 - code.size(), '0');
    // Overwrites the address's earlier code, and does so before the observer runs, so the code is
    // already valid when the observer hears of it.
    state_.codes[dest] = code;
    if (state_.codeObserver) {
        state_.codeObserver(dest, code);
    }
    return Answer::envelope(kSuccess);
}

Answer SandboxAccounts::verifyCode(const ReceivedRequest& request)
{
    // A missing dest is looked up as "", and sendCode refuses to store a code under that, so it
    // ends in the same error as a wrong code.
    if (!isLastCode(request.field("dest").value_or(""), request.field("verificationCode").value_or(""))) {
        return Answer::envelope(kVerifyCodeError, "verification code error");
    }
    return Answer::envelope(kSuccess);
}

bool SandboxAccounts::isLastCode(const std::string& address, const std::string& code) const
{
    // Uses find rather than [], which would add an empty entry for each address asked about and
    // cannot be called on a const map. An empty code is refused whatever is stored.
    const auto found = state_.codes.find(address);
    return found != state_.codes.end() && !code.empty() && found->second == code;
}

// The new token alone, as a text. The old one keeps working for a grace period
// (AccountStore.hpp), since the app sends its first requests of a launch with it, side by side
// with the refresh.
Answer SandboxAccounts::refreshToken(const ReceivedRequest& request, const std::string& email)
{
    // The new token exists before the old one is marked as replaced, so the account is not left
    // without a working one in between. The old token is the one this request was signed with.
    const std::string token = issueToken(email);
    state_.accounts.replaceToken(bearerToken(request), token, state_.now());
    return Answer::envelope(kSuccess, "", jsonText(token));
}

Answer SandboxAccounts::logout(const ReceivedRequest& request)
{
    // Ends the token that came with this request, found in the request itself rather than through
    // the account.
    state_.accounts.removeToken(bearerToken(request));
    return Answer::envelope(kSuccess);
}

Answer SandboxAccounts::userInfo(const std::string& email)
{
    Statement account(state_.store.handle(), "SELECT id, nickname FROM accounts WHERE email = ?", {email});
    const bool found = account.step() == SQLITE_ROW;
    const nlohmann::json user = {
        {"documentNo", ""},
        {"documentType", ""},
        {"email", email},
        {"id", found ? account.integer(0) : 0},
        {"mobile", ""},
        {"name", ""},
        {"nickname", found && !account.isNull(1) ? account.text(1) : email.substr(0, email.find('@'))},
        {"profilePhoto", ""},
        {"regionCode", ""},
        {"regionDesc", ""},
    };
    return Answer::envelope(kSuccess, "", dumped(user));
}

// The deciphered form's nickname, when it carries one, becomes the account's.
Answer SandboxAccounts::updateInfo(const ReceivedRequest& request, const std::string& email)
{
    // A form without the field changes nothing and still succeeds, while an empty nickname is
    // stored as "". The value is bound to a placeholder, so quotes in it are plain text to SQLite.
    if (auto nickname = request.field("nickname")) {
        Statement(state_.store.handle(), "UPDATE accounts SET nickname = ? WHERE email = ?", {*nickname, email}).run();
    }
    return Answer::envelope(kSuccess);
}

} // namespace devserver

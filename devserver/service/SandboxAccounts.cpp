#include "devserver/service/SandboxAccounts.hpp"

#include "devserver/service/AccountDeletion.hpp"
#include "devserver/service/Askers.hpp"
#include "devserver/service/CodeChecks.hpp"
#include "devserver/service/FieldBounds.hpp"
#include "devserver/service/NetworkBounds.hpp"
#include "devserver/service/OperationProofs.hpp"
#include "devserver/service/PasswordChecks.hpp"
#include "devserver/service/RegionList.hpp"
#include "devserver/service/SandboxCardPhone.hpp"
#include "devserver/service/SandboxCommon.hpp"
#include "devserver/service/SandboxState.hpp"
#include "devserver/service/SandboxSupport.hpp"
#include "devserver/service/SandboxWallet.hpp"
#include "devserver/store/AddressKey.hpp"
#include "devserver/store/Statement.hpp"
#include "platform/security/Digest.hpp"
#include "platform/security/RandomBytes.hpp"

#include <sqlite3.h>

#include <algorithm>

namespace devserver {

using namespace sandbox;

namespace {
const std::string kEmailCodeType = "EMAIL";
const std::string kPhone = "PHONE";
// The attempts' kind of an account made, counted per network (NetworkBounds.hpp).
const std::string kSignUpFromNetwork = "network-sign-up";
constexpr const char* kWithdrawBeforeDeletion =
    "Your account still holds money: withdraw it from your cards and wallet before deleting the account";
} // namespace

SandboxAccounts::SandboxAccounts(SandboxState& state, BehaviourTable& table) : state_(state)
{
    const auto open = [this](Answer (SandboxAccounts::*behaviour)(const ReceivedRequest&)) {
        return BehaviourRow{[this, behaviour](const ReceivedRequest& request, const std::string&) {
                                return (this->*behaviour)(request);
                            },
                            false};
    };
    // What a code or a password allows once is answered once: the same bytes again get the first
    // answer (a sign-in's bytes caught on the wire mint no second session or device secret), told
    // by the fields each reads, the address in any case as the account is found.
    const auto openOnce = [&open](Answer (SandboxAccounts::*behaviour)(const ReceivedRequest&),
                                  std::vector<ReadField> reads) {
        BehaviourRow row = open(behaviour);
        row.once = true;
        row.reads = std::move(reads);
        return row;
    };
    const ReadField email{"email", ReadField::As::address}, password{"password"}, code{"verificationCode"};
    table.add("POST", "/user/auth/register",
              openOnce(&SandboxAccounts::registerAccount, {email, password, code, {"inviteCode"}}));
    table.add("PUT", "/user/auth/login", openOnce(&SandboxAccounts::login, {email, password}));
    table.add("PUT", "/user/auth/password/reset", openOnce(&SandboxAccounts::resetPassword, {email, password, code}));
    table.add("POST", "/user/vcode/send", open(&SandboxAccounts::sendCode));
    table.add("PUT", "/user/vcode/verify", open(&SandboxAccounts::verifyCode));
    table.add("POST", "/user/vcode/sendToCurrentUser", {[this](const ReceivedRequest& request, const std::string& email) {
                  return sendCodeToCurrent(request, email);
              }});
    // It reads its token itself: a replaced one shown again is told, not merely refused.
    table.add("PUT", "/user/auth/token/refresh", open(&SandboxAccounts::refreshToken));
    table.add("PUT", "/user/auth/destruction",
              {.behaviour = [this](const ReceivedRequest& request,
                                   const std::string& email) { return destruction(request, email); },
               .once = true,
               .reads = {code}});
    table.add("PUT", "/user/auth/logout",
              {[this](const ReceivedRequest& request, const std::string& email) { return logout(request, email); }});
    table.add("GET", "/user/info", {[this](const ReceivedRequest& request, const std::string& email) {
                  return userInfo(email, requestLanguage(request));
              }});
    // No account of this service is an agent: the agent's record has no keys.
    table.add("GET", "/user/info/agentDetail",
              {[](const ReceivedRequest&, const std::string&) { return Answer::envelope(kSuccess, "", "{}"); }});
    table.add("PUT", "/user/info/update",
              {[this](const ReceivedRequest& request, const std::string& email) { return updateInfo(request, email); }});
}

// The token names the account by its address as stored, however `email` is cased.
std::string SandboxAccounts::issueToken(const std::string& email)
{
    const std::string stored = state_.accounts.findOrAdd(email).email;
    std::string token = hexString(secureRandomBytes(16));
    state_.accounts.addToken(token, stored.empty() ? email : stored, state_.now());
    return token;
}

// The account is made with the last code sent to its address, unless one has the address in
// any case.
Answer SandboxAccounts::registerAccount(const ReceivedRequest& request)
{
    const std::string email = request.field("email").value_or("");
    const std::string password = request.field("password").value_or("");
    const std::string code = request.field("verificationCode").value_or("");
    if (email.empty() || password.empty() || code.empty()) {
        return Answer::envelope(kParamError, "Email, password and verificationCode are required");
    }
    if (auto refusal = passwordRuleRefusal(password)) {
        return *refusal;
    }
    if (auto refusal = inviteCodeRefusal(request.field("inviteCode").value_or(""))) {
        return *refusal;
    }
    // Before the code is checked, so that a refused sign-up leaves the code to the next.
    if (const auto held = networkWait(state_.attempts, kSignUpFromNetwork, request.remoteAddress, signUpsPerDay,
                                      state_.now())) {
        return waitAnswer(kParamError,
                          held->scope == Network::Scope::address ? "Too many accounts made from this network address"
                                                                 : "Too many accounts made from this network",
                          held->wait);
    }
    if (auto refusal = emailCodeRefusal(request, email, code)) {
        return *refusal;
    }
    if (state_.accounts.find(email)) {
        return Answer::envelope(kAccountExist, "Account exists");
    }
    const auto digest = newPasswordDigest(state_, password);
    if (!digest) {
        return passwordWorkAnswer();
    }
    recordFromNetworks(state_.attempts, kSignUpFromNetwork, request.remoteAddress, state_.now());
    const auto account = state_.accounts.findOrAdd(email);
    state_.accounts.setPasswordDigest(email, *digest);
    if (const auto inviteCode = request.field("inviteCode")) {
        Statement(state_.store.handle(), "UPDATE accounts SET invite_code = ? WHERE id = ?", {*inviteCode, account.id}).run();
    }
    Statement(state_.store.handle(), "UPDATE accounts SET registered_at = ? WHERE id = ?", {state_.now(), account.id}).run();
    openWallet(state_, email);
    spendCode(state_, request, email, kEmailCodeType);
    return signedIn(request, account.id, email);
}

Answer SandboxAccounts::login(const ReceivedRequest& request)
{
    const auto email = request.field("email");
    const auto password = request.field("password");
    if (!email || !password) {
        return Answer::envelope(kParamError, "Email and password are required");
    }
    const auto account = state_.accounts.find(*email);
    if (!account) {
        return unknownAccountAnswer(state_, request, Answer::envelope(kAccountNotExist, "Account does not exist"));
    }
    // Bounded before it is compared (PasswordChecks.hpp).
    if (auto refusal = passwordRefusal(state_, request, account->email, account->password, *password,
                                       Answer::envelope(kIncorrectAccountOrPwd, "Incorrect account or password"))) {
        return *refusal;
    }
    return signedIn(request, account->id, account->email);
}

// A new sign-in of the account: its token, and the device it was made on gets a new secret,
// which names the sign-in's device (only that device refreshes its tokens).
Answer SandboxAccounts::signedIn(const ReceivedRequest& request, std::int64_t account, const std::string& email)
{
    const std::string token = issueToken(email);
    Answer answer = Answer::envelope(kSuccess, "", signInData(token, account));
    if (const std::string device = renewDevice(state_, account, request, answer); !device.empty()) {
        state_.accounts.setSignInDevice(token, device);
    }
    return answer;
}

// A new password for an existing account, with the last code sent to its address.
Answer SandboxAccounts::resetPassword(const ReceivedRequest& request)
{
    const std::string email = request.field("email").value_or("");
    const std::string password = request.field("password").value_or("");
    if (email.empty() || password.empty()) {
        return Answer::envelope(kParamError, "Email and password are required");
    }
    if (auto refusal = passwordRuleRefusal(password)) {
        return *refusal;
    }
    if (auto refusal = emailCodeRefusal(request, email, request.field("verificationCode").value_or(""))) {
        return *refusal;
    }
    const auto account = state_.accounts.find(email);
    if (!account) {
        return Answer::envelope(kAccountNotExist, "Account does not exist");
    }
    const auto digest = newPasswordDigest(state_, password);
    if (!digest) {
        return passwordWorkAnswer();
    }
    // Whose the code was is told before the device's secret changes. The device that reset the
    // password is through with its wrong passwords, and the only device the account knows now:
    // a copy of an old secret, or another phone's, is a stranger's from here on. A password is
    // reset because a phone or the password was lost: every sign-in ends, whoever made it.
    const std::string asker = askerOf(state_, request, account->email);
    state_.accounts.setPasswordDigest(account->email, *digest);
    state_.accounts.endSignIns(account->email);
    spendCode(state_, request, email, kEmailCodeType);
    endWrongPasswords(state_, account->email, asker);
    Answer answer = Answer::envelope(kSuccess);
    renewDevice(state_, account->id, request, answer, OtherDevices::forgotten);
    return answer;
}

Answer SandboxAccounts::sendCode(const ReceivedRequest& request)
{
    const std::string dest = request.field("dest").value_or("");
    if (dest.empty()) {
        return Answer::envelope(kParamError, "Dest is required");
    }
    if (!isEmailAddress(dest) && !isPhoneDestination(dest)) {
        return Answer::envelope(kParamError, "Dest is neither an e-mail address nor a phone number");
    }
    const std::string type = request.field("type").value_or(kEmailCodeType);
    if (auto refusal = channelRefusal(dest, type)) {
        return *refusal;
    }
    // A message to a number that cannot be one would be paid for and reach no one.
    if (type == kPhone && !isValidPhoneNumber(dest)) {
        return Answer::envelope(kParamError, "This is not a valid phone number: check the region and the number");
    }
    // Only a mobile gets a text message: a fixed line, freephone or premium-rate number would be
    // paid for and reach no one (or someone paid for each message).
    if (type == kPhone && !receivesSms(dest)) {
        return Answer::envelope(kParamError, "This number cannot receive SMS codes: give a mobile number");
    }
    return issueCode(request, dest, type);
}

// Only the e-mail channel reaches the signed-in user: the peer keeps no phone numbers.
Answer SandboxAccounts::sendCodeToCurrent(const ReceivedRequest& request, const std::string& email)
{
    if (request.field("type").value_or("") != kEmailCodeType) {
        return Answer::envelope(kParamError, "Type must be EMAIL");
    }
    return issueCode(request, email, kEmailCodeType);
}

// A verified code stays the last one, unspent: the sign-up and the password reset check it again. A phone
// number verified with a signed-in account's token is that account's for a while
// (SandboxCardPhone.hpp), and the account's own e-mail code verified so proves the sign-in for
// one sensitive operation (OperationProofs.hpp); the route itself needs no token.
Answer SandboxAccounts::verifyCode(const ReceivedRequest& request)
{
    const std::string dest = request.field("dest").value_or("");
    const std::string type = request.field("type").value_or("");
    if (auto refusal = channelRefusal(dest, type)) {
        return *refusal;
    }
    if (auto refusal = codeRefusal(state_, request, dest, type, request.field("verificationCode").value_or(""))) {
        return *refusal;
    }
    if (type == kPhone) {
        if (const auto email = state_.accounts.useToken(bearerToken(request), state_.now())) {
            recordVerifiedPhone(state_, state_.accountId(*email), dest);
        }
    } else {
        recordProof(state_, request, dest);
    }
    return Answer::envelope(kSuccess);
}

Answer SandboxAccounts::issueCode(const ReceivedRequest& request, const std::string& dest, const std::string& type)
{
    if (auto refusal = resendRefusal(state_, request, dest)) {
        return *refusal;
    }
    const auto bytes = secureRandomBytes(4);
    std::uint32_t number = 0;
    for (const auto byte : bytes) {
        number = (number << 8) | static_cast<std::uint8_t>(byte);
    }
    std::string code = std::to_string(number % 1000000);
    code.insert(0, 6 - code.size(), '0');
    codeSent(state_, request, dest, type, code);
    if (state_.codeObserver) {
        state_.codeObserver(dest, code);
    }
    return Answer::envelope(kSuccess);
}

std::optional<Answer> SandboxAccounts::emailCodeRefusal(const ReceivedRequest& request, const std::string& address,
                                                        const std::string& code)
{
    return codeRefusal(state_, request, address, kEmailCodeType, code);
}

// The new token alone, as a text. The old one keeps working for a grace period
// (AccountStore.hpp), since the app sends its first requests of a launch with it, side by side
// with the refresh; but only the newest token of a sign-in refreshes, and only on the device the
// sign-in was made on (when it was made on one the peer gave a secret). The device is judged
// first: a refresh from another device (no device secret, or another's) is refused as such and
// ends nothing, so a copy of the token alone cannot end its owner's sign-in. A refresh whose
// answer was lost on the way is asked again with the old token by the same device (the device
// secret it carries, Askers.hpp): within its grace that gets the successor already made, so the
// app stays signed in and the chain keeps one newest token. Any other refresh with a replaced
// token from the sign-in's own device is a copy's (a copy of the phone's secret too): the owner's
// and a thief's chain are one, and the peer cannot tell which of them holds the newest token, so
// the whole chain ends and the owner signs in again (a thief cannot).
Answer SandboxAccounts::refreshToken(const ReceivedRequest& request)
{
    const std::string old = bearerToken(request);
    if (!state_.accounts.emailForToken(old)) {
        return Answer::envelope(kInvalidToken, "Token invalid");
    }
    const std::vector<std::string> devices = carriedDevices(request);
    const auto device = state_.accounts.signInDevice(old);
    if (device && std::find(devices.begin(), devices.end(), *device) == devices.end()) {
        return Answer::envelope(kInvalidToken, "Only the device that signed in refreshes its token");
    }
    if (const auto successor = state_.accounts.successorInGrace(old, state_.now(), devices)) {
        return Answer::envelope(kSuccess, "", jsonText(*successor));
    }
    if (state_.accounts.isReplaced(old)) {
        state_.accounts.removeToken(old);
        return Answer::envelope(kInvalidToken, "This token was refreshed before: the sign-in has ended, sign in again");
    }
    const std::string token = hexString(secureRandomBytes(16));
    if (!state_.accounts.replaceToken(old, token, state_.now(), devices.empty() ? std::string() : devices.front())) {
        return Answer::envelope(kInvalidToken, "This token was already refreshed; only the newest one refreshes");
    }
    return Answer::envelope(kSuccess, "", jsonText(token));
}

// With the last e-mail code of the signed-in account: the account and all the peer keeps for it
// go, its tokens included, so a repeated request meets a dead token.
Answer SandboxAccounts::destruction(const ReceivedRequest& request, const std::string& email)
{
    if (auto refusal = emailCodeRefusal(request, email, request.field("verificationCode").value_or(""))) {
        return *refusal;
    }
    const auto account = state_.accounts.find(email);
    if (account && holdsMoney(state_.store, account->id)) {
        return Answer::envelope(kParamError, kWithdrawBeforeDeletion);
    }
    const auto pictures = account ? uploadedPictures(state_.store, account->id) : std::vector<std::string>{};
    if (!account || !deleteAccount(state_.store, account->id, account->email)) {
        return Answer::envelope(kAccountNotExist, "Account does not exist");
    }
    for (const auto& path : pictures) {
        if (state_.removePicture) state_.removePicture(path);
    }
    return Answer::envelope(kSuccess);
}

// The sign-in's tokens end, and its device is no longer one the account knows.
Answer SandboxAccounts::logout(const ReceivedRequest& request, const std::string& email)
{
    state_.accounts.removeToken(bearerToken(request));
    Answer answer = Answer::envelope(kSuccess);
    if (const auto account = state_.accounts.find(email)) {
        forgetDevice(state_, account->id, request, answer);
    }
    return answer;
}

void SandboxAccounts::setNickname(const std::string& email, const std::string& nickname)
{
    setUserField(email, "nickname", nickname);
}

void SandboxAccounts::setMobile(const std::string& email, const std::string& mobile)
{
    setUserField(email, "mobile", mobile);
}

// A picture of this peer is kept as its path, so that it outlives a change of port.
void SandboxAccounts::setProfilePhoto(const std::string& email, const std::string& photo)
{
    const bool ours = !state_.pictureBase.empty() && photo.starts_with(state_.pictureBase + "/files/");
    setUserField(email, "profile_photo", ours ? photo.substr(state_.pictureBase.size()) : photo);
}

void SandboxAccounts::setUserField(const std::string& email, const std::string& column, const std::string& value)
{
    Statement(state_.store.handle(), "UPDATE accounts SET " + column + " = ? WHERE id = ?", {value, state_.accountId(email)})
        .run();
}

void SandboxAccounts::setRegion(const std::string& email, const std::string& regionCode)
{
    setUserField(email, "region_code", regionCode);
}

Answer SandboxAccounts::userInfo(const std::string& email, Language language)
{
    return Answer::envelope(kSuccess, "", userRecord(state_, email, language));
}

std::string userRecord(SandboxState& state, const std::string& email, Language language)
{
    const auto stored = state.accounts.find(email);
    Statement account(state.store.handle(),
                      "SELECT id, nickname, region_code, mobile, profile_photo FROM accounts WHERE id = ?",
                      {stored ? stored->id : std::int64_t{0}});
    const bool found = account.step() == SQLITE_ROW;
    const auto text = [&](int column) { return found && !account.isNull(column) ? account.text(column) : ""; };
    const std::string region = text(2);
    const std::string address = stored ? stored->email : email;
    nlohmann::json user = {
        {"documentNo", ""},
        {"documentType", ""},
        {"email", address},
        {"id", found ? account.integer(0) : 0},
        {"mobile", text(3)},
        {"name", ""},
        {"nickname", nicknameOf(address, found && !account.isNull(1) ? std::optional(account.text(1)) : std::nullopt)},
        {"profilePhoto", text(4)},
        {"regionCode", region},
        {"regionDesc", regionDesc(region, language)},
    };
    state.addPictureAddresses(user["profilePhoto"]);
    return dumped(user);
}

// Only the keys the form carries change; a form without any is valid and changes nothing.
Answer SandboxAccounts::updateInfo(const ReceivedRequest& request, const std::string& email)
{
    const auto photo = request.field("profilePhoto");
    if (photo && namesAnotherUpload(state_, *photo, state_.accountId(email))) {
        return Answer::envelope(kParamError, "ProfilePhoto is no upload of this account");
    }
    if (auto nickname = request.field("nickname")) {
        if (auto refusal = nicknameRefusal(*nickname)) return *refusal;
    }
    if (auto refusal = localeRefusal(request.field("locale").value_or(""))) {
        return *refusal;
    }
    if (auto nickname = request.field("nickname")) {
        setNickname(email, *nickname);
    }
    if (photo) {
        setProfilePhoto(email, *photo);
    }
    if (auto locale = request.field("locale")) {
        setUserField(email, "locale", *locale);
    }
    return Answer::envelope(kSuccess);
}

} // namespace devserver

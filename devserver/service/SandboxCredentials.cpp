#include "devserver/service/SandboxCredentials.hpp"

#include "devserver/service/Askers.hpp"
#include "devserver/service/CodeChecks.hpp"
#include "devserver/service/PasswordChecks.hpp"
#include "devserver/service/SandboxState.hpp"
#include "devserver/service/SandboxSupport.hpp"
#include "devserver/store/AddressKey.hpp"

namespace devserver {

using namespace sandbox;

namespace {

const std::string kEmailChannel = "EMAIL";

} // namespace

SandboxCredentials::SandboxCredentials(SandboxState& state, BehaviourTable& table) : state_(state)
{
    // Both are answered once: sent again, the old password or the spent codes would refuse what
    // was done.
    table.add("PUT", "/user/auth/password/modify",
              {.behaviour = [this](const ReceivedRequest& request,
                                   const std::string& email) { return modifyPassword(request, email); },
               .once = true,
               .reads = {{"oldPassword"}, {"newPassword"}}});
    table.add("PUT", "/user/info/update/email",
              {.behaviour = [this](const ReceivedRequest& request,
                                   const std::string& email) { return updateEmail(request, email); },
               .once = true,
               .reads = {{"email", ReadField::As::address}, {"oldCode"}, {"newCode"}}});
}

Answer SandboxCredentials::modifyPassword(const ReceivedRequest& request, const std::string& email)
{
    const std::string oldPassword = request.field("oldPassword").value_or("");
    const std::string newPassword = request.field("newPassword").value_or("");
    if (oldPassword.empty() || newPassword.empty()) {
        return Answer::envelope(kParamError, "OldPassword and newPassword are required");
    }
    if (auto refusal = passwordRuleRefusal(newPassword)) {
        return *refusal;
    }
    const auto account = state_.accounts.find(email);
    if (!account) {
        return Answer::envelope(kIncorrectAccountOrPwd, "Incorrect password");
    }
    if (auto refusal = passwordRefusal(state_, request, account->email, account->password, oldPassword,
                                       Answer::envelope(kIncorrectAccountOrPwd, "Incorrect password"))) {
        return *refusal;
    }
    const auto digest = newPasswordDigest(state_, newPassword);
    if (!digest) {
        return passwordWorkAnswer();
    }
    state_.accounts.setPasswordDigest(account->email, *digest);
    // Whoever knew the old password may have signed in elsewhere: only this sign-in goes on, and
    // only this device stays known, with a new secret (a copy of its jar is a stranger's now).
    state_.accounts.endSignIns(account->email, bearerToken(request));
    Answer answer = Answer::envelope(kSuccess);
    const std::string device = renewDevice(state_, account->id, request, answer, OtherDevices::forgotten);
    // The sign-in made on this device goes on with its new secret.
    if (!device.empty() && state_.accounts.signInDevice(bearerToken(request))) {
        state_.accounts.setSignInDevice(bearerToken(request), device);
    }
    return answer;
}

Answer SandboxCredentials::updateEmail(const ReceivedRequest& request, const std::string& email)
{
    const std::string newEmail = request.field("email").value_or("");
    const std::string oldCode = request.field("oldCode").value_or("");
    const std::string newCode = request.field("newCode").value_or("");
    if (newEmail.empty() || oldCode.empty() || newCode.empty()) {
        return Answer::envelope(kParamError, "Email, oldCode and newCode are required");
    }
    if (!isEmailAddress(newEmail)) {
        return Answer::envelope(kParamError, "Email is not an e-mail address");
    }
    if (addressKey(newEmail) == addressKey(email)) {
        return Answer::envelope(kParamError, "That is already the account's e-mail address");
    }
    // Whose codes they are is told before the address changes hands. The codes are checked
    // before the address is looked up: only who reads the new address's mail learns whether an
    // account has it.
    const std::string oldAsker = askerOf(state_, request, email);
    const std::string newAsker = askerOf(state_, request, newEmail);
    if (auto refusal = codeRefusal(state_, request, email, kEmailChannel, oldCode)) {
        return *refusal;
    }
    if (auto refusal = codeRefusal(state_, request, newEmail, kEmailChannel, newCode)) {
        return *refusal;
    }
    if (state_.accounts.find(newEmail)) {
        return Answer::envelope(kAccountExist, "Account exists");
    }
    if (!state_.accounts.changeAddress(email, newEmail)) {
        return Answer::envelope(500, "The e-mail address could not be changed");
    }
    state_.codes.spend(email, kEmailChannel, oldAsker);
    state_.codes.spend(newEmail, kEmailChannel, newAsker);
    return Answer::envelope(kSuccess);
}

} // namespace devserver

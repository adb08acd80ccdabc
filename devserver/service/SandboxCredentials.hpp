#pragma once
// The sandbox's changes of a signed-in account's credentials: its password and its e-mail
// address. Both rows need the account's token; every refusal changes nothing.
//
// PUT "/user/auth/password/modify" ("oldPassword", "newPassword"): both required (else
// kParamError); "newPassword" must follow the app's rule (else kParamError "8-24 characters")
// and "oldPassword" be the account's password (else kIncorrectAccountOrPwd), tried within the
// bound of wrong passwords (PasswordChecks.hpp). Then the account signs in with the new one;
// every other sign-in of the account ends (its refreshed tokens too), the one that made the
// change goes on with the token it has, and the account knows no device but the one that changed
// it, which gets a new secret in the answer's cookie as at a sign-in (Askers.hpp).
//
// PUT "/user/info/update/email" ("email", "oldCode", "newCode"): all three required and "email"
// an e-mail address (else kParamError) other than the account's own (kParamError); "oldCode" must
// be the last e-mail code sent to the account's present address ("/user/vcode/sendToCurrentUser")
// and "newCode" the last one sent to the new address ("/user/vcode/send"), else
// kVerifyCodeError; only then is the new address checked to be no other account's
// (kAccountExist), so that no one learns it without the code sent to it. Then the account has the new address, its tokens
// go on working, everything else it holds stays with it (kept by its number), and both codes
// are spent (CodeChecks.hpp).
#include "devserver/service/BehaviourTable.hpp"

#include <string>

namespace devserver {

struct SandboxState;

class SandboxCredentials {
public:
    SandboxCredentials(SandboxState& state, BehaviourTable& table);

private:
    Answer modifyPassword(const ReceivedRequest& request, const std::string& email);
    Answer updateEmail(const ReceivedRequest& request, const std::string& email);

    SandboxState& state_;
};

} // namespace devserver

#pragma once
// The sandbox's accounts and codes: sign-up, sign-in, password reset, e-mail and SMS codes,
// tokens (issued, refreshed, ended) and the user's own record (nickname, invitation code).
//
// Codes: "/user/vcode/send" makes a new six-digit code for the destination, an e-mail address or
// a phone number ("+44-7700900123"; the earlier code stops working) and reads nothing else; the
// "type" is not looked at, since a destination's form tells its kind. Verifying, signing up and
// resetting the password take only the last code of the destination. Codes are kept in the
// store, so a code printed by one run still verifies after a restart.
#include "devserver/BehaviourTable.hpp"

#include <string>

namespace devserver {

struct SandboxState;

class SandboxAccounts {
public:
    SandboxAccounts(SandboxState& state, BehaviourTable& table);

    // A new token for the account of `email`, created (with an empty password) if need be.
    std::string issueToken(const std::string& email);
    // The last code sent to the destination, or "".
    std::string lastCode(const std::string& dest) const;

private:
    Answer registerAccount(const ReceivedRequest& request);
    Answer login(const ReceivedRequest& request);
    Answer resetPassword(const ReceivedRequest& request);
    Answer sendCode(const ReceivedRequest& request);
    Answer verifyCode(const ReceivedRequest& request);
    Answer refreshToken(const ReceivedRequest& request, const std::string& email);
    Answer logout(const ReceivedRequest& request);
    Answer userInfo(const std::string& email);
    Answer updateInfo(const ReceivedRequest& request, const std::string& email);

    // The code is the last one sent to the address.
    bool isLastCode(const std::string& address, const std::string& code) const;

    SandboxState& state_;
};

} // namespace devserver

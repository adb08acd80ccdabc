#pragma once
// The sandbox's accounts and codes: sign-up, sign-in, password reset, e-mail codes, tokens
// (issued, refreshed, ended) and the user's own record (nickname, invitation code).
//
// E-mail codes: "/user/vcode/send" makes a new six-digit code for the address (the earlier one
// stops working); verifying, signing up and resetting the password take only the last code of
// the address. Codes are kept in memory: none outlives the run.
#include "devserver/BehaviourTable.hpp"

#include <string>

namespace devserver {

struct SandboxState;

class SandboxAccounts {
public:
    SandboxAccounts(SandboxState& state, BehaviourTable& table);

    // A new token for the account of `email`, created (with an empty password) if need be.
    std::string issueToken(const std::string& email);
    // The account of `email` (made if need be) shows this nickname.
    void setNickname(const std::string& email, const std::string& nickname);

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

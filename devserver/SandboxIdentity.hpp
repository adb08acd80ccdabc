#pragma once
// The sandbox's identity verification: each account's status ("UNSUBMITTED", "PENDING_REVIEW",
// "APPROVED", "REJECTED") and the reason of a rejection, kept in the store beside the account.
// An account that never submitted has no row and reads as "UNSUBMITTED" with an empty reason.
// GET "/user/info/identity/status" answers the signed-in account's record and writes nothing.
#include "devserver/BehaviourTable.hpp"

#include <string>

namespace devserver {

struct SandboxState;

class SandboxIdentity {
public:
    SandboxIdentity(SandboxState& state, BehaviourTable& table);

    // The account of `email` (created if need be) has that status and reason from now on; the
    // text is stored as given. One transaction.
    void setIdentityStatus(const std::string& email, const std::string& status, const std::string& rejectReason);

private:
    Answer identityStatus(const std::string& email);

    SandboxState& state_;
};

} // namespace devserver

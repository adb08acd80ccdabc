#pragma once
// The sandbox's identity verification: each account's status ("UNSUBMITTED", "PENDING_REVIEW",
// "APPROVED", "REJECTED") and the reason of a rejection, kept in the store beside the account,
// and each account's latest submission. An account that never submitted has no status row and
// reads as "UNSUBMITTED" with an empty reason.
//
// - GET "/user/info/identity/status" answers the signed-in account's record; writes nothing.
// - GET "/user/auth/documentType": the fixed list, an ID card ("ID_CARD") and "PASSPORT", named
//   in the request's language.
// - GET "/user/info/identity/pageInfo": the fixed rules of the "region" of the query: "GB" asks
//   for an adult age of 21 and an address proof, "US" for a selfie holding the document; any
//   other region, and a request without one, gets the defaults (18, neither).
// - PUT "/user/info/update/identity/audit": the nine fields of the form, none empty (else the
//   parameter error, 401). Refused, changing nothing: an account already "PENDING_REVIEW" or
//   "APPROVED" (401); a "verificationCode" that is not the last SMS code of the "mobile" (630);
//   a "photos" entry that is not one of this account's uploads, compared by the path from
//   "/files/" on, so an address of an earlier run of the peer still counts (401); a
//   "documentNo" another account has submitted (612). Otherwise the submission replaces the
//   account's earlier one and its status becomes "PENDING_REVIEW", in the request's
//   transaction. The row is `once`: the same body again gets the first answer.
#include "devserver/service/BehaviourTable.hpp"

#include <optional>
#include <string>

namespace devserver {

struct SandboxState;

// One stored submission, as the form sent it.
struct IdentitySubmission {
    std::string birthday;
    std::string documentNo;
    std::string documentType;
    std::string photos;
    std::string region;
    std::string mobile;
    std::string firstName;
    std::string lastName;
};

class SandboxIdentity {
public:
    SandboxIdentity(SandboxState& state, BehaviourTable& table);

    // The account of `email` (created if need be) has that status and reason from now on; the
    // text is stored as given. One transaction.
    void setIdentityStatus(const std::string& email, const std::string& status, const std::string& rejectReason);
    // The status as GET "/user/info/identity/status" answers it.
    std::string identityStatusOf(const std::string& email);
    // The account's latest submission, if any.
    std::optional<IdentitySubmission> submission(const std::string& email);

private:
    Answer identityStatus(const std::string& email);
    Answer pageInfo(const ReceivedRequest& request);
    Answer submit(const ReceivedRequest& request, const std::string& email);
    // Every entry of the comma-separated list is one of the account's uploads.
    bool areUploadsOf(const std::string& photos, std::int64_t account);

    SandboxState& state_;
};

} // namespace devserver

#pragma once
// A code proves one operation. The sensitive operations move money out of the account or show
// what lets someone else spend it, so a live token alone (one a thief may have copied) does not
// make them: the signed-in session must first verify the e-mail code of its own account.
//
// A right code of the account's e-mail address, checked with PUT "/user/vcode/verify" ("type"
// "EMAIL") under a live token of that account, proves the token's sign-in (its chain of
// refreshed tokens, AccountStore.hpp) for kProofMilliseconds. The proven routes (rows marked
// `proven`, BehaviourTable.hpp) are exactly those the app sends only after proving the user
// (Common::userVerification, the e-mail code sheet that verifies the code):
// - POST "/transfers/user": money to another account;
// - POST "/crypto/usdt/withdraw": money out of the service;
// - GET "/card/cvv": the card's number, CVV and expiry, with which anyone can pay; and
//   POST "/card/cvv/update", which overwrites them (the report of a card whose data the app
//   fetches itself: GET "/card/cvv" answers such a card with only where to fetch them, and
//   leaves the proof to the report, Answer::keepsProof);
// - POST "/card/changePIN": the PIN, with which anyone can pay at a till;
// - POST "/card/changePhone": the number the card's one-time payment codes reach;
// - POST "/card/updateLockStatus", POST "/card/updaSuspendStatus" and POST "/card/cancelCard":
//   the card's use, either way, and its end (its balance back to the wallet).
// The card withdraw (POST "/cardAsset/withdraw") and the exchange move money between the
// account's own balances only, and the app asks no code for them: they stay unproven.
//
// Without a live proof such a route refuses with kParamError "Verify with the e-mail code
// first" before it reads anything, and keeps no copy of the refusal for the repeat guard (it
// moved nothing; the same request is judged again). An operation that succeeds spends the
// proof and the code that made it ("already used" from then on), so a second operation needs a
// new code; a refused operation leaves both. A lost answer's repeat is answered by the repeat
// guard with the first answer before the proof is looked at. The proofs are rows of the store
// (table operation_proofs), gone with the account.
#include "devserver/http/Answer.hpp"

#include <cstdint>
#include <optional>
#include <string>

struct ReceivedRequest;

namespace devserver {

struct SandboxState;

inline constexpr std::int64_t kProofMilliseconds = 5 * 60'000;
inline constexpr const char* kProofRefusal = "Verify with the e-mail code first";

// After a right e-mail code of `dest` at the verification route: the request's sign-in is
// proven when its live token is of the account of `dest`; nothing otherwise.
void recordProof(SandboxState& state, const ReceivedRequest& request, const std::string& dest);

// The sign-in of the live `token` is proven now, as a verified code would prove it (a seed for
// tests); nothing for a token that is not live.
void proveSession(SandboxState& state, const std::string& token);

// The refusal of a proven route for the request's sign-in: nothing when it holds a live proof.
std::optional<Answer> proofRefusal(SandboxState& state, const ReceivedRequest& request);

// The proven operation of `email`'s request succeeded: its proof and the code that made it are
// spent.
void spendProof(SandboxState& state, const ReceivedRequest& request, const std::string& email);

} // namespace devserver

/*
 * Keeps, checks and spends the proof that a sign-in has verified its account's e-mail code. Rows
 * are found by the session that sessionOf derives from the token: recordProof and proveSession
 * write one, proofRefusal looks for one that is young enough, and spendProof deletes it once the
 * operation has succeeded.
 */
#include "devserver/service/OperationProofs.hpp"

#include "devserver/http/ReceivedRequest.hpp"
#include "devserver/service/CodeChecks.hpp"
#include "devserver/service/SandboxState.hpp"
#include "devserver/service/SandboxSupport.hpp"
#include "devserver/store/SecretDigests.hpp"
#include "devserver/store/Statement.hpp"

#include <sqlite3.h>

namespace devserver {

namespace {

const std::string kEmail = "EMAIL";

// The sign-in a token belongs to: its chain (the digest of its first token), never the token.
std::string sessionOf(const SandboxState& state, const std::string& token)
{
    return state.accounts.chainOf(token).value_or(tokenDigest(token));
}

void prove(SandboxState& state, std::int64_t account, const std::string& session)
{
    Statement(state.store.handle(), "INSERT OR REPLACE INTO operation_proofs (session, account, at) VALUES (?, ?, ?)",
              {session, account, state.now()})
        .run();
}

} // namespace

void recordProof(SandboxState& state, const ReceivedRequest& request, const std::string& dest)
{
    const std::string token = sandbox::bearerToken(request);
    const auto signedIn = state.accounts.useToken(token, state.now());
    const auto own = signedIn ? state.accounts.find(*signedIn) : std::nullopt;
    const auto addressed = state.accounts.find(dest);
    // Both sides must resolve to the same account: a right code for another account's address
    // proves nothing for this sign-in.
    if (own && addressed && own->id == addressed->id) {
        prove(state, own->id, sessionOf(state, token));
    }
}

void proveSession(SandboxState& state, const std::string& token)
{
    if (const auto owner = state.accounts.useToken(token, state.now())) {
        prove(state, state.accountId(*owner), sessionOf(state, token));
    }
}

std::optional<Answer> proofRefusal(SandboxState& state, const ReceivedRequest& request)
{
    // A proof made at 12:00:00 still holds at 12:04:59 and no longer at 12:05:00, since its time
    // must be later than now less five minutes.
    Statement proof(state.store.handle(), "SELECT 1 FROM operation_proofs WHERE session = ? AND at > ?",
                    {sessionOf(state, sandbox::bearerToken(request)), state.now() - kProofMilliseconds});
    if (proof.step() == SQLITE_ROW) {
        return std::nullopt;
    }
    return Answer::envelope(sandbox::kParamError, kProofRefusal);
}

void spendProof(SandboxState& state, const ReceivedRequest& request, const std::string& email)
{
    // Expired proofs of all sessions are cleared along with this one. The bound is the exact
    // opposite of the one in proofRefusal, so another session's live proof stays.
    Statement(state.store.handle(), "DELETE FROM operation_proofs WHERE session = ? OR at <= ?",
              {sessionOf(state, sandbox::bearerToken(request)), state.now() - kProofMilliseconds})
        .run();
    spendCode(state, request, email, kEmail);
}

} // namespace devserver

/*
 * Stores an identity status per account and answers it for the email of the request. Writing goes
 * through accountId, which makes a missing account; reading joins the two tables by email instead,
 * so asking for a status creates nothing.
 */
#include "devserver/SandboxIdentity.hpp"

#include "devserver/SandboxState.hpp"
#include "devserver/SandboxSupport.hpp"
#include "devserver/Statement.hpp"

#include <sqlite3.h>

namespace devserver {

using namespace sandbox;

SandboxIdentity::SandboxIdentity(SandboxState& state, BehaviourTable& table) : state_(state)
{
    table.add("GET", "/user/info/identity/status",
              {[this](const ReceivedRequest&, const std::string& email) { return identityStatus(email); }});
}

void SandboxIdentity::setIdentityStatus(const std::string& email, const std::string& status,
                                        const std::string& rejectReason)
{
    Store::Transaction transaction(state_.store); // the account too, or nothing
    // accountId runs while the parameters are built, after the transaction has begun, so an
    // account it makes is undone too if commit is not reached.
    Statement(state_.store.handle(),
              "INSERT OR REPLACE INTO identity_status (account, status, reject_reason) VALUES (?, ?, ?)",
              {state_.accountId(email), status, rejectReason})
        .run();
    transaction.commit();
}

Answer SandboxIdentity::identityStatus(const std::string& email)
{
    Statement row(state_.store.handle(),
                  "SELECT s.status, s.reject_reason FROM identity_status s JOIN accounts a ON a.id = s.account "
                  "WHERE a.email = ?",
                  {email});
    // An unknown email and an account without a status row both yield no row, and both read as
    // unsubmitted.
    const bool found = row.step() == SQLITE_ROW;
    const nlohmann::json record = {
        {"status", found ? row.text(0) : "UNSUBMITTED"},
        {"rejectReason", found ? row.text(1) : ""},
    };
    return Answer::envelope(kSuccess, "", dumped(record));
}

} // namespace devserver

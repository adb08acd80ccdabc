/*
 * Records transfers between accounts and lists whom an account has paid. addTransfer copies the
 * currency from the payer's asset into the row and leaves balances alone. recentTransfers groups
 * the rows by payee, so three transfers to one account make one entry, placed by the latest of
 * them. Names and emails are read from the accounts at that moment, not from the transfer.
 */
#include "devserver/SandboxTransfers.hpp"

#include "devserver/SandboxState.hpp"
#include "devserver/SandboxSupport.hpp"
#include "devserver/Statement.hpp"
#include "platform/foundation/Decimal.hpp"

#include <sqlite3.h>

namespace devserver {

using namespace sandbox;

SandboxTransfers::SandboxTransfers(SandboxState& state, BehaviourTable& table) : state_(state)
{
    table.add("GET", "/transfers/recentTransfers",
              {[this](const ReceivedRequest& request, const std::string& email) { return recentTransfers(request, email); }});
}

bool SandboxTransfers::addTransfer(const std::string& payerEmail, const std::string& payeeEmail, std::int64_t assetId,
                                   const std::string& amount)
{
    // Begun before accountId, which may make either account: a return without commit rolls those
    // accounts back as well.
    Store::Transaction transaction(state_.store);
    const std::int64_t payer = state_.accountId(payerEmail);
    const std::int64_t payee = state_.accountId(payeeEmail);
    Statement asset(state_.store.handle(), "SELECT currency FROM assets WHERE account = ? AND asset_id = ?",
                    {payer, assetId});
    // The step also puts the statement on the row whose currency asset.text(0) reads below, so it
    // has to come before the insert.
    if (Decimal::fromString(amount).isNaN() || asset.step() != SQLITE_ROW) {
        return false;
    }
    // commit is reached only if the insert succeeded; otherwise the transaction's destructor rolls
    // back.
    return Statement(state_.store.handle(),
                     "INSERT INTO transfers (payer, payee, asset_id, currency, amount, at) VALUES (?, ?, ?, ?, ?, ?)",
                     {payer, payee, assetId, asset.text(0), amount, state_.now()})
               .run() &&
           transaction.commit();
}

Answer SandboxTransfers::recentTransfers(const ReceivedRequest& request, const std::string& email)
{
    const std::int64_t size = pageField(request, "pageSize");
    // Page 1 starts at offset 0; page 3 with a size of 20 starts at (3 - 1) * 20 = 40.
    const std::int64_t offset = (pageField(request, "pageNo") - 1) * size;
    // MAX picks each payee's latest transfer for the order, and the highest transfer id decides
    // between payees paid at the same time.
    Statement payees(state_.store.handle(),
                     "SELECT accounts.id, accounts.email, accounts.nickname FROM transfers "
                     "JOIN accounts ON accounts.id = transfers.payee WHERE transfers.payer = ? "
                     "GROUP BY transfers.payee ORDER BY MAX(transfers.at) DESC, MAX(transfers.id) DESC "
                     "LIMIT ? OFFSET ?",
                     {state_.accountId(email), size, offset});
    auto list = nlohmann::json::array();
    while (payees.step() == SQLITE_ROW) {
        const std::string payeeEmail = payees.text(1);
        list.push_back({
            {"email", payeeEmail},
            {"id", payees.integer(0)},
            {"nickname", nicknameOf(payeeEmail, payees.isNull(2) ? std::nullopt : std::optional(payees.text(2)))},
            {"profilePhoto", ""},
        });
    }
    return Answer::envelope(kSuccess, "", dumped({{"list", list}}));
}

} // namespace devserver

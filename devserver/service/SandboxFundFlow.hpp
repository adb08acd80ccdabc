#pragma once
// The fund flows of wallet assets: table fund_flows, one row per money movement of an asset
// (account, asset id, time in milliseconds, kind, title, signed amount, status, the balance
// after), written in the same transaction as the movement by every behaviour that moves a
// wallet asset's money (writeFundFlow). Kinds: "TOPUP" (money in), "PAYOUT" (money out),
// "TRANSFER" (either way) and "EXCHANGE" (shown under "ALL" only).
//
// GET "/asset/fundflow" ("assetId", "pageNo", "pageSize", "searchType", "yearMonth"): the rows
// of the signed-in account's asset in that calendar month ("yyyy-MM", UTC), of that kind ("ALL":
// every kind), newest first, a page of them as {"list": [...]} of fund-flow records (their titles
// kept in English and answered in the request's language, PeerTexts.hpp; the asset's
// currency, symbol, decimal places and icon; "amountRemain" the balance after; "time"
// milliseconds as text); a page past the end is empty, a page number or size below 1 counts as
// 1. An asset the account does not have, or a month that does not read: a refusal. Reads only.
//
// GET "/asset/incomeAndSpend" ("assetId", "yearMonth"): {"amountIncome": the sum of the month's
// positive amounts, "amountSpend": the sum of its negative ones without sign (failed rows moved
// no money and count in neither), "symbol",
// "currency", "assetId", "icon"} as exact decimals ("0" for none). Refusals as above. Reads only.
#include "devserver/service/BehaviourTable.hpp"
#include "platform/foundation/Decimal.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace devserver {

class Store;
struct SandboxState;

// The first and the end (exclusive) millisecond of the calendar month "yyyy-MM" in UTC; nothing
// when the text is no such month.
std::optional<std::pair<std::int64_t, std::int64_t>> monthRange(const std::string& yearMonth);

// One fund-flow row of the asset in row `assetRow` (table assets): `amount` signed, the
// balance after read from the row as it is now. Call it after the movement, inside its
// transaction. False when there is no such asset row.
bool writeFundFlow(Store& store, std::int64_t assetRow, std::int64_t at, const std::string& kind,
                   const std::string& title, const Decimal& amount, const std::string& status = "SUCCESS");

class SandboxFundFlow {
public:
    SandboxFundFlow(SandboxState& state, BehaviourTable& table);

    // A seed: a row for the account's asset of `currency` at `at` with the balance after given
    // (no balance moves); false when the account has no such asset or a number does not read.
    bool add(const std::string& email, const std::string& currency, std::int64_t at, const std::string& kind,
             const std::string& title, const std::string& amount, const std::string& status,
             const std::string& remain);
    // Readers for tests: the answers' "data" as the two endpoints give it for the account.
    std::string page(const std::string& email, std::int64_t assetId, const std::string& yearMonth,
                     const std::string& searchType, std::int64_t pageNo = 1, std::int64_t pageSize = 20);
    std::string totals(const std::string& email, std::int64_t assetId, const std::string& yearMonth);

private:
    Answer fundFlow(const ReceivedRequest& request, const std::string& email);
    Answer incomeAndSpend(const ReceivedRequest& request, const std::string& email);

    SandboxState& state_;
};

} // namespace devserver

#pragma once
// The sandbox's exchange between two wallet assets of one account: table exchanges (one row per
// exchange: the time, what was paid and what was received, as exact decimal texts) and the
// fund-flow rows of both assets (table asset_fund_flows, the fund-flow record's fields).
//
// GET "/currency/rate" ("toCurrency", "fromCurrency"): the seeded rate record of exactly that
// pair (SandboxState::currencyRates, the same for every account); a pair it does not know is a
// refusal (401) with a message. It writes nothing.
//
// POST "/exchange/convert" ("fromAssetId", "fromAmount", "toAssetId"), a money row (`once`):
// both assets must be the account's and different, the pair of their currencies must have a
// positive rate, "fromAmount" must be digits with at most one "." above zero, with no more
// decimal places than the paying asset keeps, and at most its balance. The paying asset gives
// the amount; the receiving one gets the amount times the rate, rounded down at its decimal
// places (nothing left after rounding is a refusal). Both move in the request's one
// transaction (exchangeMoney), with one exchange row and one fund-flow row per asset ("-amount"
// and "+received", each with the balance after it). The answer is {"amount": received,
// "currency": the receiving currency, "status": "SUCCESS"}. Refusals change nothing: 401 with
// the reason, 803 "Insufficient balance".
//
// GET "/exchange/records/all" ("pageNo", "pageSize"): the account's exchanges, newest first, a
// page of them as {"list": [...]} of exchange records (createTime in milliseconds, as text); a
// page past the end is an empty list. It writes nothing.
#include "devserver/BehaviourTable.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>

namespace devserver {

struct SandboxState;

class SandboxExchange {
public:
    SandboxExchange(SandboxState& state, BehaviourTable& table);

    // The account's exchanges, newest first, as the records page lists them (a JSON array).
    std::string exchangesOf(const std::string& email);

private:
    Answer rate(const ReceivedRequest& request);
    Answer convert(const ReceivedRequest& request, const std::string& email);
    Answer records(const ReceivedRequest& request, const std::string& email);
    // One page of the account's exchanges, newest first.
    nlohmann::json page(std::int64_t account, std::int64_t size, std::int64_t offset);

    SandboxState& state_;
};

} // namespace devserver

#pragma once
// The sandbox's exchange between two wallet assets of one account: table exchanges (one row per
// exchange: the time, what was paid and what was received, as exact decimal texts) and the
// fund-flow rows of both assets (writeFundFlow, kind "EXCHANGE", SandboxFundFlow.hpp).
//
// GET "/currency/rate" ("toCurrency", "fromCurrency"): {currencyFrom, currencyTo, value} of the
// seeded rate of exactly that pair (SandboxState::currencyRates, the same for every account;
// "1" within one currency); a pair it does not know is a refusal, 401 "Rate not found". It
// writes nothing.
//
// POST "/exchange/convert" ("fromAssetId", "fromAmount", "toAssetId"), a money row (`once`):
// both assets must be the account's and different, the pair of their currencies must have a
// positive rate, "fromAmount" must be digits with at most one "." above zero that a decimal
// holds exactly, with no more decimal places than the paying asset keeps, and at most its
// balance. The paying asset gives the amount; the receiving one gets the amount converted by the
// peer's one rule (Conversion.hpp: times the rate, rounded down at its decimal places; nothing
// left after rounding is a refusal) and never passes the largest balance (Money.hpp). Both move in the request's one
// transaction (exchangeMoney), with one exchange row and one fund-flow row per asset ("-amount"
// and "+received", each with the balance after it). The answer is {"amount": received,
// "currency": the receiving currency, "status": "SUCCESS"}. Refusals change nothing: 401 with
// the reason, 803 "Insufficient balance".
//
// POST "/transfers/asset" ("fromAssetId", "toAssetId", "fromAmount"), a money row (`once`): a
// transfer between two of the account's own assets, which always differ in currency (an account
// holds one asset per currency). It is the movement of "/exchange/convert", checks, rate and
// answer alike, recorded as a transfer: no exchange row, and fund-flow rows of kind "TRANSFER"
// ("Transfer to <CURRENCY>", "Transfer from <CURRENCY>").
//
// GET "/exchange/records/all" ("pageNo", "pageSize"): the account's exchanges, newest first, a
// page of them as {"list": [...]} of exchange records (createTime in milliseconds, as text); a
// page past the end is an empty list. GET "/exchange/records" ("fromAssetId", "pageNo",
// "pageSize"): the same for the exchanges paid out of that asset of the account (another
// account's asset, or none: 401 "No such asset"). Neither writes anything.
#include "devserver/service/BehaviourTable.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace devserver {

struct SandboxState;

class SandboxExchange {
public:
    SandboxExchange(SandboxState& state, BehaviourTable& table);

    // The account's exchanges, newest first, as the records page lists them (a JSON array).
    std::string exchangesOf(const std::string& email);

private:
    // What a movement between two of the account's assets is recorded as.
    enum class Movement { exchange, ownTransfer };

    Answer rate(const ReceivedRequest& request);
    Answer convert(const ReceivedRequest& request, const std::string& email, Movement movement);
    Answer records(const ReceivedRequest& request, const std::string& email);
    Answer assetRecords(const ReceivedRequest& request, const std::string& email);
    // One page of the account's exchanges (those out of one asset, when given), newest first.
    nlohmann::json page(std::int64_t account, std::int64_t size, std::int64_t offset,
                        std::optional<std::int64_t> fromAssetId = std::nullopt);

    SandboxState& state_;
};

} // namespace devserver

/*
 * Moves money between two wallet assets of one account at a seeded rate and lists the exchanges
 * stored so far. Both POST routes run through convert, which finds the assets, the rate and the
 * amount, lets exchangeMoney change the balances and then writes rows that depend on the Movement
 * it was given. The record routes and exchangesOf share page, the one query over table exchanges.
 * An own transfer writes no row there, so it shows in the fund flow alone.
 */
#include "devserver/service/SandboxExchange.hpp"

#include "devserver/store/Money.hpp"
#include "devserver/service/SandboxFundFlow.hpp"
#include "devserver/service/SandboxState.hpp"
#include "devserver/service/SandboxSupport.hpp"
#include "devserver/store/Statement.hpp"
#include "platform/foundation/Decimal.hpp"

#include <sqlite3.h>

#include <optional>
#include <vector>

namespace devserver {

using namespace sandbox;

namespace {

// One wallet asset of the account, as an exchange reads and records it.
struct AssetSide {
    // Points at the wallet row by its row_id, not by the asset id the app sends; exchangeMoney
    // takes the whole reference and writeFundFlow its row.
    BalanceRef ref;
    std::int64_t assetId = 0;
    std::string currency;
    std::int64_t decimalPlaces = 0;
    std::string icon;
    std::string symbol;
};

// The account is part of the lookup, so another account's asset id gives nothing, just like an
// unknown one. The id is compared as text and needs no parsing: "7" finds asset 7, while "07" or
// "7x" finds none.
std::optional<AssetSide> accountAsset(SandboxState& state, std::int64_t account, const std::string& assetId)
{
    Statement row(state.store.handle(),
                  "SELECT row_id, asset_id, currency, decimal_places, icon, symbol FROM assets "
                  "WHERE account = ? AND CAST(asset_id AS TEXT) = ?",
                  {account, assetId});
    if (assetId.empty() || row.step() != SQLITE_ROW) {
        return std::nullopt;
    }
    // Icon and symbol may be null in the table and then become empty text.
    return AssetSide{{BalanceRef::Holder::asset, row.integer(0)}, row.integer(1), row.text(2), row.integer(3),
                     row.isNull(4) ? "" : row.text(4), row.isNull(5) ? "" : row.text(5)};
}

Answer refusedExchange(const std::string& reason)
{
    return Answer::envelope(kParamError, reason);
}

// The fields an exchange or a move between the account's own assets reads, for its repeat.
std::vector<ReadField> convertReads()
{
    // These are the three fields convert takes from the request, so a field added there belongs
    // here too.
    return {{"fromAssetId"}, {"toAssetId"}, {"fromAmount", ReadField::As::amount}};
}

} // namespace

SandboxExchange::SandboxExchange(SandboxState& state, BehaviourTable& table) : state_(state)
{
    // The handlers keep a pointer to this object, so it must live as long as the table may call
    // them.
    table.add("GET", "/currency/rate", {[this](const ReceivedRequest& request, const std::string&) { return rate(request); }});
    table.add("POST", "/exchange/convert",
              {.behaviour = [this](const ReceivedRequest& request,
                                   const std::string& email) { return convert(request, email, Movement::exchange); },
               .once = true,
               .reads = convertReads()});
    table.add("POST", "/transfers/asset",
              {.behaviour = [this](const ReceivedRequest& request,
                                   const std::string& email) { return convert(request, email, Movement::ownTransfer); },
               .once = true,
               .reads = convertReads()});
    table.add("GET", "/exchange/records/all",
              {[this](const ReceivedRequest& request, const std::string& email) { return records(request, email); }});
    table.add("GET", "/exchange/records", {[this](const ReceivedRequest& request, const std::string& email) {
                  return assetRecords(request, email);
              }});
}

Answer SandboxExchange::rate(const ReceivedRequest& request)
{
    // A parameter left out is looked up as empty text, so it needs no check of its own.
    const std::string from = request.queryValue("fromCurrency").value_or("");
    const std::string to = request.queryValue("toCurrency").value_or("");
    const auto record = seededRateRecord(state_.currencyRates, from, to);
    if (!record) {
        return refusedExchange("Rate not found");
    }
    return Answer::envelope(kSuccess, "",
                            dumped({{"currencyFrom", fieldText(*record, "currencyFrom")},
                                    {"currencyTo", fieldText(*record, "currencyTo")},
                                    {"value", fieldText(*record, "value")}}));
}

// All checks come before exchangeMoney, so a refusal up to that point has written nothing. Both
// movements share the checks, the rate and the answer, and part only where the rows are written.
Answer SandboxExchange::convert(const ReceivedRequest& request, const std::string& email, Movement movement)
{
    const std::int64_t account = state_.accountId(email);
    const auto from = accountAsset(state_, account, request.field("fromAssetId").value_or(""));
    const auto to = accountAsset(state_, account, request.field("toAssetId").value_or(""));
    if (!from || !to) {
        return refusedExchange("No such asset");
    }
    if (from->assetId == to->assetId) {
        return refusedExchange("Choose two different assets");
    }
    // The direction matters: this is the rate from the paying currency to the receiving one, and
    // the reverse pair is a separate lookup.
    const auto rate = seededRate(state_.currencyRates, from->currency, to->currency);
    if (!rate) {
        return refusedExchange("No rate from " + from->currency + " to " + to->currency);
    }
    const std::string amountText = request.field("fromAmount").value_or("");
    const auto debit = positiveAmount(amountText);
    if (!debit) {
        return refusedExchange(amountRefusal(amountText, "Enter an amount above zero"));
    }
    Decimal credit;
    // Fills credit with what the receiving asset got. With a rate of 0.9137 and two decimal
    // places, 1.50 paid gives 1.37055, credited as 1.37. The balances must move before the
    // fund-flow rows are written, as those record the balance after the movement.
    if (const MoveResult result = exchangeMoney(state_.store, from->ref, *debit, to->ref, *rate, "exchange", credit);
        result != MoveResult::moved) {
        return refusedMove(result);
    }
    // Read once, so that all rows of one movement carry the same time.
    const std::int64_t now = state_.now();
    if (movement == Movement::ownTransfer) {
        writeFundFlow(state_.store, from->ref.row, now, "TRANSFER", "Transfer to " + to->currency, -*debit);
        writeFundFlow(state_.store, to->ref.row, now, "TRANSFER", "Transfer from " + from->currency, credit);
    } else {
        // Amounts are stored as the decimals' own text, which keeps every digit; the currencies
        // are copied in, so a list needs no join with the assets.
        Statement(state_.store.handle(),
                  "INSERT INTO exchanges (account, create_time, from_amount, from_asset_id, from_currency, to_amount, "
                  "to_asset_id, to_currency) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                  {account, now, debit->stringValue(), from->assetId, from->currency, credit.stringValue(), to->assetId,
                   to->currency})
            .run();
        writeFundFlow(state_.store, from->ref.row, now, "EXCHANGE", "Exchange", -*debit);
        writeFundFlow(state_.store, to->ref.row, now, "EXCHANGE", "Exchange", credit);
    }
    // The amount answered is what was received, not what was paid.
    return Answer::envelope(kSuccess, "",
                            dumped({{"amount", credit.stringValue()}, {"currency", to->currency}, {"status", "SUCCESS"}}));
}

Answer SandboxExchange::records(const ReceivedRequest& request, const std::string& email)
{
    // pageWindow gives either a ready refusal, passed on as it is, or the limit and offset to read
    // with.
    const auto asked = pageWindow(request);
    if (const auto* refusal = std::get_if<Answer>(&asked)) {
        return *refusal;
    }
    const auto& window = std::get<PageWindow>(asked);
    return Answer::envelope(kSuccess, "",
                            dumped({{"list", page(state_.accountId(email), window.limit, window.offset)}}));
}

Answer SandboxExchange::assetRecords(const ReceivedRequest& request, const std::string& email)
{
    const std::int64_t account = state_.accountId(email);
    // The asset is checked before the page numbers, so a foreign asset is refused as such even if
    // the paging is wrong too.
    const auto asset = accountAsset(state_, account, request.queryValue("fromAssetId").value_or(""));
    if (!asset) {
        return refusedExchange("No such asset");
    }
    const auto asked = pageWindow(request);
    if (const auto* refusal = std::get_if<Answer>(&asked)) {
        return *refusal;
    }
    const auto& window = std::get<PageWindow>(asked);
    return Answer::envelope(kSuccess, "", dumped({{"list", page(account, window.limit, window.offset, asset->assetId)}}));
}

std::string SandboxExchange::exchangesOf(const std::string& email)
{
    // In SQLite a negative LIMIT means no limit, so this is the whole list.
    return dumped(page(state_.accountId(email), -1, 0));
}

nlohmann::json SandboxExchange::page(std::int64_t account, std::int64_t size, std::int64_t offset,
                                     std::optional<std::int64_t> fromAssetId)
{
    // The asset filter is bound twice: a null makes the first test true and lets all the account's
    // rows through, a number leaves the second test to decide. Sorting by row_id keeps a fixed
    // order even for exchanges of the same millisecond, so pages do not shift. A limit of 20 with
    // offset 20 gives the 21st to 40th newest.
    Statement rows(state_.store.handle(),
                   "SELECT row_id, create_time, from_amount, from_asset_id, from_currency, to_amount, to_asset_id, "
                   "to_currency FROM exchanges WHERE account = ? AND (? IS NULL OR from_asset_id = ?) "
                   "ORDER BY row_id DESC LIMIT ? OFFSET ?",
                   {account, fromAssetId ? SqlValue(*fromAssetId) : SqlValue(nullptr),
                    fromAssetId ? SqlValue(*fromAssetId) : SqlValue(nullptr), size, offset});
    auto list = nlohmann::json::array();
    while (rows.step() == SQLITE_ROW) {
        // The table keeps one time per exchange, which serves as both creation and update time.
        const std::string time = std::to_string(rows.integer(1));
        list.push_back({
            {"createTime", time},
            {"fromAmount", rows.text(2)},
            {"fromAssetId", rows.integer(3)},
            {"fromCurrency", rows.text(4)},
            {"id", rows.integer(0)},
            {"toAmount", rows.text(5)},
            {"toAssetId", rows.integer(6)},
            {"toCurrency", rows.text(7)},
            {"updateTime", time},
            {"userId", account},
        });
    }
    return list;
}

} // namespace devserver

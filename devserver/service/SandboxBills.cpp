/*
 * Keeps card bills in table card_bills and answers four bill lists from it. Each list goes through
 * billsOf, which adds a condition and an optional LIMIT to one SELECT, so order, translation and
 * record shape stay alike. Routes that take a cardAssetId first ask ownsCardAsset whether the
 * signed-in account has that card. Rows come in two ways: recordCardBill adds one inside its
 * caller's transaction, and setCardBills replaces those of one card asset in its own.
 */
#include "devserver/service/SandboxBills.hpp"

#include "devserver/catalogue/PeerTexts.hpp"
#include "devserver/store/RecordColumns.hpp"
#include "devserver/service/SandboxState.hpp"
#include "devserver/service/SandboxSupport.hpp"
#include "devserver/store/Statement.hpp"
#include "platform/foundation/Decimal.hpp"

#include <sqlite3.h>

#include <iterator>
#include <vector>

namespace devserver {

using namespace sandbox;

namespace {

using Kind = RecordColumn::Kind;

// 86,400,000, computed as int before it is widened: 24 days would still fit, 25 days
// (2,160,000,000) would overflow.
constexpr std::int64_t kDayMilliseconds = 24 * 60 * 60 * 1000;

// The bill record, key by key, as the bill lists send it.
const RecordColumns& billColumns()
{
    // One list serves the SELECT, the INSERT and the reading of rows, so a key added here needs a
    // column in card_bills. The columns account and card_asset_id are not sent, so they are left
    // out.
    static const RecordColumns columns = {
        {"amount", "amount", Kind::text},
        {"amountRemain", "amount_remain", Kind::text},
        {"assetId", "asset_id", Kind::integer},
        {"currency", "currency", Kind::text},
        {"decimalPlaces", "decimal_places", Kind::integer},
        {"icon", "icon", Kind::text},
        {"status", "status", Kind::text},
        {"symbol", "symbol", Kind::text},
        {"time", "time", Kind::integer},
        {"title", "title", Kind::text},
        {"userId", "user_id", Kind::integer},
    };
    return columns;
}

// The condition of the bills of one card asset (its decimal text the parameter).
constexpr const char* kOfCardAsset = " AND CAST(card_asset_id AS TEXT) = ?";

// The bills of an account's cards that pass `condition` (its parameters after the account's),
// newest first (bills of one moment: the later row first), as the bill lists send them, their
// titles in `language` (the store keeps them in English); `tail` (a LIMIT) follows the order.
nlohmann::json billsOf(SandboxState& state, std::int64_t account, Language language, const std::string& condition,
                       std::vector<SqlValue> parameters, const std::string& tail = "")
{
    // Placeholders are filled by position, so the values must follow the query's text: the
    // account, then those of `condition`, then LIMIT and OFFSET of `tail`.
    std::vector<SqlValue> values{SqlValue(account)};
    std::move(parameters.begin(), parameters.end(), std::back_inserter(values));
    Statement rows(state.store.handle(),
                   "SELECT " + columnNames(billColumns()) + " FROM card_bills WHERE account = ?" + condition +
                       " ORDER BY time DESC, row_id DESC" + tail,
                   values);
    // An explicit array, so that an account without bills gets [] and not null.
    auto list = nlohmann::json::array();
    while (rows.step() == SQLITE_ROW) {
        auto bill = recordOfRow(rows, billColumns());
        if (const auto title = bill.find("title"); title != bill.end() && title->is_string()) {
            *title = peerText(title->get<std::string>(), language);
        }
        list.push_back(std::move(bill));
    }
    state.addPictureAddresses(list);
    return list;
}

} // namespace

bool recordCardBill(SandboxState& state, std::int64_t cardRow, const Decimal& amount, const std::string& title)
{
    // The card's own row supplies the account, asset and currency fields. A row number that
    // matches no card inserts nothing yet runs without error, so the count of changed rows
    // decides. It is read only after a successful run: after a failed one it could still be the
    // count of an earlier statement.
    return Statement(state.store.handle(),
                     "INSERT INTO card_bills (account, card_asset_id, amount, currency, decimal_places, icon, status, "
                     "symbol, time, title) SELECT account, card_asset_id, ?, currency, decimal_places, currency_icon, "
                     "'SUCCESS', currency_symbol, ?, ? FROM cards WHERE row_id = ?",
                     {amount.stringValue(), state.now(), title, cardRow})
               .run() &&
           sqlite3_changes(state.store.handle()) == 1;
}

SandboxBills::SandboxBills(SandboxState& state, BehaviourTable& table) : state_(state)
{
    // The handlers hold `this`, so the object must stay at its address as long as the table can
    // call them.
    table.add("GET", "/cardAsset/fund/flow/recent",
              {[this](const ReceivedRequest& request, const std::string& email) { return recentBills(request, email); }});
    table.add("GET", "/cardAsset/fund/flow/all",
              {[this](const ReceivedRequest& request, const std::string& email) { return billPage(request, email); }});
    table.add("GET", "/cardAsset/billing",
              {[this](const ReceivedRequest& request, const std::string& email) { return allBills(request, email); }});
    table.add("GET", "/cardAsset/fund/flow/allCards",
              {[this](const ReceivedRequest& request, const std::string& email) { return allCardsPage(request, email); }});
}

bool SandboxBills::setCardBills(const std::string& email, std::int64_t cardAssetId, const std::string& billsJson)
{
    const auto bills = objectArray(billsJson);
    Store::Transaction transaction(state_.store);
    const std::int64_t account = state_.accountId(email);
    if (!bills || !ownsCardAsset(account, std::to_string(cardAssetId))) {
        return false;
    }
    Statement(state_.store.handle(), "DELETE FROM card_bills WHERE account = ? AND card_asset_id = ?", {account, cardAssetId})
        .run();
    for (const auto& bill : *bills) {
        // One record that does not fit the columns ends the call before the commit, so the old
        // bills deleted above are kept too.
        auto values = rowValues(bill, billColumns());
        if (!values) {
            return false;
        }
        // These two come first because the INSERT names them before the record's eleven columns,
        // thirteen placeholders in all.
        values->insert(values->begin(), {SqlValue(account), SqlValue(cardAssetId)});
        Statement(state_.store.handle(),
                  "INSERT INTO card_bills (account, card_asset_id, " + columnNames(billColumns()) + ") VALUES (" +
                      placeholders(billColumns().size() + 2) + ")",
                  std::move(*values))
            .run();
    }
    return transaction.commit();
}

std::string SandboxBills::cardBills(const std::string& email, std::int64_t cardAssetId)
{
    // Without the ownership check of the routes: no matching bill simply gives an empty array.
    return dumped(billsOf(state_, state_.accountId(email), Language::english, kOfCardAsset, {std::to_string(cardAssetId)}));
}

bool SandboxBills::ownsCardAsset(std::int64_t account, const std::string& cardAssetId)
{
    // Compared as text, so the request's value needs no parsing: "12" finds card asset 12, while
    // "012" or "abc" finds none and is refused like another account's card.
    Statement card(state_.store.handle(), "SELECT 1 FROM cards WHERE account = ? AND CAST(card_asset_id AS TEXT) = ?",
                   {account, cardAssetId});
    return !cardAssetId.empty() && card.step() == SQLITE_ROW;
}

Answer SandboxBills::recentBills(const ReceivedRequest& request, const std::string& email)
{
    const std::int64_t account = state_.accountId(email);
    const std::string cardAssetId = request.queryValue("cardAssetId").value_or("");
    if (!ownsCardAsset(account, cardAssetId)) {
        return Answer::envelope(kParamError, "Card not found");
    }
    // The bound is inclusive: with now at 1,700,000,000,000 a bill stamped 1,699,913,600,000 is
    // still listed and one a millisecond older is not.
    const auto list = billsOf(state_, account, requestLanguage(request), kOfCardAsset + std::string(" AND time >= ?"),
                              {cardAssetId, state_.now() - kDayMilliseconds});
    return Answer::envelope(kSuccess, "", dumped(list));
}

Answer SandboxBills::billPage(const ReceivedRequest& request, const std::string& email)
{
    const std::int64_t account = state_.accountId(email);
    const std::string cardAssetId = request.queryValue("cardAssetId").value_or("");
    if (!ownsCardAsset(account, cardAssetId)) {
        return Answer::envelope(kParamError, "Card not found");
    }
    // Ownership comes first, so a foreign card is refused as such whatever the paging says. The
    // result is either a window or a finished refusal, and std::get below relies on the refusal
    // having been returned already.
    const auto window = pageWindow(request);
    if (const auto* refusal = std::get_if<Answer>(&window)) {
        return *refusal;
    }
    const auto& page = std::get<PageWindow>(window);
    const auto list = billsOf(state_, account, requestLanguage(request), kOfCardAsset,
                              {cardAssetId, page.limit, page.offset}, " LIMIT ? OFFSET ?");
    return Answer::envelope(kSuccess, "", dumped({{"list", list}}));
}

Answer SandboxBills::allBills(const ReceivedRequest& request, const std::string& email)
{
    const std::int64_t account = state_.accountId(email);
    const std::string cardAssetId = request.queryValue("cardAssetId").value_or("");
    if (!ownsCardAsset(account, cardAssetId)) {
        return Answer::envelope(kParamError, "Card not found");
    }
    return Answer::envelope(kSuccess, "",
                            dumped(billsOf(state_, account, requestLanguage(request), kOfCardAsset, {cardAssetId})));
}

Answer SandboxBills::allCardsPage(const ReceivedRequest& request, const std::string& email)
{
    const auto window = pageWindow(request);
    if (const auto* refusal = std::get_if<Answer>(&window)) {
        return *refusal;
    }
    const auto& page = std::get<PageWindow>(window);
    // The empty condition leaves the account as the only filter, so no card needs checking, and
    // limit and offset directly follow the account in the values.
    const auto list = billsOf(state_, state_.accountId(email), requestLanguage(request), "", {page.limit, page.offset},
                              " LIMIT ? OFFSET ?");
    return Answer::envelope(kSuccess, "", dumped({{"list", list}}));
}

} // namespace devserver

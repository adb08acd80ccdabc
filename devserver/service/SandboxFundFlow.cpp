/*
 * Answers the month list and the month totals of one wallet asset, and writes the fund_flows rows
 * that both read. The two endpoints and the two test readers share one path: readQuery turns an
 * asset id and a month text into a Query or a refusal, then pageData or totalsData runs its SELECT
 * over that asset and time range. Rows enter through writeFundFlow, which copies the balance as it
 * stands and so must follow the movement, or through add, which takes the balance from its caller.
 * Both writers store the asset's asset_id, the key the SELECTs filter on, not its row_id.
 */
#include "devserver/service/SandboxFundFlow.hpp"

#include "devserver/catalogue/PeerTexts.hpp"
#include "devserver/service/SandboxState.hpp"
#include "devserver/service/SandboxSupport.hpp"
#include "devserver/store/Statement.hpp"

#include <sqlite3.h>

#include <chrono>
#include <regex>

namespace devserver {

using namespace sandbox;

namespace {

// The asset of the account by its asset id (text as sent): row, currency, symbol, places, icon.
struct AssetRow {
    // The row_id in table assets, the key writeFundFlow takes. Fund-flow rows carry asset_id
    // instead, so the queries below bind assetId and not this.
    std::int64_t row = 0;
    std::int64_t assetId = 0;
    std::string currency;
    std::string symbol;
    std::int64_t places = 0;
    std::string icon;
};

std::optional<AssetRow> findAsset(Store& store, std::int64_t account, const std::string& assetId)
{
    // The id is compared as text, so nothing is parsed and no number can overflow: asset 7 is
    // found by "7" but not by "07" or "7x".
    Statement asset(store.handle(),
                    "SELECT row_id, asset_id, currency, symbol, decimal_places, icon FROM assets "
                    "WHERE account = ? AND CAST(asset_id AS TEXT) = ?",
                    {account, assetId});
    // A request without "assetId" arrives here as an empty text and finds nothing, before the
    // statement is stepped.
    if (assetId.empty() || asset.step() != SQLITE_ROW) {
        return std::nullopt;
    }
    return AssetRow{asset.integer(0), asset.integer(1), asset.text(2), asset.text(3), asset.integer(4), asset.text(5)};
}

// The kind filter of a search type: every kind for "ALL" (or none sent).
std::string kindFilter(const std::string& searchType)
{
    // The empty text switches the filter off in pageData's SQL. A search type that no row has as
    // its kind is not refused; it gives an empty list.
    return searchType.empty() || searchType == "ALL" ? "" : searchType;
}

// The asset and month of a request, or the refusal.
struct Query {
    AssetRow asset;
    // Milliseconds, `from` included and `to` excluded: a row at the first midnight of a month
    // belongs to that month and not to the one before.
    std::int64_t from = 0;
    std::int64_t to = 0;
};

// The asset is checked before the month, so a request wrong in both is answered "Asset not found".
// Callers must test which alternative they hold before they take the Query.
std::variant<Query, Answer> readQuery(SandboxState& state, const std::string& email, const std::string& assetId,
                                      const std::string& yearMonth)
{
    const auto asset = findAsset(state.store, state.accountId(email), assetId);
    if (!asset) {
        return Answer::envelope(kParamError, "Asset not found");
    }
    const auto range = monthRange(yearMonth);
    if (!range) {
        return Answer::envelope(kParamError, "YearMonth must be yyyy-MM");
    }
    return Query{*asset, range->first, range->second};
}

// A page of the rows, their titles in `language` (the store keeps them in English).
nlohmann::json pageData(SandboxState& state, std::int64_t account, const Query& query, const std::string& searchType,
                        PageWindow page, Language language)
{
    const std::string kind = kindFilter(searchType);
    // `kind` is bound twice: once for the test that lets every row through when it is empty, once
    // for the comparison. The id breaks ties between rows of the same millisecond; without it
    // their order could differ from one page to the next, and a row could show twice or not at
    // all.
    Statement rows(state.store.handle(),
                   "SELECT at, title, amount, status, remain FROM fund_flows WHERE account = ? AND asset_id = ? "
                   "AND at >= ? AND at < ? AND (? = '' OR kind = ?) ORDER BY at DESC, id DESC LIMIT ? OFFSET ?",
                   {account, query.asset.assetId, query.from, query.to, kind, kind, page.limit, page.offset});
    // Made an array at once, so that a page without rows is sent as [] and not as null.
    auto list = nlohmann::json::array();
    while (rows.step() == SQLITE_ROW) {
        nlohmann::json record{
            {"amount", rows.text(2)},
            {"amountRemain", rows.text(4)},
            {"assetId", query.asset.assetId},
            {"currency", query.asset.currency},
            {"decimalPlaces", query.asset.places},
            {"icon", query.asset.icon},
            {"status", rows.text(3)},
            {"symbol", query.asset.symbol},
            {"time", std::to_string(rows.integer(0))},
            {"title", peerText(rows.text(1), language)},
            {"userId", account},
        };
        state.addPictureAddresses(record);
        list.push_back(std::move(record));
    }
    return {{"list", list}};
}

// Adds the amounts up as Decimal, because they are stored as text and SQLite's SUM would go
// through floating point. Amounts 10, -3.25 and -1.5 give an income of 10 and a spend of 4.75.
nlohmann::json totalsData(SandboxState& state, std::int64_t account, const Query& query)
{
    // No kind is filtered here, so the totals cover the whole month whatever search type the list
    // shows. A status other than 'FAILURE' counts.
    Statement rows(state.store.handle(),
                   "SELECT amount FROM fund_flows WHERE account = ? AND asset_id = ? AND at >= ? AND at < ? "
                   "AND status <> 'FAILURE'",
                   {account, query.asset.assetId, query.from, query.to});
    Decimal income;
    Decimal spend;
    while (rows.step() == SQLITE_ROW) {
        const Decimal amount = Decimal::fromString(rows.text(0));
        // An amount that does not read is left out of both sums and the rest still count.
        if (amount.isNaN()) {
            continue;
        }
        if (amount > Decimal()) {
            income = income + amount;
        } else {
            // Taking away a negative amount adds its size, which keeps the spend without sign. A
            // zero lands here too and changes nothing.
            spend = spend - amount;
        }
    }
    nlohmann::json record{
        {"amountIncome", income.stringValue()}, {"amountSpend", spend.stringValue()},
        {"assetId", query.asset.assetId},      {"currency", query.asset.currency},
        {"icon", query.asset.icon},            {"symbol", query.asset.symbol},
        {"userId", account},
    };
    state.addPictureAddresses(record);
    return record;
}

} // namespace

std::optional<std::pair<std::int64_t, std::int64_t>> monthRange(const std::string& yearMonth)
{
    // The whole text must match, so "2024-1" and "2024-01-05" fail. At most four digits reach
    // stoi, which therefore cannot overflow.
    static const std::regex form("([0-9]{4})-([0-9]{2})");
    std::smatch match;
    if (!std::regex_match(yearMonth, match, form)) {
        return std::nullopt;
    }
    using namespace std::chrono;
    const year_month first{year{std::stoi(match[1])}, month{static_cast<unsigned>(std::stoi(match[2]))}};
    // The pattern lets months such as "00" and "13" through; this check turns them away.
    if (!first.ok()) {
        return std::nullopt;
    }
    // "2024-02" gives 1706745600000 to 1709251200000, which is 29 days. Adding months{1} to a
    // year_month carries into the next year, so "2023-12" ends where 2024-01 begins.
    const auto start = sys_days{first / 1};
    const auto end = sys_days{(first + months{1}) / 1};
    return std::pair{duration_cast<milliseconds>(start.time_since_epoch()).count(),
                     duration_cast<milliseconds>(end.time_since_epoch()).count()};
}

bool writeFundFlow(Store& store, std::int64_t assetRow, std::int64_t at, const std::string& kind,
                   const std::string& title, const Decimal& amount, const std::string& status)
{
    // The SELECT supplies account, asset id and balance in the same statement, with '0' for a
    // balance that is NULL. An unknown row_id makes it insert nothing and still succeed, so the
    // change count is what tells the caller. It is read only after a successful run, since a
    // failed one would leave the count of an earlier statement.
    return Statement(store.handle(),
                     "INSERT INTO fund_flows (account, asset_id, at, kind, title, amount, status, remain) "
                     "SELECT account, asset_id, ?, ?, ?, ?, ?, COALESCE(balance, '0') FROM assets WHERE row_id = ?",
                     {at, kind, title, amount.stringValue(), status, assetRow})
               .run() &&
           sqlite3_changes(store.handle()) == 1;
}

SandboxFundFlow::SandboxFundFlow(SandboxState& state, BehaviourTable& table) : state_(state)
{
    // The handlers hold `this`, so the object must stay where it is for as long as the table can
    // call them.
    table.add("GET", "/asset/fundflow",
              {[this](const ReceivedRequest& request, const std::string& email) { return fundFlow(request, email); }});
    table.add("GET", "/asset/incomeAndSpend", {[this](const ReceivedRequest& request, const std::string& email) {
                  return incomeAndSpend(request, email);
              }});
}

bool SandboxFundFlow::add(const std::string& email, const std::string& currency, std::int64_t at,
                          const std::string& kind, const std::string& title, const std::string& amount,
                          const std::string& status, const std::string& remain)
{
    Statement asset(state_.store.handle(), "SELECT asset_id FROM assets WHERE account = ? AND currency = ?",
                    {state_.accountId(email), currency});
    // The step comes first because asset.integer(0) below reads the row it leaves current. The
    // texts of both numbers are only tested here and are stored as given, while writeFundFlow
    // stores Decimal's own text.
    if (asset.step() != SQLITE_ROW || Decimal::fromString(amount).isNaN() || Decimal::fromString(remain).isNaN()) {
        return false;
    }
    return Statement(state_.store.handle(),
                     "INSERT INTO fund_flows (account, asset_id, at, kind, title, amount, status, remain) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                     {state_.accountId(email), asset.integer(0), at, kind, title, amount, status, remain})
        .run();
}

std::string SandboxFundFlow::page(const std::string& email, std::int64_t assetId, const std::string& yearMonth,
                                  const std::string& searchType, std::int64_t pageNo, std::int64_t pageSize)
{
    // The id goes through text so that a test takes the same lookup as a request. A refusal comes
    // back as an empty string, without its message.
    const auto query = readQuery(state_, email, std::to_string(assetId), yearMonth);
    return std::holds_alternative<Query>(query)
               ? dumped(pageData(state_, state_.accountId(email), std::get<Query>(query), searchType,
                                 pageWindow(pageNo, pageSize), Language::english))
               : "";
}

std::string SandboxFundFlow::totals(const std::string& email, std::int64_t assetId, const std::string& yearMonth)
{
    const auto query = readQuery(state_, email, std::to_string(assetId), yearMonth);
    return std::holds_alternative<Query>(query)
               ? dumped(totalsData(state_, state_.accountId(email), std::get<Query>(query)))
               : "";
}

Answer SandboxFundFlow::fundFlow(const ReceivedRequest& request, const std::string& email)
{
    const auto query = readQuery(state_, email, request.queryValue("assetId").value_or(""),
                                 request.queryValue("yearMonth").value_or(""));
    if (const auto* refusal = std::get_if<Answer>(&query)) {
        return *refusal;
    }
    // Paging is read after asset and month, so their refusals come first. This pageWindow can
    // refuse a request, unlike the one `page` calls with two numbers.
    const auto window = pageWindow(request);
    if (const auto* refusal = std::get_if<Answer>(&window)) {
        return *refusal;
    }
    return Answer::envelope(kSuccess, "",
                            dumped(pageData(state_, state_.accountId(email), std::get<Query>(query),
                                            request.queryValue("searchType").value_or(""), std::get<PageWindow>(window),
                                            requestLanguage(request))));
}

Answer SandboxFundFlow::incomeAndSpend(const ReceivedRequest& request, const std::string& email)
{
    const auto query = readQuery(state_, email, request.queryValue("assetId").value_or(""),
                                 request.queryValue("yearMonth").value_or(""));
    if (const auto* refusal = std::get_if<Answer>(&query)) {
        return *refusal;
    }
    // No language is passed on, since the totals carry no titles to translate.
    return Answer::envelope(kSuccess, "", dumped(totalsData(state_, state_.accountId(email), std::get<Query>(query))));
}

} // namespace devserver

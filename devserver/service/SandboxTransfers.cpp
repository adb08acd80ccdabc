/*
 * Answers the requests that page through an account's recent payees, show a payee's profile and
 * send money, with calls beside them that seed a past transfer and list those made. The
 * constructor puts the three handlers in the behaviour table, and they all work on the shared
 * SandboxState. A profile look-up that finds somebody leaves a mark in the attempts log, and
 * transfer reads it through knownPayee to decide whether its payee costs a look-up. A transfer
 * settles the payer's side first, then the payee, then moves the money, and last writes the fund
 * flow records and the transfers row that recentTransfers reads.
 */
#include "devserver/service/SandboxTransfers.hpp"

#include "devserver/service/LookupBounds.hpp"
#include "devserver/store/Money.hpp"
#include "devserver/service/SandboxAccounts.hpp"
#include "devserver/service/SandboxFundFlow.hpp"
#include "devserver/service/SandboxState.hpp"
#include "devserver/service/SandboxSupport.hpp"
#include "devserver/store/AttemptLog.hpp"
#include "devserver/store/Statement.hpp"
#include "platform/foundation/Decimal.hpp"

#include <sqlite3.h>

namespace devserver {

using namespace sandbox;

namespace {

// The empty text is refused explicitly, because all_of is true of an empty range. A sign or a
// space fails too: "10001" passes, "-5" and " 5" do not.
bool isDigits(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The attempts' kind of a payee an account looked up and found (subject: the account's number,
// holder: the payee's): a transfer to it is no look-up of its own.
const std::string kPayeeFound = "payee-found";

Answer refusedTransfer(const std::string& reason)
{
    return Answer::envelope(SandboxTransfers::kTransferRefused, reason);
}

} // namespace

SandboxTransfers::SandboxTransfers(SandboxState& state, BehaviourTable& table) : state_(state)
{
    // The handlers capture this, so the object must live as long as the table may call them.
    table.add("GET", "/transfers/recentTransfers",
              {[this](const ReceivedRequest& request, const std::string& email) { return recentTransfers(request, email); }});
    table.add("GET", "/user/info/profile", {[this](const ReceivedRequest& request, const std::string& email) {
                  return profile(request, email);
              }});
    table.add("POST", "/transfers/user",
              {.behaviour = [this](const ReceivedRequest& request, const std::string& email) { return transfer(request, email); },
               .once = true,
               .proven = true,
               .reads = {{"fromAssetId"}, {"account"}, {"fromAmount", ReadField::As::amount}}});
}

bool SandboxTransfers::addTransfer(const std::string& payerEmail, const std::string& payeeEmail, std::int64_t assetId,
                                   const std::string& amount)
{
    // Opened before the two accountId calls, which may make the accounts: the early return below
    // then drops the new accounts along with everything else.
    Store::Transaction transaction(state_.store);
    const std::int64_t payer = state_.accountId(payerEmail);
    const std::int64_t payee = state_.accountId(payeeEmail);
    // The currency is taken from the payer's asset, so a seeded row cannot name a currency that
    // differs from its asset's.
    Statement asset(state_.store.handle(), "SELECT currency FROM assets WHERE account = ? AND asset_id = ?",
                    {payer, assetId});
    if (Decimal::fromString(amount).isNaN() || asset.step() != SQLITE_ROW) {
        return false;
    }
    return Statement(state_.store.handle(),
                     "INSERT INTO transfers (payer, payee, asset_id, currency, amount, at) VALUES (?, ?, ?, ?, ?, ?)",
                     {payer, payee, assetId, asset.text(0), amount, state_.now()})
               .run() &&
           transaction.commit();
}

Answer SandboxTransfers::recentTransfers(const ReceivedRequest& request, const std::string& email)
{
    // The window is either a refusal or a page. The refusal is tested first, since std::get throws
    // when the variant holds the other alternative.
    const auto window = pageWindow(request);
    if (const auto* refusal = std::get_if<Answer>(&window)) {
        return *refusal;
    }
    const auto& page = std::get<PageWindow>(window);
    // Grouping makes one row per payee, placed by its latest payment: with A paid at 10, B at 20
    // and A again at 30, the list is A, B. The highest transfer id settles equal times, so that
    // pages do not overlap by chance.
    Statement payees(state_.store.handle(),
                     "SELECT accounts.id, accounts.email, accounts.nickname, accounts.profile_photo FROM transfers "
                     "JOIN accounts ON accounts.id = transfers.payee WHERE transfers.payer = ? "
                     "GROUP BY transfers.payee ORDER BY MAX(transfers.at) DESC, MAX(transfers.id) DESC "
                     "LIMIT ? OFFSET ?",
                     {state_.accountId(email), page.limit, page.offset});
    auto list = nlohmann::json::array();
    while (payees.step() == SQLITE_ROW) {
        const std::string payeeEmail = payees.text(1);
        nlohmann::json payee = {
            {"email", payeeEmail},
            {"id", payees.integer(0)},
            {"nickname", nicknameOf(payeeEmail, payees.isNull(2) ? std::nullopt : std::optional(payees.text(2)))},
            {"profilePhoto", payees.isNull(3) ? "" : payees.text(3)},
        };
        // Changes the photo inside the record, so it has to come before the record is moved into
        // the list.
        state_.addPictureAddresses(payee["profilePhoto"]);
        list.push_back(std::move(payee));
    }
    return Answer::envelope(kSuccess, "", dumped({{"list", list}}));
}

Answer SandboxTransfers::profile(const ReceivedRequest& request, const std::string& asker)
{
    const std::string key = request.queryValue("userIdOrEmail").value_or("");
    if (key.empty()) {
        return Answer::envelope(kParamError, "UserIdOrEmail is required");
    }
    // Asked before the search, so that a refusal is the same for an account that exists and one
    // that does not. An empty key has already returned and costs no look-up.
    if (auto refusal = lookupRefusal(state_, state_.accountId(asker))) {
        return *refusal;
    }
    std::optional<std::string> email;
    if (isDigits(key)) {
        // The id is compared as text, so digits too long for an integer simply match nothing, and
        // "010001" does not find account 10001.
        Statement found(state_.store.handle(), "SELECT email FROM accounts WHERE CAST(id AS TEXT) = ?", {key});
        if (found.step() == SQLITE_ROW) email = found.text(0);
    } else if (const auto account = state_.accounts.find(key)) {
        email = account->email;
    }
    if (!email) {
        return Answer::envelope(kAccountNotExist, "User does not exist");
    }
    // The mark is written for a found account only, under the asker's id and the found id, the
    // same pair that knownPayee counts.
    if (const auto found = state_.accounts.find(*email)) {
        state_.attempts.record(kPayeeFound, std::to_string(state_.accountId(asker)), std::to_string(found->id),
                               state_.now());
    }
    // What the transfer screens show of a payee, and no more: the user's mobile and region stay
    // the user's ("mobile" is kept, empty, for the app's record of a payee).
    const auto user = nlohmann::json::parse(userRecord(state_, *email, requestLanguage(request)));
    const nlohmann::json payee = {{"email", user["email"]},
                                  {"id", user["id"]},
                                  {"mobile", ""},
                                  {"nickname", user["nickname"]},
                                  {"profilePhoto", user["profilePhoto"]}};
    return Answer::envelope(kSuccess, "", dumped(payee));
}

Answer SandboxTransfers::transfer(const ReceivedRequest& request, const std::string& email)
{
    Store& store = state_.store;
    const std::int64_t payer = state_.accountId(email);
    // Matching on the payer's account as well as the asset id means that another account's asset
    // is answered like one that does not exist.
    Statement asset(store.handle(),
                    "SELECT row_id, currency, decimal_places, icon, symbol, type, asset_id FROM assets "
                    "WHERE account = ? AND CAST(asset_id AS TEXT) = ?",
                    {payer, request.field("fromAssetId").value_or("")});
    if (asset.step() != SQLITE_ROW) {
        return refusedTransfer("No such asset");
    }
    const BalanceRef from{BalanceRef::Holder::asset, asset.integer(0)};
    const std::string currency = asset.text(1);
    const std::int64_t places = asset.integer(2), assetId = asset.integer(6);
    const std::string icon = asset.text(3), symbol = asset.text(4), type = asset.text(5);
    // All that does not need the payee is checked first, so that no refusal tells whether an
    // account exists without passing the look-up bound.
    const std::string amountText = request.field("fromAmount").value_or("");
    const auto amount = positiveAmount(amountText);
    if (!amount) {
        return refusedTransfer(amountRefusal(amountText, "Invalid amount"));
    }
    // The comparison is strict, so the whole balance can be sent: 5 out of a balance of 5 passes.
    if (balanceOf(store, from).value_or(Decimal()) < *amount) {
        return Answer::envelope(kInsufficientBalance, "Insufficient balance");
    }
    // The negated exponent is the number of decimal places: 1.234 has exponent -3, and 3 > 2
    // refuses it for an asset of two places. A whole number gives zero or less and passes.
    if (-amount->exponent() > places) {
        return refusedTransfer("Too many decimal places");
    }
    const std::string account = request.field("account").value_or("");
    // The payer's own id is no news to the payer, so this can be refused ahead of the look-up
    // bound. A padded form such as "010001" gets past this test but finds no row below, where ids
    // are compared as text too.
    if (account == std::to_string(payer)) {
        return refusedTransfer("You cannot transfer to yourself");
    }
    // A payee the account has neither paid nor looked up is a look-up of its own.
    if (!knownPayee(payer, account)) {
        if (auto refusal = lookupRefusal(state_, payer)) {
            return *refusal;
        }
    }
    Statement payeeRow(store.handle(), "SELECT id FROM accounts WHERE CAST(id AS TEXT) = ?", {account});
    // Text that is not digits was unknown to knownPayee and has thus gone through the look-up
    // bound, and gets the same answer as an unused id.
    if (!isDigits(account) || payeeRow.step() != SQLITE_ROW) {
        return refusedTransfer("User does not exist");
    }
    const std::int64_t payee = payeeRow.integer(0);
    // Remembered so that a refused move takes back only an asset made here, never one the payee
    // already had.
    const bool newAsset = !assetBalance(store, payee, currency);
    if (newAsset) {
        // The aggregate without GROUP BY gives exactly one row even when the payee has no assets:
        // the new asset_id is then 0 + 1 = 1, and for a payee holding assets 1 and 2 it is 3.
        Statement(store.handle(),
                  "INSERT INTO assets (account, asset_id, balance, currency, decimal_places, default_asset, icon, symbol, "
                  "type, user_id) SELECT ?1, COALESCE(MAX(asset_id), 0) + 1, '0', ?2, ?3, 0, ?4, ?5, ?6, ?1 "
                  "FROM assets WHERE account = ?1",
                  {payee, currency, places, icon, symbol, type})
            .run();
    }
    // Looked up again to get the row just made. If there is still none, the move counts as
    // noSuchBalance and is refused.
    const auto to = assetBalance(store, payee, currency);
    const MoveResult moved = to ? moveMoney(store, from, *to, *amount, "transfer") : MoveResult::noSuchBalance;
    if (moved != MoveResult::moved) {
        if (newAsset && to) {
            Statement(store.handle(), "DELETE FROM assets WHERE row_id = ?", {to->row}).run();
        }
        return refusedMove(moved);
    }
    // Both ids are fixed, so the join of accounts with itself gives one row: columns 0 and 1 are
    // the payer's e-mail and nickname, 2 and 3 the payee's.
    Statement names(store.handle(), "SELECT a.email, a.nickname, b.email, b.nickname FROM accounts a, accounts b "
                                    "WHERE a.id = ? AND b.id = ?", {payer, payee});
    names.step();
    // Takes the column of an e-mail and expects the nickname in the next one, so name(0) is the
    // payer and name(2) the payee. It reads the current row of names, hence the step before it.
    const auto name = [&](int column) {
        return nicknameOf(names.text(column), names.isNull(column + 1) ? std::nullopt : std::optional(names.text(column + 1)));
    };
    // The two records mirror each other: a transfer of 5 gives -5 on the payer's asset and 5 on
    // the payee's, each naming the other party.
    writeFundFlow(store, from.row, state_.now(), "TRANSFER", "Transfer to " + name(2), -*amount);
    writeFundFlow(store, to->row, state_.now(), "TRANSFER", "Transfer from " + name(0), *amount);
    // This row also makes the payee a known one for the payer's later transfers. It keeps the
    // parsed amount's text, while the answer repeats the text that was sent.
    Statement(store.handle(),
              "INSERT INTO transfers (payer, payee, asset_id, currency, amount, at) VALUES (?, ?, ?, ?, ?, ?)",
              {payer, payee, assetId, currency, amount->stringValue(), state_.now()})
        .run();
    return Answer::envelope(kSuccess, "",
                            dumped({{"amount", amountText}, {"currency", currency}, {"status", "SUCCESS"}}));
}

bool SandboxTransfers::knownPayee(std::int64_t payer, const std::string& payee)
{
    if (!isDigits(payee)) {
        return false;
    }
    // A past payment has no time limit here, unlike a look-up, whose mark counts only within the
    // log's longest window. The log is not asked when a payment is found.
    Statement paid(state_.store.handle(),
                   "SELECT 1 FROM transfers WHERE payer = ? AND CAST(payee AS TEXT) = ? LIMIT 1", {payer, payee});
    return paid.step() == SQLITE_ROW ||
           state_.attempts.count(kPayeeFound, {{"subject", std::to_string(payer)}, {"holder", payee}},
                                 state_.now() - AttemptLog::kLongestWindow) > 0;
}

std::string SandboxTransfers::transfersOf(const std::string& email)
{
    // Ordered by row id, the order of recording, and not grouped: a payee paid twice appears
    // twice.
    Statement rows(state_.store.handle(),
                   "SELECT accounts.email, transfers.currency, transfers.amount FROM transfers "
                   "JOIN accounts ON accounts.id = transfers.payee WHERE transfers.payer = ? ORDER BY transfers.id",
                   {state_.accountId(email)});
    auto list = nlohmann::json::array();
    while (rows.step() == SQLITE_ROW) {
        list.push_back({{"payee", rows.text(0)}, {"currency", rows.text(1)}, {"amount", rows.text(2)}});
    }
    return dumped(list);
}

} // namespace devserver

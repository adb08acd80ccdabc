/*
 * Moves money between the balances of the cards and assets tables and writes a ledger row for each
 * movement. A move first checks the amount, reads the balances, and checks precision and cover,
 * then writes the new balances and their movements in one transaction. Money entering or leaving
 * the service is booked against a pseudo-holder called outside, as are both sides of an exchange.
 * conservationProblems() replays the ledger and compares it with the stored balances, so a balance
 * changed without a matching movement shows up there.
 */
#include "devserver/Money.hpp"

#include "devserver/Statement.hpp"
#include "devserver/Store.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <utility>

namespace devserver {

namespace {

// How the ledger names a balance's table, and the world outside.
constexpr const char* kOutside = "outside";

// These names serve both as SQL table names, which cannot be bound as parameters, and as holder
// names in the ledger. conservationProblems() lists the same two strings, so the three uses must
// change together.
const char* tableOf(BalanceRef::Holder holder)
{
    return holder == BalanceRef::Holder::card ? "cards" : "assets";
}

struct Held {
    Decimal amount;
    std::int64_t decimalPlaces = 0;
    std::string currency;
};

std::optional<Held> held(Store& store, BalanceRef balance)
{
    Statement row(store.handle(),
                  std::string("SELECT balance, decimal_places, currency FROM ") + tableOf(balance.holder) +
                      " WHERE row_id = ?",
                  {balance.row});
    if (row.step() != SQLITE_ROW) {
        return std::nullopt;
    }
    // A NULL balance counts as zero; only a missing row gives nothing.
    return Held{row.isNull(0) ? Decimal() : Decimal::fromString(row.text(0)), row.integer(1), row.text(2)};
}

// Stores an absolute amount, not a difference, so the caller must have worked it out from the
// balance it read.
bool writeBalance(Store& store, BalanceRef balance, const Decimal& amount)
{
    return Statement(store.handle(), std::string("UPDATE ") + tableOf(balance.holder) + " SET balance = ? WHERE row_id = ?",
                     {amount.stringValue(), balance.row})
        .run();
}

// The time stamp of a movement. It is wall-clock time, which can be set back, so it need not
// ascend with the order of insertion.
std::int64_t nowMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Adds one ledger row. The amount is positive and the direction lies in from and to; the outside
// holder goes with row 0, the key that conservationProblems() removes.
bool record(Store& store, const std::string& fromHolder, std::int64_t fromRow, const std::string& toHolder,
            std::int64_t toRow, const Decimal& amount, const std::string& note)
{
    return Statement(store.handle(),
                     "INSERT INTO movements (from_holder, from_row, to_holder, to_row, amount, note, at) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?)",
                     {fromHolder, fromRow, toHolder, toRow, amount.stringValue(), note, nowMilliseconds()})
        .run();
}

// `sql` must select row_id as its first column; when several rows match, the first one is taken.
std::optional<BalanceRef> findBalance(Store& store, BalanceRef::Holder holder, const char* sql,
                                      std::initializer_list<SqlValue> parameters)
{
    Statement row(store.handle(), sql, parameters);
    if (row.step() != SQLITE_ROW) {
        return std::nullopt;
    }
    return BalanceRef{holder, row.integer(0)};
}

// Money that crosses the service's border: into the balance from outside (`in`), or out of it.
MoveResult crossTheBorder(Store& store, BalanceRef balance, const Decimal& amount, bool in, const std::string& note)
{
    if (amount.isNaN() || amount <= Decimal()) {
        return MoveResult::notPositive;
    }
    const auto holds = held(store, balance);
    if (!holds) {
        return MoveResult::noSuchBalance;
    }
    // Refuses an amount with more decimals than the balance keeps, instead of rounding it: with
    // two places 1.005 becomes 1.00, differs and is refused, while 1.5 passes.
    if (amount.rounded(static_cast<int>(holds->decimalPlaces), RoundingMode::down) != amount) {
        return MoveResult::tooPrecise;
    }
    const Decimal after = in ? holds->amount + amount : holds->amount - amount;
    // Applies in both directions: a balance of -5 that receives 3 would still be at -2, and is
    // refused as well.
    if (after < Decimal()) {
        return MoveResult::beyondBalance;
    }
    const char* const table = tableOf(balance.holder);
    Store::Transaction transaction(store);
    const bool written = transaction.began() && writeBalance(store, balance, after) &&
                         (in ? record(store, kOutside, 0, table, balance.row, amount, note)
                             : record(store, table, balance.row, kOutside, 0, amount, note));
    // A failed write or commit is reported as noSuchBalance too, so that result does not prove
    // that the row is missing.
    return written && transaction.commit() ? MoveResult::moved : MoveResult::noSuchBalance;
}

} // namespace

MoveResult moveMoney(Store& store, BalanceRef from, BalanceRef to, const Decimal& amount, const std::string& note)
{
    if (amount.isNaN() || amount <= Decimal()) {
        return MoveResult::notPositive;
    }
    const auto payer = held(store, from);
    const auto payee = held(store, to);
    // The two must differ because both balances are read before either is written. Moving 3 within
    // a balance of 10 would write 7 and then 13, creating money.
    if (!payer || !payee || from == to) {
        return MoveResult::noSuchBalance;
    }
    if (payer->currency != payee->currency) {
        return MoveResult::currenciesDiffer;
    }
    // The coarser side decides, so that both can hold the amount exactly: between two and eight
    // places, 0.001 is refused.
    const auto places = static_cast<int>(std::min(payer->decimalPlaces, payee->decimalPlaces));
    if (amount.rounded(places, RoundingMode::down) != amount) {
        return MoveResult::tooPrecise;
    }
    if (payer->amount - amount < Decimal()) {
        return MoveResult::beyondBalance;
    }
    Store::Transaction transaction(store);
    // The && chain stops at the first failure, and commit is reached only when both balances and
    // the movement have been written.
    const bool written = transaction.began() && writeBalance(store, from, payer->amount - amount) &&
                         writeBalance(store, to, payee->amount + amount) &&
                         record(store, tableOf(from.holder), from.row, tableOf(to.holder), to.row, amount, note);
    return written && transaction.commit() ? MoveResult::moved : MoveResult::noSuchBalance;
}

// Debits one balance and credits the other with amounts the caller has already converted; no rate
// is computed or checked here, and the currencies are not compared.
MoveResult exchangeMoney(Store& store, BalanceRef from, const Decimal& debit, BalanceRef to, const Decimal& credit,
                         const std::string& note)
{
    if (debit.isNaN() || debit <= Decimal() || credit.isNaN() || credit <= Decimal()) {
        return MoveResult::notPositive;
    }
    const auto payer = held(store, from);
    const auto payee = held(store, to);
    if (!payer || !payee || from == to) {
        return MoveResult::noSuchBalance;
    }
    // Each amount is measured against its own side's places, since debit and credit are separate
    // figures.
    if (debit.rounded(static_cast<int>(payer->decimalPlaces), RoundingMode::down) != debit ||
        credit.rounded(static_cast<int>(payee->decimalPlaces), RoundingMode::down) != credit) {
        return MoveResult::tooPrecise;
    }
    if (payer->amount - debit < Decimal()) {
        return MoveResult::beyondBalance;
    }
    Store::Transaction transaction(store);
    // The ledger gets two rows through outside, because one row holds a single amount. For a debit
    // of 100 and a credit of 92, the payer's movements fall by 100 and the payee's rise by 92,
    // each matching its balance.
    const bool written = transaction.began() && writeBalance(store, from, payer->amount - debit) &&
                         writeBalance(store, to, payee->amount + credit) &&
                         record(store, tableOf(from.holder), from.row, kOutside, 0, debit, note) &&
                         record(store, kOutside, 0, tableOf(to.holder), to.row, credit, note);
    return written && transaction.commit() ? MoveResult::moved : MoveResult::noSuchBalance;
}

MoveResult sendOut(Store& store, BalanceRef from, const Decimal& amount, const std::string& note)
{
    return crossTheBorder(store, from, amount, false, note);
}

MoveResult bringIn(Store& store, BalanceRef to, const Decimal& amount, const std::string& note)
{
    return crossTheBorder(store, to, amount, true, note);
}

// Gives zero for a row whose balance is NULL, and nothing when there is no such row.
std::optional<Decimal> balanceOf(Store& store, BalanceRef balance)
{
    const auto found = held(store, balance);
    return found ? std::optional<Decimal>(found->amount) : std::nullopt;
}

// Writes the ledger row alone and leaves the balance untouched; the stored balance has to change
// by the same amount elsewhere, or conservationProblems() reports the row.
void recordOutsideChange(Store& store, BalanceRef balance, const Decimal& change, const std::string& note)
{
    if (change.isZero() || change.isNaN()) {
        return;
    }
    // Keeps ledger amounts positive: a change of -2.50 is booked as 2.50 from the balance to
    // outside.
    if (change.isNegative()) {
        record(store, tableOf(balance.holder), balance.row, kOutside, 0, -change, note);
    } else {
        record(store, kOutside, 0, tableOf(balance.holder), balance.row, change, note);
    }
}

std::optional<BalanceRef> assetBalance(Store& store, std::int64_t account, const std::string& currency)
{
    return findBalance(store, BalanceRef::Holder::asset, "SELECT row_id FROM assets WHERE account = ? AND currency = ?",
                       {account, currency});
}

// Several cards of an account may share a card_asset_id; the lowest row_id is then chosen, so
// repeated calls agree as long as the rows stay the same.
std::optional<BalanceRef> cardBalance(Store& store, std::int64_t account, std::int64_t cardAssetId)
{
    return findBalance(store, BalanceRef::Holder::card,
                       "SELECT row_id FROM cards WHERE account = ? AND card_asset_id = ? ORDER BY row_id LIMIT 1",
                       {account, cardAssetId});
}

std::vector<std::string> conservationProblems(Store& store)
{
    // What the ledger says each balance holds, by table and row.
    std::map<std::pair<std::string, std::int64_t>, Decimal> net;
    Statement movements(store.handle(), "SELECT from_holder, from_row, to_holder, to_row, amount FROM movements");
    while (movements.step() == SQLITE_ROW) {
        const Decimal amount = Decimal::fromString(movements.text(4));
        // Each movement lowers its source and raises its target. Bringing 10 into card row 3 and
        // moving 4 of it to asset row 7 leaves 6 and 4.
        net[{movements.text(0), movements.integer(1)}] = net[{movements.text(0), movements.integer(1)}] - amount;
        net[{movements.text(2), movements.integer(3)}] = net[{movements.text(2), movements.integer(3)}] + amount;
    }
    // Outside has no stored balance to compare with, and its sum mixes currencies.
    net.erase({kOutside, 0});

    std::vector<std::string> problems;
    for (const char* table : {"assets", "cards"}) {
        Statement rows(store.handle(), std::string("SELECT row_id, balance FROM ") + table);
        while (rows.step() == SQLITE_ROW) {
            const auto key = std::make_pair(std::string(table), rows.integer(0));
            const Decimal holds = rows.isNull(1) ? Decimal() : Decimal::fromString(rows.text(1));
            // A row without movements must hold zero, so an opening balance needs a movement as
            // well.
            const Decimal recorded = net.contains(key) ? net[key] : Decimal();
            // Matched rows leave the map, so what remains after both tables belongs to rows that
            // no longer exist.
            net.erase(key);
            if (holds != recorded) {
                problems.push_back(std::string(table) + " row " + std::to_string(key.second) + " holds " +
                                   holds.stringValue() + " but its movements add up to " + recorded.stringValue());
            }
        }
    }
    for (const auto& [key, amount] : net) {
        // A vanished row is acceptable if its movements cancel out; otherwise money disappeared
        // with it.
        if (!amount.isZero()) {
            problems.push_back(key.first + " row " + std::to_string(key.second) + " is gone with " + amount.stringValue() +
                               " that its movements left in it");
        }
    }
    return problems;
}

} // namespace devserver

/*
 * Changes the balances of cards and wallet assets in SQLite and keeps a ledger of the movements,
 * so that the two can be checked against each other. The moving functions read the rows, work out
 * the new balances in memory and return a refusal before anything is written; then they write the
 * balances and their ledger rows in one transaction. Money from or to the world beyond the store
 * is booked against a holder that has no row, and an exchange is booked as two legs through
 * another such holder. The check at the end replays the ledger in id order and compares its sums
 * with the rows, so a balance written by other code needs a ledger row of its own.
 */
#include "devserver/store/Money.hpp"

#include "devserver/store/Conversion.hpp"
#include "devserver/store/Statement.hpp"
#include "devserver/store/Store.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string_view>
#include <utility>

namespace devserver {

namespace {

// How the ledger names a balance's table, the world outside and the service's exchange, and
// what an exchange's legs add to their note before the rate.
constexpr const char* kOutside = "outside";
constexpr const char* kExchange = "exchange";
// exchangeMoney writes this before the rate and exchangeProblem searches for it to read the rate
// back, so a changed text would make the exchanges already in a ledger fail the check.
constexpr const char* kAtRate = " at ";

// The notes that begin every movement allowed to cross the border (Money.hpp).
constexpr std::string_view kBorderNotes[] = {"seed", "crypto deposit", "crypto withdraw", "card issuing fee",
                                             "card cancelled", "account deleted"};

// What one read of a row gives: the amount to reckon from, the places that limit how fine a moved
// amount may be, and the currency moveMoney compares.
struct Held {
    Decimal amount;
    std::int64_t decimalPlaces = 0;
    std::string currency;
};

// Gives nothing when the row does not exist, which the callers turn into noSuchBalance. A row
// whose balance is NULL does exist and counts as holding zero.
std::optional<Held> held(Store& store, BalanceRef balance)
{
    Statement row(store.handle(),
                  std::string("SELECT balance, decimal_places, currency FROM ") + balanceTable(balance.holder) +
                      " WHERE row_id = ?",
                  {balance.row});
    if (row.step() != SQLITE_ROW) {
        return std::nullopt;
    }
    return Held{row.isNull(0) ? Decimal() : Decimal::fromString(row.text(0)), row.integer(1), row.text(2)};
}

// Writes the finished amount, not a difference, so the caller must have reckoned it from the row's
// present balance. It leaves no trace in the ledger: each caller pairs it with record in the same
// transaction.
bool writeBalance(Store& store, BalanceRef balance, const Decimal& amount)
{
    return Statement(store.handle(), std::string("UPDATE ") + balanceTable(balance.holder) + " SET balance = ? WHERE row_id = ?",
                     {amount.stringValue(), balance.row})
        .run();
}

std::int64_t nowMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Adds one ledger row, stamped in milliseconds since the epoch. The amount is positive and the
// direction lies in which side is `from`. The outside and the exchange are recorded with row 0,
// the key under which conservationProblems drops their sums.
bool record(Store& store, const std::string& fromHolder, std::int64_t fromRow, const std::string& toHolder,
            std::int64_t toRow, const Decimal& amount, const std::string& note)
{
    return Statement(store.handle(),
                     "INSERT INTO movements (from_holder, from_row, to_holder, to_row, amount, note, at) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?)",
                     {fromHolder, fromRow, toHolder, toRow, amount.stringValue(), note, nowMilliseconds()})
        .run();
}

// The statement must select the row's number as its first column; only the first row found is
// used.
std::optional<BalanceRef> findBalance(Store& store, BalanceRef::Holder holder, const char* sql,
                                      std::initializer_list<SqlValue> parameters)
{
    Statement row(store.handle(), sql, parameters);
    if (row.step() != SQLITE_ROW) {
        return std::nullopt;
    }
    return BalanceRef{holder, row.integer(0)};
}

// The balance after `amount` came in (`in`) or went out: `after` receives it unless the amount
// is finer than the balance's places, the result is not exact or leaves the balance's range.
MoveResult settle(const Held& held, const Decimal& amount, bool in, Decimal& after)
{
    // Rounding down changes the amount exactly when it has digits below the balance's places: with
    // 2 places 1.005 becomes 1.00 and is refused, while 1.50 stays equal and passes.
    if (amount.rounded(static_cast<int>(held.decimalPlaces), RoundingMode::down) != amount) {
        return MoveResult::tooPrecise;
    }
    // Assigned before the checks that follow, so it may hold a refused result; callers use it only
    // when the answer is `moved`.
    after = in ? held.amount + amount : held.amount - amount;
    if (!in && after < Decimal()) {
        return MoveResult::beyondBalance;
    }
    // The result was rounded unless it keeps every place of both operands or needs no more
    // than the 38 digits from the highest place of the two (and a carry) to the lowest.
    const int lowest = std::min(held.amount.exponent(), amount.exponent());
    const int highest = std::max(held.amount.exponent() + held.amount.significantDigitCount(),
                                 amount.exponent() + amount.significantDigitCount()) + 1;
    // Both tests are needed. Adding 1e-30 to 10^15 spans 17 - (-30) = 47 digits, more than 38, and
    // the sum's lowest place lies above -30, so digits were lost. The exponent alone proves
    // nothing: 0.5 + 0.5 may be kept as 1, with a higher exponent, yet it spans only 2 digits and
    // is exact.
    if (after.isNaN() || (!held.amount.isZero() && !after.isZero() && highest - lowest > Decimal::maxDigits &&
                          after.exponent() > lowest)) {
        return MoveResult::inexact;
    }
    // Only incoming money meets the upper limit, and a balance of exactly the largest amount is
    // still allowed.
    return in && after > largestBalance() ? MoveResult::beyondLargest : MoveResult::moved;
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
    Decimal after;
    if (const MoveResult settled = settle(*holds, amount, in, after); settled != MoveResult::moved) {
        return settled;
    }
    const char* const table = balanceTable(balance.holder);
    Store::Transaction transaction(store);
    // The chain stops at the first failure and then skips the commit. A failed begin, write or
    // commit is answered with noSuchBalance too, here as in moveMoney and exchangeMoney.
    const bool written = transaction.began() && writeBalance(store, balance, after) &&
                         (in ? record(store, kOutside, 0, table, balance.row, amount, note)
                             : record(store, table, balance.row, kOutside, 0, amount, note));
    return written && transaction.commit() ? MoveResult::moved : MoveResult::noSuchBalance;
}

} // namespace

// The name goes straight into SQL text and also into the ledger as the holder, so it must match
// the table names conservationProblems walks through.
const char* balanceTable(BalanceRef::Holder holder)
{
    return holder == BalanceRef::Holder::card ? "cards" : "assets";
}

Decimal largestBalance()
{
    return Decimal(1'000'000'000'000'000);
}

MoveResult moveMoney(Store& store, BalanceRef from, BalanceRef to, const Decimal& amount, const std::string& note)
{
    if (amount.isNaN() || amount <= Decimal()) {
        return MoveResult::notPositive;
    }
    const auto payer = held(store, from);
    const auto payee = held(store, to);
    // A balance moved to itself has to be refused, since both new amounts are reckoned from the
    // same start: moving 3 within a row of 10 would write 7 and then 13, making money.
    if (!payer || !payee || from == to) {
        return MoveResult::noSuchBalance;
    }
    if (payer->currency != payee->currency) {
        return MoveResult::currenciesDiffer;
    }
    Decimal payerAfter;
    Decimal payeeAfter;
    MoveResult result = settle(*payer, amount, false, payerAfter);
    const MoveResult received = settle(*payee, amount, true, payeeAfter);
    // With a payer holding 1 at 2 places and a payee of 0 places, an amount of 1.5 gives
    // beyondBalance for the payer and tooPrecise for the payee; the answer is tooPrecise.
    if (result == MoveResult::moved || received == MoveResult::tooPrecise) {
        result = received; // finer than either balance keeps is told before a shortfall
    }
    if (result != MoveResult::moved) {
        return result;
    }
    Store::Transaction transaction(store);
    const bool written = transaction.began() && writeBalance(store, from, payerAfter) &&
                         writeBalance(store, to, payeeAfter) &&
                         record(store, balanceTable(from.holder), from.row, balanceTable(to.holder), to.row, amount, note);
    return written && transaction.commit() ? MoveResult::moved : MoveResult::noSuchBalance;
}

// Takes `debit` from one balance and pays its value at `rate` into the other. Currencies are not
// compared here, and a rate that is not a positive number is answered with noSuchBalance. `credit`
// is set only after the commit, so on any refusal it keeps the caller's value.
MoveResult exchangeMoney(Store& store, BalanceRef from, const Decimal& debit, BalanceRef to, const Decimal& rate,
                         const std::string& note, Decimal& credit)
{
    if (debit.isNaN() || debit <= Decimal()) {
        return MoveResult::notPositive;
    }
    const auto payer = held(store, from);
    const auto payee = held(store, to);
    if (!payer || !payee || from == to || rate.isNaN() || rate <= Decimal()) {
        return MoveResult::noSuchBalance;
    }
    Decimal payerAfter;
    if (const MoveResult paid = settle(*payer, debit, false, payerAfter); paid != MoveResult::moved) {
        return paid;
    }
    const Decimal converted = creditAtRate(debit, rate, static_cast<int>(payee->decimalPlaces));
    // A small debit can come to zero at the payee's places; without this stop the payer would be
    // charged and nothing paid in.
    if (converted.isNaN() || converted <= Decimal()) {
        return MoveResult::convertsToNothing;
    }
    Decimal payeeAfter;
    if (const MoveResult received = settle(*payee, converted, true, payeeAfter); received != MoveResult::moved) {
        return received;
    }
    // Both legs carry the same note with the rate at its end. Exchanging 10 at 0.5 with the note
    // "swap" records 10 into the exchange and 5 out of it, both as "swap at 0.5". The debit must
    // be recorded directly before the credit, because the check pairs them by order.
    const std::string legs = note + kAtRate + rate.stringValue();
    Store::Transaction transaction(store);
    const bool written = transaction.began() && writeBalance(store, from, payerAfter) &&
                         writeBalance(store, to, payeeAfter) &&
                         record(store, balanceTable(from.holder), from.row, kExchange, 0, debit, legs) &&
                         record(store, kExchange, 0, balanceTable(to.holder), to.row, converted, legs);
    if (!written || !transaction.commit()) {
        return MoveResult::noSuchBalance;
    }
    credit = converted;
    return MoveResult::moved;
}

// The note is not checked when the money moves, here or in bringIn; one that does not begin with
// an entry of kBorderNotes is reported later by conservationProblems.
MoveResult sendOut(Store& store, BalanceRef from, const Decimal& amount, const std::string& note)
{
    return crossTheBorder(store, from, amount, false, note);
}

MoveResult bringIn(Store& store, BalanceRef to, const Decimal& amount, const std::string& note)
{
    return crossTheBorder(store, to, amount, true, note);
}

std::optional<Decimal> balanceOf(Store& store, BalanceRef balance)
{
    const auto found = held(store, balance);
    return found ? std::optional<Decimal>(found->amount) : std::nullopt;
}

// Writes the ledger row alone, for a balance that the caller changes itself. The sign picks the
// direction and the amount is stored positive: a change of -5 becomes 5 from the balance to the
// outside. Zero leaves no row.
void recordOutsideChange(Store& store, BalanceRef balance, const Decimal& change, const std::string& note)
{
    if (change.isZero() || change.isNaN()) {
        return;
    }
    if (change.isNegative()) {
        record(store, balanceTable(balance.holder), balance.row, kOutside, 0, -change, note);
    } else {
        record(store, kOutside, 0, balanceTable(balance.holder), balance.row, change, note);
    }
}

// The table's UNIQUE (account, currency) means at most one row can match.
std::optional<BalanceRef> assetBalance(Store& store, std::int64_t account, const std::string& currency)
{
    return findBalance(store, BalanceRef::Holder::asset, "SELECT row_id FROM assets WHERE account = ? AND currency = ?",
                       {account, currency});
}

// Several card rows may share a card asset, as no constraint forbids it; the lowest row number
// wins, so repeated calls settle on the same row.
std::optional<BalanceRef> cardBalance(Store& store, std::int64_t account, std::int64_t cardAssetId)
{
    return findBalance(store, BalanceRef::Holder::card,
                       "SELECT row_id FROM cards WHERE account = ? AND card_asset_id = ? ORDER BY row_id LIMIT 1",
                       {account, cardAssetId});
}

namespace {

// Compares beginnings only, so a note may go on with details: "card cancelled 42" passes.
bool mayCrossTheBorder(const std::string& note)
{
    return std::any_of(std::begin(kBorderNotes), std::end(kBorderNotes),
                       [&](std::string_view allowed) { return note.starts_with(allowed); });
}

// The problem of an exchange's two legs, "" when the credit is at most the debit times the rate
// of their note.
std::string exchangeProblem(const Decimal& debit, const std::string& debitNote, const Decimal& credit,
                            const std::string& creditNote)
{
    // The last occurrence is taken because the caller's own note may contain the same word: "sale
    // at noon at 1.5" yields 1.5.
    const auto at = debitNote.rfind(kAtRate);
    const Decimal rate =
        at == std::string::npos ? Decimal::notANumber() : Decimal::fromString(debitNote.substr(at + std::string_view(kAtRate).size()));
    if (debitNote != creditNote || rate.isNaN() || rate <= Decimal()) {
        return "an exchange's legs \"" + debitNote + "\" and \"" + creditNote + "\" do not name one rate";
    }
    // Less than the product is accepted, since the credit is cut to the payee's places; only a
    // payout above it would have made money.
    if (credit > debit * rate) {
        return "an exchange of " + debit.stringValue() + " at " + rate.stringValue() + " paid out " +
               credit.stringValue();
    }
    return "";
}

} // namespace

// Returns one sentence per problem, and an empty list when the ledger and the balances agree. It
// only reads.
std::vector<std::string> conservationProblems(Store& store)
{
    std::vector<std::string> problems;
    // What the ledger says each balance holds, by table and row; every crossing of the border
    // and every exchange checked on the way.
    std::map<std::pair<std::string, std::int64_t>, Decimal> net;
    std::optional<std::pair<Decimal, std::string>> intoExchange; // a debit waiting for its credit
    Statement movements(store.handle(),
                        "SELECT from_holder, from_row, to_holder, to_row, amount, note FROM movements ORDER BY id");
    while (movements.step() == SQLITE_ROW) {
        const std::string from = movements.text(0);
        const std::string to = movements.text(2);
        const Decimal amount = Decimal::fromString(movements.text(4));
        const std::string note = movements.isNull(5) ? "" : movements.text(5);
        // An entry not seen before starts at zero. The two sides are updated one after the other,
        // so a movement from a holder to itself adds up to nothing.
        net[{from, movements.integer(1)}] = net[{from, movements.integer(1)}] - amount;
        net[{to, movements.integer(3)}] = net[{to, movements.integer(3)}] + amount;
        if ((from == kOutside || to == kOutside) && !mayCrossTheBorder(note)) {
            problems.push_back(amount.stringValue() + " crossed the border for \"" + note + "\"");
        }
        // A debit must be followed at once by its payout. Any other movement, even another debit,
        // closes the waiting one as a problem before it is handled itself.
        if (intoExchange && from != kExchange) {
            problems.push_back("an exchange took " + intoExchange->first.stringValue() + " and paid nothing out");
            intoExchange.reset();
        }
        if (to == kExchange) {
            intoExchange.emplace(amount, note);
        } else if (from == kExchange && !intoExchange) {
            problems.push_back("an exchange paid out " + amount.stringValue() + " for nothing taken in");
        } else if (from == kExchange) {
            if (auto problem = exchangeProblem(intoExchange->first, intoExchange->second, amount, note); !problem.empty()) {
                problems.push_back(std::move(problem));
            }
            intoExchange.reset();
        }
    }
    if (intoExchange) {
        problems.push_back("an exchange took " + intoExchange->first.stringValue() + " and paid nothing out");
    }
    // Neither of these has a row in a table, so their sums, which also mix currencies, would be
    // reported below as rows that are gone.
    net.erase({kOutside, 0});
    net.erase({kExchange, 0});

    for (const char* table : {"assets", "cards"}) {
        Statement rows(store.handle(), std::string("SELECT row_id, balance FROM ") + table);
        while (rows.step() == SQLITE_ROW) {
            const auto key = std::make_pair(std::string(table), rows.integer(0));
            const Decimal holds = rows.isNull(1) ? Decimal() : Decimal::fromString(rows.text(1));
            const Decimal recorded = net.contains(key) ? net[key] : Decimal();
            // Removing each row once it is compared leaves in `net` only the holders whose rows no
            // longer exist.
            net.erase(key);
            // A row without movements must hold zero. One that took in 100 and gave out 25 must
            // hold 75, and a balance of 70 there is reported.
            if (holds != recorded) {
                problems.push_back(std::string(table) + " row " + std::to_string(key.second) + " holds " +
                                   holds.stringValue() + " but its movements add up to " + recorded.stringValue());
            }
        }
    }
    // A deleted row is fine if its money was moved out first, leaving a sum of zero; any remainder
    // was lost with the row, or taken from it beyond what it had.
    for (const auto& [key, amount] : net) {
        if (!amount.isZero()) {
            problems.push_back(key.first + " row " + std::to_string(key.second) + " is gone with " + amount.stringValue() +
                               " that its movements left in it");
        }
    }
    return problems;
}

} // namespace devserver

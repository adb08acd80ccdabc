#pragma once
// Money in the server peer's store. A balance is a decimal text in a row (a wallet asset's, a
// card's), read and written with Decimal, with the row's decimal places and currency; a missing
// balance is zero. Every change of a balance is a movement in the ledger (table movements):
// between two balances of one currency; between two balances of two currencies through the
// service's exchange (two legs, the debit into the exchange and the credit out of it, noted
// with the rate); or between one balance and the world outside the service. So the ledger
// proves what every balance holds: conservationProblems() finds any balance that differs from
// the sum of its movements, any exchange that paid out more than it took in at its rate, and any
// money that crossed the border for another reason than the few the service has.
//
// Only these cross the border to the outside, by the note that begins their movement: "seed"
// (a seed that sets balances), "crypto deposit" (a deposit arriving from a chain, also the
// operator's), "crypto withdraw" (a withdraw to a chain), "card issuing fee" (a fee the service
// keeps), "card cancelled" (what is left of a cancelled card's balance below the least unit of
// the wallet asset that takes it back, which the service keeps) and "account deleted" (the rows
// of a deleted account).
//
// No balance passes largestBalance(), and every result is exact: a move whose sum Decimal could
// not hold to the last digit is refused, never rounded.
//
// A behaviour that moves money calls moveMoney inside its request's transaction and marks its
// row of the behaviour table `once` (BehaviourTable.hpp).
#include "platform/foundation/Decimal.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

class Store;

// One balance: the table holding it and its row.
struct BalanceRef {
    enum class Holder { asset, card };
    Holder holder = Holder::asset;
    std::int64_t row = 0;

    bool operator==(const BalanceRef&) const = default;
};

// The table that holds balances of this kind: "assets" or "cards".
const char* balanceTable(BalanceRef::Holder holder);

enum class MoveResult {
    moved,
    notPositive,       // zero, negative or not a number
    tooPrecise,        // more decimal places than one of the two balances keeps
    beyondBalance,     // it would take the paying balance below zero
    noSuchBalance,     // a row that does not exist, or the same balance twice
    currenciesDiffer,  // an exchange is two moves through the service's own balances
    beyondLargest,     // it would take the receiving balance past largestBalance()
    inexact,           // a balance's new amount has more digits than a Decimal holds
    convertsToNothing, // converted, it is less than one unit of the receiving balance's last place
};

// The most any balance may hold: 10^15 units of its currency.
Decimal largestBalance();

// Moves `amount` from one balance to the other and records the movement, in one transaction
// (the current one when one is open). It must be positive, within both balances' places and
// within the paying balance, and take the receiving one no further than largestBalance(); any
// result but `moved` changes nothing.
MoveResult moveMoney(Store& store, BalanceRef from, BalanceRef to, const Decimal& amount, const std::string& note);

// Moves money between balances of two currencies through the service's exchange: `debit` out
// of one and, into the other, the credit creditAtRate(debit, rate, its places) (Conversion.hpp),
// which `credit` receives; recorded as the debit gone into the exchange and the credit come out
// of it, both noted "<note> at <rate>", in one transaction. The checks of moveMoney hold on each
// side (the debit positive, within its balance's places and within its balance; the receiving
// balance within the largest); a credit of zero is `convertsToNothing`. The currencies may be
// the same. Any result but `moved` changes nothing.
MoveResult exchangeMoney(Store& store, BalanceRef from, const Decimal& debit, BalanceRef to, const Decimal& rate,
                         const std::string& note, Decimal& credit);

// Takes `amount` out of the service from one balance (a withdraw to a chain, a fee the service
// keeps): the balance falls by it and the ledger records it as gone outside, in one transaction.
// The checks of moveMoney hold (positive, within the balance's places and within the balance);
// any result but `moved` changes nothing.
MoveResult sendOut(Store& store, BalanceRef from, const Decimal& amount, const std::string& note);

// Brings `amount` into one balance from outside the service (a deposit that arrived from a
// chain): the balance grows by it and the ledger records it as come in, in one transaction. It
// must be positive, within the balance's places and take it no further than largestBalance();
// any result but `moved` changes nothing.
MoveResult bringIn(Store& store, BalanceRef to, const Decimal& amount, const std::string& note);

// What a balance holds now (zero when its row holds none), or nothing without such a row.
std::optional<Decimal> balanceOf(Store& store, BalanceRef balance);

// Records that `change` came into the balance from outside (negative: went out), after the
// row's balance was set by a seed, or before a row holding money is deleted.
void recordOutsideChange(Store& store, BalanceRef balance, const Decimal& change, const std::string& note);

// The wallet asset of the account in that currency, or the card of that cardAssetId.
std::optional<BalanceRef> assetBalance(Store& store, std::int64_t account, const std::string& currency);
std::optional<BalanceRef> cardBalance(Store& store, std::int64_t account, std::int64_t cardAssetId);

// Every balance whose amount is not what its movements add up to, every movement of a row that
// has gone without its money having gone with it, every exchange that paid out more than its
// debit times its rate, and every crossing of the border for a reason not named above, as
// sentences; empty when no money appeared or vanished.
std::vector<std::string> conservationProblems(Store& store);

} // namespace devserver

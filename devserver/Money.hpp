#pragma once
// Money in the server peer's store. A balance is a decimal text in a row (a wallet asset's, a
// card's), read and written with Decimal, with the row's decimal places and currency; a missing
// balance is zero. Every change of a balance is a movement in the ledger (table movements):
// between two balances, or between one balance and the world outside the service (what a seed
// or, later, a deposit from a chain or a bank brings in or takes out). So the ledger proves what
// every balance holds: conservationProblems() finds any balance that differs from the sum of
// its movements.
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

enum class MoveResult {
    moved,
    notPositive,      // zero, negative or not a number
    tooPrecise,       // more decimal places than one of the two balances keeps
    beyondBalance,    // it would take the paying balance below zero
    noSuchBalance,    // a row that does not exist, or the same balance twice
    currenciesDiffer, // an exchange is two moves through the service's own balances
};

// Moves `amount` from one balance to the other and records the movement, in one transaction
// (the current one when one is open); any result but `moved` changes nothing.
MoveResult moveMoney(Store& store, BalanceRef from, BalanceRef to, const Decimal& amount, const std::string& note);

// Moves money between balances of two currencies through the service's exchange: `debit` out
// of one, `credit` (already converted and rounded) into the other, recorded as money gone out
// to the exchange and come in from it, in one transaction. The checks of moveMoney hold on each
// side (both positive, each within its balance's places, the debit within its balance); the
// currencies may be the same. Any result but `moved` changes nothing.
MoveResult exchangeMoney(Store& store, BalanceRef from, const Decimal& debit, BalanceRef to, const Decimal& credit,
                         const std::string& note);

// Takes `amount` out of the service from one balance (a withdraw to a chain, a fee the service
// keeps): the balance falls by it and the ledger records it as gone outside, in one transaction.
// The checks of moveMoney hold (positive, within the balance's places and within the balance);
// any result but `moved` changes nothing.
MoveResult sendOut(Store& store, BalanceRef from, const Decimal& amount, const std::string& note);

// Brings `amount` into one balance from outside the service (a deposit that arrived from a
// chain): the balance grows by it and the ledger records it as come in, in one transaction. It
// must be positive and within the balance's places; any result but `moved` changes nothing.
MoveResult bringIn(Store& store, BalanceRef to, const Decimal& amount, const std::string& note);

// What a balance holds now (zero when its row holds none), or nothing without such a row.
std::optional<Decimal> balanceOf(Store& store, BalanceRef balance);

// Records that `change` came into the balance from outside (negative: went out), after the
// row's balance was set by a seed, or before a row holding money is deleted.
void recordOutsideChange(Store& store, BalanceRef balance, const Decimal& change, const std::string& note);

// The wallet asset of the account in that currency, or the card of that cardAssetId.
std::optional<BalanceRef> assetBalance(Store& store, std::int64_t account, const std::string& currency);
std::optional<BalanceRef> cardBalance(Store& store, std::int64_t account, std::int64_t cardAssetId);

// Every balance whose amount is not what its movements add up to, and every movement of a row
// that has gone without its money having gone with it, as sentences; empty when no money
// appeared or vanished.
std::vector<std::string> conservationProblems(Store& store);

} // namespace devserver

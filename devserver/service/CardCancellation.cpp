/*
 * Empties a card into one asset of the same account and records both sides. The balance, the
 * receiving asset and the rate are settled in that order before money moves, so a missing asset or
 * rate refuses with both balances untouched. The move comes next and the two records last, all
 * meant to stand or fall with the caller's transaction. An empty result means success; an Answer
 * is the refusal to send.
 */
#include "devserver/service/CardCancellation.hpp"

#include "devserver/store/Conversion.hpp"

#include "devserver/store/Money.hpp"
#include "devserver/service/SandboxBills.hpp"
#include "devserver/service/SandboxFundFlow.hpp"
#include "devserver/service/SandboxState.hpp"
#include "devserver/service/SandboxSupport.hpp"
#include "devserver/store/Statement.hpp"
#include "platform/foundation/Decimal.hpp"

#include <sqlite3.h>

#include <string>

namespace devserver {

using namespace sandbox;

namespace {

constexpr const char* kTitle = "Card cancelled";

// The asset that takes the card's balance: its row, currency and places.
struct Receiver {
    std::int64_t row = 0;
    std::string currency;
    int places = 0;
};

// Each ORDER BY comparison yields 1 or 0, so DESC puts a match first and the next key only breaks
// ties. A null funded_from makes the first key null for every asset, which leaves the choice to
// the currency. The row id settles what is still equal, so the pick is repeatable.
std::optional<Receiver> receiverOf(SandboxState& state, std::int64_t cardRow)
{
    // The asset that funded it, else one of its currency, else the default one: each only while
    // it is the account's.
    Statement asset(state.store.handle(),
                    "SELECT a.row_id, a.currency, a.decimal_places FROM cards c JOIN assets a ON a.account = c.account "
                    "WHERE c.row_id = ? ORDER BY a.row_id = c.funded_from DESC, a.currency = c.currency DESC, "
                    "COALESCE(a.default_asset, 0) DESC, a.row_id LIMIT 1",
                    {cardRow});
    if (asset.step() != SQLITE_ROW) {
        return std::nullopt;
    }
    return Receiver{asset.integer(0), asset.text(1), static_cast<int>(asset.integer(2))};
}

} // namespace

std::optional<Answer> returnCardBalance(SandboxState& state, std::int64_t cardRow)
{
    const BalanceRef card{BalanceRef::Holder::card, cardRow};
    const Decimal balance = balanceOf(state.store, card).value_or(Decimal());
    // Written as a negated comparison so that zero, a negative balance and a NaN all stop here, as
    // does a card without a balance.
    if (!(balance > Decimal())) {
        return std::nullopt;
    }
    Statement currency(state.store.handle(), "SELECT COALESCE(currency, '') FROM cards WHERE row_id = ?", {cardRow});
    const std::string cardCurrency = currency.step() == SQLITE_ROW ? currency.text(0) : "";
    const auto receiver = receiverOf(state, cardRow);
    if (!receiver) {
        return Answer::envelope(kParamError, "The card still holds money and no wallet asset can take it back");
    }
    const auto rate = seededRate(state.currencyRates, cardCurrency, receiver->currency);
    if (!rate) {
        return Answer::envelope(kParamError, "No rate from " + cardCurrency + " to " + receiver->currency +
                                                 " to take the card's balance back to the wallet");
    }
    const BalanceRef asset{BalanceRef::Holder::asset, receiver->row};
    // Rounding picks the branch below. At rate 1 and two places, 10.00 credits 10.00 and moves as
    // it is within one currency; 10.005 credits 10.00, differs from the balance, and goes through
    // the exchange; 0.004 credits zero and is only sent out. A NaN credit moves nothing and is
    // refused.
    Decimal credit = creditAtRate(balance, *rate, receiver->places);
    const std::string note = "card cancelled";
    // Less than the asset's least unit goes to no one's balance: the service keeps it.
    const MoveResult moved = credit.isNaN()             ? MoveResult::notPositive
                             : !(credit > Decimal())     ? sendOut(state.store, card, balance, note)
                             : cardCurrency == receiver->currency && credit == balance
                                 ? moveMoney(state.store, card, asset, balance, note)
                                 : exchangeMoney(state.store, card, balance, asset, *rate, note, credit);
    if (moved != MoveResult::moved) {
        return Answer::envelope(kParamError, "The card's balance could not be taken back to the wallet");
    }
    Store::Transaction records(state.store); // uncommitted, it rolls the request back
    // The bill takes the whole balance in the card's currency, the flow row the rounded credit in
    // the asset's; a zero credit writes no flow row.
    if (!recordCardBill(state, cardRow, -balance, kTitle) ||
        (credit > Decimal() && !writeFundFlow(state.store, receiver->row, state.now(), "TOPUP", kTitle, credit))) {
        return Answer::envelope(500, "The card's balance could not be taken back to the wallet");
    }
    records.commit();
    return std::nullopt;
}

} // namespace devserver

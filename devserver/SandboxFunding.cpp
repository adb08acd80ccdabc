/*
 * Moves money between a wallet asset and a card of one account, in either direction. The two
 * handlers differ only in which side pays: each looks up both sides and hands them to one shared
 * function. That function checks the amount, finds the rate, rounds the credit and calls moveMoney
 * or exchangeMoney, then turns the result into an answer. Refusals found before that call touch no
 * balance.
 */
#include "devserver/SandboxFunding.hpp"

#include "devserver/Money.hpp"
#include "devserver/SandboxState.hpp"
#include "devserver/SandboxSupport.hpp"
#include "devserver/Statement.hpp"
#include "platform/foundation/Decimal.hpp"

#include <sqlite3.h>

#include <optional>

namespace devserver {

using namespace sandbox;

namespace {

// One balance of the account, as a funding operation reads it.
struct Side {
    // Tells which table holds the balance and its row_id there, so the code that moves money need
    // not know cards from assets.
    BalanceRef ref;
    std::string currency;
    // The scale a credit is rounded to when this side receives.
    std::int64_t decimalPlaces = 0;
};

// Reads an unsigned whole number; a missing field, a sign, a space or any other character gives
// nothing. The limit of 18 digits keeps std::stoll from overflowing, as 999999999999999999 still
// fits in 64 bits while some 19-digit numbers do not.
std::optional<std::int64_t> integerField(const ReceivedRequest& request, const char* key)
{
    const auto text = request.field(key);
    if (!text || text->empty() || text->find_first_not_of("0123456789") != std::string::npos || text->size() > 18) {
        return std::nullopt;
    }
    return std::stoll(*text);
}

// The account's ACTIVE card of that cardAssetId.
std::optional<Side> activeCard(SandboxState& state, std::int64_t account, std::optional<std::int64_t> cardAssetId)
{
    // A missing or malformed id ends like an unknown one: no side, and fund refuses.
    if (!cardAssetId) {
        return std::nullopt;
    }
    // Should several active cards share the id, the lowest row_id is taken, so a deposit and a
    // later withdrawal pick the same card while it stays active.
    Statement card(state.store.handle(),
                   "SELECT row_id, currency, decimal_places FROM cards WHERE account = ? AND card_asset_id = ? "
                   "AND status = 'ACTIVE' ORDER BY row_id LIMIT 1",
                   {account, *cardAssetId});
    if (card.step() != SQLITE_ROW) {
        return std::nullopt;
    }
    return Side{{BalanceRef::Holder::card, card.integer(0)}, card.text(1), card.integer(2)};
}

// The asset is matched by account as well as by id, so the id of another account's asset finds
// nothing.
std::optional<Side> walletAsset(SandboxState& state, std::int64_t account, std::optional<std::int64_t> assetId)
{
    if (!assetId) {
        return std::nullopt;
    }
    Statement asset(state.store.handle(),
                    "SELECT row_id, currency, decimal_places FROM assets WHERE account = ? AND asset_id = ?",
                    {account, *assetId});
    if (asset.step() != SQLITE_ROW) {
        return std::nullopt;
    }
    return Side{{BalanceRef::Holder::asset, asset.integer(0)}, asset.text(1), asset.integer(2)};
}

// Digits with at most one "." among or around them ("12", "12.", ".5", "0.25"): the amount
// texts the app's filter lets through. Signs, exponents and trailing text are no amount.
bool isAmountText(const std::string& text)
{
    // Without a dot, find gives npos and dot + 1 wraps to 0; the second search then covers the
    // whole text and again finds none. In "1.2.3" the first dot is at 1 and the search from 2
    // meets the one at 3, so the text is refused.
    const auto dot = text.find('.');
    return text.find_first_not_of("0123456789.") == std::string::npos && text.find('.', dot + 1) == std::string::npos &&
           text != "." && !text.empty();
}

// Units of `to` per unit of `from`: 1 within one currency, else the seeded rate.
std::optional<Decimal> rate(const SandboxState& state, const std::string& from, const std::string& to)
{
    if (from == to) {
        return Decimal(1);
    }
    const auto record = state.rateRecord(from, to);
    if (!record) {
        return std::nullopt;
    }
    // fieldText returns a JSON number's digits as well as a string's content, so the seeded rate
    // may be written either way.
    const Decimal value = Decimal::fromString(fieldText(*record, "value"));
    // A zero or negative rate would credit nothing or less than nothing, so it counts as no rate.
    return value.isNaN() || value <= Decimal() ? std::nullopt : std::optional(value);
}

// Moves the amount of the request's "fromAmount" from one side to the other.
Answer fund(SandboxState& state, const ReceivedRequest& request, const std::optional<Side>& from,
            const std::optional<Side>& to, const char* note)
{
    if (!from || !to) {
        return Answer::envelope(kParamError, "No such card or asset");
    }
    const std::string amount = request.field("fromAmount").value_or("");
    // Malformed text becomes Decimal(), so the check below refuses it together with a typed zero.
    const Decimal debit = isAmountText(amount) ? Decimal::fromString(amount) : Decimal();
    if (debit.isNaN() || debit <= Decimal()) {
        return Answer::envelope(kParamError, "Enter an amount above zero");
    }
    const auto units = rate(state, from->currency, to->currency);
    if (!units) {
        return Answer::envelope(kParamError, "No rate from " + from->currency + " to " + to->currency);
    }
    // Paying 10 at a rate of 0.925 gives 9.25, which a receiver with two places keeps whole.
    const Decimal credit = (debit * *units).rounded(static_cast<int>(to->decimalPlaces));
    // One amount serves both sides only if the currency is the same and rounding left it
    // unchanged. Within one currency, 1.234 paid to a side with two places still differs from its
    // credit, so both amounts go to exchangeMoney.
    const MoveResult result = from->currency == to->currency && credit == debit
                                  ? moveMoney(state.store, from->ref, to->ref, debit, note)
                                  : exchangeMoney(state.store, from->ref, debit, to->ref, credit, note);
    switch (result) {
    case MoveResult::moved:
        return Answer::envelope(kSuccess, "",
                                dumped({{"amount", credit.stringValue()}, {"currency", to->currency}, {"status", "SUCCESS"}}));
    case MoveResult::beyondBalance:
        return Answer::envelope(kInsufficient, "Insufficient balance");
    // The debit is known to be above zero here, but the credit may not be: 0.001 rounded to two
    // places is 0.
    case MoveResult::notPositive:
        return Answer::envelope(kParamError, "The amount is too small");
    case MoveResult::tooPrecise:
        return Answer::envelope(kParamError, "The amount has too many decimal places");
    // Any other result is answered as a refusal, so a value added to MoveResult later is not
    // reported as success by accident.
    default:
        return Answer::envelope(kParamError, "The money could not be moved");
    }
}

} // namespace

SandboxFunding::SandboxFunding(SandboxState& state, BehaviourTable& table) : state_(state)
{
    table.add("POST", "/cardAsset/deposit",
              {[this](const ReceivedRequest& request, const std::string& email) { return deposit(request, email); }, true,
               true});
    table.add("POST", "/cardAsset/withdraw",
              {[this](const ReceivedRequest& request, const std::string& email) { return withdraw(request, email); }, true,
               true});
}

Answer SandboxFunding::deposit(const ReceivedRequest& request, const std::string& email)
{
    // One account id serves both lookups, so the two sides belong to the same account.
    const std::int64_t account = state_.accountId(email);
    return fund(state_, request, walletAsset(state_, account, integerField(request, "fromAssetId")),
                activeCard(state_, account, integerField(request, "cardAssetId")), "card deposit");
}

// The mirror of deposit: the card is passed first, as the payer, and the asset second, as the
// receiver. Swapping the arguments would reverse the flow of money.
Answer SandboxFunding::withdraw(const ReceivedRequest& request, const std::string& email)
{
    const std::int64_t account = state_.accountId(email);
    return fund(state_, request, activeCard(state_, account, integerField(request, "cardAssetId")),
                walletAsset(state_, account, integerField(request, "toAssetId")), "card withdraw");
}

} // namespace devserver

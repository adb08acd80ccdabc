#include "devserver/service/SandboxFunding.hpp"

#include "devserver/store/Money.hpp"
#include "devserver/service/SandboxFundFlow.hpp"
#include "devserver/service/SandboxBills.hpp"
#include "devserver/service/SandboxState.hpp"
#include "devserver/service/SandboxSupport.hpp"
#include "devserver/store/Statement.hpp"
#include "devserver/store/Store.hpp"
#include "platform/foundation/Decimal.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <string_view>

namespace devserver {

using namespace sandbox;

namespace {

constexpr std::string_view kAwaitingActivation = "PENDING_ACTIVATION";

// One balance of the account, as a funding operation reads it; a card's status beside it.
struct Side {
    BalanceRef ref;
    std::string currency;
    std::string status;
};

// The account's card whose `column` ("card_asset_id" or "card_id") is `id`, whatever its status.
std::optional<Side> accountCard(SandboxState& state, std::int64_t account, const std::string& column,
                                std::optional<std::int64_t> id)
{
    if (!id) {
        return std::nullopt;
    }
    Statement card(state.store.handle(),
                   "SELECT row_id, currency, status FROM cards WHERE account = ? AND " + column +
                       " = ? ORDER BY row_id LIMIT 1",
                   {account, *id});
    if (card.step() != SQLITE_ROW) {
        return std::nullopt;
    }
    return Side{{BalanceRef::Holder::card, card.integer(0)}, card.text(1), card.isNull(2) ? "" : card.text(2)};
}

// The card when its status is one of `statuses`, else nothing.
std::optional<Side> inStatus(std::optional<Side> card, std::initializer_list<std::string_view> statuses)
{
    if (card && std::find(statuses.begin(), statuses.end(), card->status) == statuses.end()) {
        return std::nullopt;
    }
    return card;
}

std::optional<Side> walletAsset(SandboxState& state, std::int64_t account, std::optional<std::int64_t> assetId)
{
    if (!assetId) {
        return std::nullopt;
    }
    Statement asset(state.store.handle(),
                    "SELECT row_id, currency FROM assets WHERE account = ? AND asset_id = ?",
                    {account, *assetId});
    if (asset.step() != SQLITE_ROW) {
        return std::nullopt;
    }
    return Side{{BalanceRef::Holder::asset, asset.integer(0)}, asset.text(1), ""};
}

// Which side is the card, and the title of the card's bill.
struct CardBill {
    bool intoCard = true;
    const char* title = "";
};

// Moves the amount of the request's "fromAmount" from one side to the other, with the card's
// bill: both or neither (a bill that cannot be written rolls the whole request back).
Answer fund(SandboxState& state, const ReceivedRequest& request, const std::optional<Side>& from,
            const std::optional<Side>& to, const char* note, CardBill bill)
{
    if (!from || !to) {
        return Answer::envelope(kParamError, "No such card or asset");
    }
    const std::string amount = request.field("fromAmount").value_or("");
    const auto positive = positiveAmount(amount);
    if (!positive) {
        return Answer::envelope(kParamError, amountRefusal(amount, "Enter an amount above zero"));
    }
    const Decimal debit = *positive;
    const auto units = seededRate(state.currencyRates, from->currency, to->currency);
    if (!units) {
        return Answer::envelope(kParamError, "No rate from " + from->currency + " to " + to->currency);
    }
    // Within one currency nothing is converted, so nothing is rounded: an amount the receiving
    // balance cannot hold exactly is refused.
    Decimal credit = debit;
    Store::Transaction both(state.store);
    const MoveResult result = from->currency == to->currency
                                  ? moveMoney(state.store, from->ref, to->ref, debit, note)
                                  : exchangeMoney(state.store, from->ref, debit, to->ref, *units, note, credit);
    const Side& card = bill.intoCard ? *to : *from;
    if (result == MoveResult::moved && !recordCardBill(state, card.ref.row, bill.intoCard ? credit : -debit, bill.title)) {
        return Answer::envelope(500, "The money could not be moved"); // uncommitted: the request rolls back
    }
    if (result == MoveResult::moved && bill.intoCard) {
        // The asset that topped the card up last takes its balance back if it is cancelled.
        Statement(state.store.handle(), "UPDATE cards SET funded_from = ? WHERE row_id = ?", {from->ref.row, card.ref.row})
            .run();
    }
    if (result == MoveResult::moved && card.status == kAwaitingActivation) {
        Statement(state.store.handle(), "UPDATE cards SET status = 'ACTIVE' WHERE row_id = ?", {card.ref.row}).run();
    }
    both.commit();
    switch (result) {
    case MoveResult::moved:
        // The wallet's side of the movement in its fund flows: a top-up of a card pays out of
        // the asset, a withdraw from a card tops the asset up.
        for (const auto& [side, amount, kind, title] :
             {std::tuple{*from, -debit, "PAYOUT", "Card top-up"}, std::tuple{*to, credit, "TOPUP", "Card withdrawal"}}) {
            if (side.ref.holder == BalanceRef::Holder::asset) {
                writeFundFlow(state.store, side.ref.row, state.now(), kind, title, amount);
            }
        }
        return Answer::envelope(kSuccess, "",
                                dumped({{"amount", credit.stringValue()}, {"currency", to->currency}, {"status", "SUCCESS"}}));
    default:
        return refusedMove(result);
    }
}

} // namespace

SandboxFunding::SandboxFunding(SandboxState& state, BehaviourTable& table) : state_(state)
{
    using As = ReadField::As;
    const ReadField amount{"fromAmount", As::amount};
    table.add("POST", "/cardAsset/deposit",
              {.behaviour = [this](const ReceivedRequest& request, const std::string& email) { return deposit(request, email); },
               .once = true,
               .reads = {{"cardAssetId", As::id}, {"fromAssetId", As::id}, amount}});
    table.add("POST", "/card/active",
              {.behaviour = [this](const ReceivedRequest& request, const std::string& email) { return activate(request, email); },
               .once = true,
               .reads = {{"cardId", As::id}, {"fromAssetId", As::id}, amount}});
    table.add("POST", "/cardAsset/withdraw",
              {.behaviour = [this](const ReceivedRequest& request, const std::string& email) { return withdraw(request, email); },
               .once = true,
               .reads = {{"cardAssetId", As::id}, {"toAssetId", As::id}, amount}});
}

Answer SandboxFunding::deposit(const ReceivedRequest& request, const std::string& email)
{
    const std::int64_t account = state_.accountId(email);
    const auto card = accountCard(state_, account, "card_asset_id", integerField(request, "cardAssetId"));
    return fund(state_, request, walletAsset(state_, account, integerField(request, "fromAssetId")),
                inStatus(card, {"ACTIVE", kAwaitingActivation}), "card deposit", {true, "Deposit"});
}

Answer SandboxFunding::activate(const ReceivedRequest& request, const std::string& email)
{
    const std::int64_t account = state_.accountId(email);
    const auto card = accountCard(state_, account, "card_id", integerField(request, "cardId"));
    if (card && card->status != kAwaitingActivation) {
        return Answer::envelope(kParamError, "Card status " + card->status + " does not allow this");
    }
    return fund(state_, request, walletAsset(state_, account, integerField(request, "fromAssetId")), card,
                "card activation", {true, "Activation"});
}

Answer SandboxFunding::withdraw(const ReceivedRequest& request, const std::string& email)
{
    const std::int64_t account = state_.accountId(email);
    const auto card = accountCard(state_, account, "card_asset_id", integerField(request, "cardAssetId"));
    return fund(state_, request, inStatus(card, {"ACTIVE"}),
                walletAsset(state_, account, integerField(request, "toAssetId")), "card withdraw", {false, "Withdraw"});
}

} // namespace devserver

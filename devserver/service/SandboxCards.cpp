/*
 * Stores the accounts' cards and the product catalogue they share, and answers the app's card
 * requests from them. Most reads turn rows into JSON through the column lists and add picture
 * addresses; the list and detail answers then hide card data and translate the names. A status
 * change asked for by a request goes through cardInStatus, which finds the account's card and
 * checks the status it may leave, and then setStatus; a cancellation returns the balance between
 * those two steps. setCards and setCardBalance open their own transaction, while the handlers here
 * open none.
 */
#include "devserver/service/SandboxCards.hpp"

#include "devserver/store/BalanceRows.hpp"
#include "devserver/service/CardCancellation.hpp"
#include "devserver/service/CardMasking.hpp"
#include "devserver/store/Money.hpp"
#include "devserver/service/SandboxState.hpp"
#include "devserver/service/SandboxSupport.hpp"
#include "devserver/store/Statement.hpp"
#include "devserver/catalogue/PeerTexts.hpp"

#include <sqlite3.h>

#include <algorithm>

namespace devserver {

using namespace sandbox;

namespace {

using Kind = RecordColumn::Kind;

// Cards and products as the request's language names them (catalogue/PeerTexts.hpp).
std::string inRequestLanguage(nlohmann::json records, const ReceivedRequest& request)
{
    // The records are taken by value and translated in that copy, so the stored names stay in
    // their own language.
    translateCatalogue(records, requestLanguage(request));
    return dumped(records);
}

// The card record, key by key, as the card list sends it.
const RecordColumns& cardColumns()
{
    // setCards writes by this list, and cardList and accountCard read by it, so a key added here
    // needs its column in cards. Balances, limits and rates are texts, which keeps them from
    // passing through floating point.
    static const RecordColumns columns = {
        {"balance", "balance", Kind::text},
        {"cardAssetId", "card_asset_id", Kind::integer},
        {"cardHolder", "card_holder", Kind::text},
        {"cardId", "card_id", Kind::integer},
        {"cardNumber", "card_number", Kind::text},
        {"currency", "currency", Kind::text},
        {"currencyIcon", "currency_icon", Kind::text},
        {"currencySymbol", "currency_symbol", Kind::text},
        {"dailyAtmLimit", "daily_atm_limit", Kind::text},
        {"dailyConsumptionLimit", "daily_consumption_limit", Kind::text},
        {"decimalPlaces", "decimal_places", Kind::integer},
        {"expireMonth", "expire_month", Kind::text},
        {"expireYear", "expire_year", Kind::text},
        {"feature", "feature", Kind::text},
        {"feeMonth", "fee_month", Kind::text},
        {"last4", "last4", Kind::text},
        {"level", "level", Kind::integer},
        {"name", "name", Kind::text},
        {"network", "network", Kind::text},
        {"rechargeFeeRate", "recharge_fee_rate", Kind::text},
        {"status", "status", Kind::text},
        {"styleConfig", "style_config", Kind::text},
        {"type", "type", Kind::text},
        {"userId", "user_id", Kind::integer},
        {"cancelReason", "cancel_reason", Kind::text},
    };
    return columns;
}

// The card product record, key by key, as the product list sends it.
const RecordColumns& productColumns()
{
    // No column names an account: the same products are listed for everyone.
    static const RecordColumns columns = {
        {"createTime", "create_time", Kind::text},
        {"currency", "currency", Kind::text},
        {"currencyIcon", "currency_icon", Kind::text},
        {"currencyId", "currency_id", Kind::integer},
        {"currencySymbol", "currency_symbol", Kind::text},
        {"dailyAtmLimit", "daily_atm_limit", Kind::text},
        {"dailyConsumptionLimit", "daily_consumption_limit", Kind::text},
        {"decimalPlaces", "decimal_places", Kind::integer},
        {"enableActivity", "enable_activity", Kind::flag},
        {"feature", "feature", Kind::text},
        {"feeIssuing", "fee_issuing", Kind::text},
        {"feeKyc", "fee_kyc", Kind::text},
        {"feeMonth", "fee_month", Kind::text},
        {"id", "id", Kind::integer},
        {"level", "level", Kind::integer},
        {"name", "name", Kind::text},
        {"network", "network", Kind::text},
        {"rechargeFeeRate", "recharge_fee_rate", Kind::text},
        {"status", "status", Kind::text},
        {"styleConfig", "style_config", Kind::text},
        {"type", "type", Kind::text},
        {"updateTime", "update_time", Kind::text},
    };
    return columns;
}

} // namespace

SandboxCards::SandboxCards(SandboxState& state, BehaviourTable& table) : state_(state)
{
    // Turns a member function into a table row. The inner lambda copies the member pointer and
    // `this`, so it may outlive this helper but not the SandboxCards object, which must also stay
    // at its address.
    const auto row = [this](Answer (SandboxCards::*behaviour)(const ReceivedRequest&, const std::string&)) {
        return BehaviourRow{[this, behaviour](const ReceivedRequest& request, const std::string& email) {
            return (this->*behaviour)(request, email);
        }};
    };
    table.add("GET", "/card/all/list", {[this](const ReceivedRequest& request, const std::string& email) {
                  auto list = cardList(email);
                  // Card data are hidden in the copy about to be sent; cardList, and with it
                  // cards(), returns the fields as stored.
                  for (auto& card : list) {
                      hideCardData(card);
                  }
                  return Answer::envelope(kSuccess, "", inRequestLanguage(std::move(list), request));
              }});
    table.add("GET", "/card/all/credit", {[this](const ReceivedRequest& request, const std::string&) {
                  return Answer::envelope(kSuccess, "", inRequestLanguage(productList(), request));
              }});
    table.add("GET", "/cardAsset/balance", row(&SandboxCards::cardBalance));
    // What the app asks the e-mail code for is made only by a proven sign-in (OperationProofs.hpp).
    const auto proven = [&row](Answer (SandboxCards::*behaviour)(const ReceivedRequest&, const std::string&)) {
        // `row` is captured by reference, which holds because this helper is used inside the
        // constructor alone; the BehaviourRow it returns keeps no link to it.
        BehaviourRow made = row(behaviour);
        made.proven = true;
        return made;
    };
    table.add("POST", "/card/updateLockStatus", proven(&SandboxCards::cardLock));
    table.add("POST", "/card/updaSuspendStatus", proven(&SandboxCards::cardSuspend));
    // Without `once`, a repeat after a lost answer would find the card CANCELED and be refused,
    // though the first request had succeeded.
    BehaviourRow cancel = proven(&SandboxCards::cardCancel); // moves money
    cancel.once = true;
    cancel.reads = {{"cardId"}, {"reason"}};
    table.add("POST", "/card/cancelCard", std::move(cancel));
    table.add("GET", "/card/detail", row(&SandboxCards::cardDetail));
    table.add("POST", "/card/cardProgress", row(&SandboxCards::cardProgress));
    // Signing takes the card out of ARRIVED, so signing a second time is refused with the status
    // it has by then.
    table.add("POST", "/card/deliverySign", {[this](const ReceivedRequest& request, const std::string& email) {
                  return moveCard(request, email, {"ARRIVED"}, "PENDING_ACTIVATION");
              }});
}

bool SandboxCards::setCards(const std::string& email, const std::string& cardsJson)
{
    const auto cards = objectArray(cardsJson);
    Store::Transaction transaction(state_.store); // the account too, or nothing
    // The chain stops at the first failure, and commit comes last: unusable JSON or a failed
    // replacement returns false with the transaction uncommitted, so the account's earlier cards
    // remain.
    return cards && replaceBalanceRows(state_.store, BalanceRef::Holder::card, state_.accountId(email), *cards, cardColumns()) &&
           transaction.commit();
}

bool SandboxCards::setCardBalance(const std::string& email, std::int64_t cardAssetId, const std::string& balance)
{
    const Decimal amount = Decimal::fromString(balance);
    // Text that is no number is refused before the transaction opens.
    if (amount.isNaN()) {
        return false;
    }
    Store::Transaction transaction(state_.store);
    // The namespace has to be spelled out, as the member function cardBalance would otherwise hide
    // the free function of that name.
    const auto card = devserver::cardBalance(state_.store, state_.accountId(email), cardAssetId);
    if (!card) {
        return false;
    }
    // The old balance must be read before the UPDATE overwrites it, because the difference is what
    // gets recorded: from "12.50" to "20.00" that is 7.50, from "20.00" to "12.50" it is -7.50.
    const Decimal before = balanceOf(state_.store, *card).value_or(Decimal());
    // The balance is stored as the text given, not as the parsed number written out again.
    Statement(state_.store.handle(), "UPDATE cards SET balance = ? WHERE row_id = ?", {balance, card->row}).run();
    recordOutsideChange(state_.store, *card, amount - before, "seed");
    return transaction.commit();
}

bool SandboxCards::setCardStyle(const std::string& email, std::int64_t cardId, const std::string& styleConfig)
{
    Statement(state_.store.handle(), "UPDATE cards SET style_config = ? WHERE account = ? AND card_id = ?",
              {styleConfig, state_.accountId(email), cardId})
        .run();
    // SQLite counts the rows the UPDATE matched, even if the value was the same, so setting an
    // unchanged style still returns true. The count belongs to the latest write on the connection
    // and has to be read before another one.
    return sqlite3_changes(state_.store.handle()) > 0;
}

bool SandboxCards::setCardProducts(const std::string& productsJson)
{
    const auto products = objectArray(productsJson);
    // Without a usable array the && stops before the replacement, and the old products stay.
    return products && replaceTableRecords(state_.store, "card_products", *products, productColumns());
}

std::string SandboxCards::cardProducts()
{
    return dumped(productList());
}

nlohmann::json SandboxCards::productList()
{
    auto list = tableRecords(state_.store, "card_products", productColumns());
    // The addresses go into the JSON at each read; the table itself is not changed.
    state_.addPictureAddresses(list);
    return list;
}

std::string SandboxCards::cards(const std::string& email)
{
    return dumped(cardList(email));
}

nlohmann::json SandboxCards::cardList(const std::string& email)
{
    auto list = accountRecords(state_.store, "cards", state_.accountId(email), cardColumns());
    state_.addPictureAddresses(list);
    return list;
}

// Reads all the account's cards and returns the first whose id has the same text, so another
// account's card looks just like a missing one. An empty id matches nothing.
std::optional<nlohmann::json> SandboxCards::accountCard(const std::string& email, const std::string& cardId)
{
    auto list = accountRecords(state_.store, "cards", state_.accountId(email), cardColumns());
    for (auto& card : list) {
        if (!cardId.empty() && fieldText(card, "cardId") == cardId) {
            state_.addPictureAddresses(card);
            // `card` refers to an element of the local list, so the move spares a copy of the
            // whole record.
            return std::move(card);
        }
    }
    return std::nullopt;
}

Answer SandboxCards::cardDetail(const ReceivedRequest& request, const std::string& email)
{
    auto card = accountCard(email, request.queryValue("cardId").value_or(""));
    if (!card) {
        return Answer::envelope(kParamError, "Card not found");
    }
    // accountCard returns the record as stored, so the card data have to be hidden before it is
    // sent.
    hideCardData(*card);
    return Answer::envelope(kSuccess, "", inRequestLanguage(std::move(*card), request));
}

Answer SandboxCards::cardProgress(const ReceivedRequest& request, const std::string& email)
{
    const auto card = accountCard(email, request.field("cardId").value_or(""));
    if (!card) {
        return Answer::envelope(kParamError, "Card not found");
    }
    // `at` finds its key because accountCard matched the card by it; a record without a status
    // answers "". With just these two keys sent, there is no card data to hide.
    return Answer::envelope(kSuccess, "",
                            dumped({{"cardId", card->at("cardId")}, {"status", card->value("status", "")}}));
}

// The balance as a text, as the card list carries it.
Answer SandboxCards::cardBalance(const ReceivedRequest& request, const std::string& email)
{
    // The lookup is by card_asset_id, not by the card id that the other handlers use. A missing
    // parameter becomes "", which the text of no integer id equals.
    Statement card(state_.store.handle(),
                   "SELECT balance FROM cards WHERE account = ? AND CAST(card_asset_id AS TEXT) = ? ORDER BY row_id LIMIT 1",
                   {state_.accountId(email), request.queryValue("cardAssetId").value_or("")});
    if (card.step() != SQLITE_ROW) {
        return Answer::envelope(kParamError, "Card not found");
    }
    // The envelope's data is JSON, so the balance goes in as a JSON string.
    return Answer::envelope(kSuccess, "", jsonText(card.text(0)));
}

// locked "true": ACTIVE -> LOCKED; anything else: LOCKED -> ACTIVE.
Answer SandboxCards::cardLock(const ReceivedRequest& request, const std::string& email)
{
    // A request without the key counts as an unlock. Locking a card that is already LOCKED is
    // refused, since only ACTIVE may be left that way.
    if (request.field("locked").value_or("") == "true") {
        return moveCard(request, email, {"ACTIVE"}, "LOCKED");
    }
    return moveCard(request, email, {"LOCKED"}, "ACTIVE");
}

// suspended "true": ACTIVE -> SUSPENDED; anything else: SUSPENDED -> ACTIVE.
Answer SandboxCards::cardSuspend(const ReceivedRequest& request, const std::string& email)
{
    // Lock and suspension share the one status column, so a card is never both: a LOCKED card has
    // to be unlocked before it can be suspended.
    if (request.field("suspended").value_or("") == "true") {
        return moveCard(request, email, {"ACTIVE"}, "SUSPENDED");
    }
    return moveCard(request, email, {"SUSPENDED"}, "ACTIVE");
}

// Any card not yet cancelled can be cancelled; the reason is kept as "cancelReason", and what the
// card holds goes back to the wallet in the same transaction (CardCancellation.hpp).
Answer SandboxCards::cardCancel(const ReceivedRequest& request, const std::string& email)
{
    const std::string reason = request.field("reason").value_or("");
    if (reason.empty()) {
        return Answer::envelope(kParamError, "Reason is required");
    }
    // CANCELED is missing from this list, so a card cannot be cancelled, nor its balance returned,
    // a second time.
    const auto card = cardInStatus(request, email,
                                   {"ACTIVE", "PENDING_ISSUE", "PENDING_DELIVERY", "DELIVERING", "ARRIVED",
                                    "PENDING_ACTIVATION", "LOCKED", "SUSPENDED"});
    if (const auto* refusal = std::get_if<Answer>(&card)) {
        return *refusal;
    }
    // The balance goes back before the status changes; if that is refused, the card keeps its
    // status and its old reason.
    if (auto refusal = returnCardBalance(state_, std::get<std::int64_t>(card))) {
        return *refusal;
    }
    setStatus(std::get<std::int64_t>(card), "CANCELED", reason);
    return Answer::envelope(kSuccess);
}

// Gives the row id of the account's card when its status is one of `from`, else the refusal to
// send. Callers test for the Answer first and then write by row id, so the write reaches exactly
// the row that was checked. Nothing is written here.
std::variant<std::int64_t, Answer> SandboxCards::cardInStatus(const ReceivedRequest& request, const std::string& email,
                                                              std::initializer_list<const char*> from)
{
    const std::string cardId = request.field("cardId").value_or("");
    Statement card(state_.store.handle(),
                   "SELECT row_id, status FROM cards WHERE account = ? AND CAST(card_id AS TEXT) = ? ORDER BY row_id LIMIT 1",
                   {state_.accountId(email), cardId});
    if (cardId.empty() || card.step() != SQLITE_ROW) {
        return Answer::envelope(kParamError, "Card not found");
    }
    const std::string status = card.text(1);
    // The status is compared by content and case. A LOCKED card asked to go from ACTIVE gets "Card
    // status LOCKED does not allow this".
    if (std::none_of(from.begin(), from.end(), [&](const char* allowed) { return status == allowed; })) {
        return Answer::envelope(kParamError, "Card status " + status + " does not allow this");
    }
    return card.integer(0);
}

void SandboxCards::setStatus(std::int64_t row, const char* status, const std::optional<std::string>& reason)
{
    // Without a reason NULL is bound, and COALESCE then keeps the cancel_reason already there;
    // lock, suspension and delivery moves thus leave it alone.
    Statement(state_.store.handle(), "UPDATE cards SET status = ?, cancel_reason = COALESCE(?, cancel_reason) WHERE row_id = ?",
              {std::string(status), reason ? SqlValue(*reason) : SqlValue(nullptr), row})
        .run();
}

// The common path of the moves that change nothing but the status: a card outside `from` gets the
// refusal and keeps its row as it was. Unlocking, for example, passes {"LOCKED"} and "ACTIVE", so
// it cannot activate a card that is still PENDING_ACTIVATION.
Answer SandboxCards::moveCard(const ReceivedRequest& request, const std::string& email,
                              std::initializer_list<const char*> from, const char* to)
{
    const auto card = cardInStatus(request, email, from);
    if (const auto* refusal = std::get_if<Answer>(&card)) {
        return *refusal;
    }
    setStatus(std::get<std::int64_t>(card), to);
    return Answer::envelope(kSuccess);
}

} // namespace devserver

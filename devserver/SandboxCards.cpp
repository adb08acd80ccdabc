/*
 * Keeps each account's cards as one JSON text and works on them by parsing it, changing the parsed
 * copy and writing the whole text back. A change that is not dumped into account.cards is lost.
 * The text starts as "[]" and setCards accepts only an array of objects, so the later parses need
 * no error handling. The status operations all go through moveCard, differing in the statuses they
 * accept and the one they set. The seeds lock the mutex themselves; the endpoint functions run
 * under the lock taken by answer().
 */
#include "devserver/Sandbox.hpp"

#include "devserver/SandboxSupport.hpp"

#include <algorithm>

// Cards: the seeds, the lists and the operations that move a card between statuses.
namespace devserver {

using namespace sandbox;

bool Sandbox::setCards(const std::string& email, const std::string& cardsJson)
{
    // Checked before the lock and before accountFor, so a bad text neither replaces cards nor
    // creates an account.
    auto cards = objectArray(cardsJson);
    if (!cards) {
        return false;
    }
    std::lock_guard lock(mutex_);
    accountFor(email).cards = dumped(*cards);
    return true;
}

bool Sandbox::setCardBalance(const std::string& email, std::int64_t cardAssetId, const std::string& balance)
{
    std::lock_guard lock(mutex_);
    // Creates the account if need be, even when no card matches and the result is false.
    Holdings& account = accountFor(email);
    auto cards = nlohmann::json::parse(account.cards);
    for (auto& card : cards) {
        // Ids are compared as text, and the first card that matches is the one changed.
        if (fieldText(card, "cardAssetId") == std::to_string(cardAssetId)) {
            card["balance"] = balance;
            account.cards = dumped(cards);
            return true;
        }
    }
    return false;
}

Answer Sandbox::cardList(const ReceivedRequest&, const std::string& email)
{
    return Answer::envelope(kSuccess, "", accountFor(email).cards);
}

// The balance as a text, as the card list carries it.
Answer Sandbox::cardBalance(const ReceivedRequest& request, const std::string& email)
{
    const std::string cardAssetId = request.queryValue("cardAssetId").value_or("");
    for (const auto& card : nlohmann::json::parse(accountFor(email).cards)) {
        if (fieldText(card, "cardAssetId") == cardAssetId) {
            return Answer::envelope(kSuccess, "", jsonText(fieldText(card, "balance")));
        }
    }
    return Answer::envelope(kParamError, "card not found");
}

// locked "true": ACTIVE -> LOCKED; anything else: LOCKED -> ACTIVE.
Answer Sandbox::cardLock(const ReceivedRequest& request, const std::string& email)
{
    // Only the exact text "true" locks; "TRUE", "1" or a missing field asks for unlocking. Locking
    // a card that is already LOCKED is refused, because only ACTIVE is accepted.
    if (request.field("locked").value_or("") == "true") {
        return moveCard(request, email, {"ACTIVE"}, "LOCKED");
    }
    return moveCard(request, email, {"LOCKED"}, "ACTIVE");
}

// suspended "true": ACTIVE -> SUSPENDED; anything else: SUSPENDED -> ACTIVE.
Answer Sandbox::cardSuspend(const ReceivedRequest& request, const std::string& email)
{
    // A LOCKED card cannot be suspended directly: it has to be ACTIVE first.
    if (request.field("suspended").value_or("") == "true") {
        return moveCard(request, email, {"ACTIVE"}, "SUSPENDED");
    }
    return moveCard(request, email, {"SUSPENDED"}, "ACTIVE");
}

// Any card not yet cancelled can be cancelled; the reason is kept as "cancelReason".
Answer Sandbox::cardCancel(const ReceivedRequest& request, const std::string& email)
{
    const std::string reason = request.field("reason").value_or("");
    if (reason.empty()) {
        return Answer::envelope(kParamError, "reason is required");
    }
    // CANCELED is not among the accepted statuses, so a second cancel is refused and the first
    // reason stays.
    return moveCard(request, email,
                    {"ACTIVE", "PENDING_ISSUE", "PENDING_DELIVERY", "DELIVERING", "ARRIVED", "PENDING_ACTIVATION",
                     "LOCKED", "SUSPENDED"},
                    "CANCELED", reason);
}

Answer Sandbox::cardDeliverySign(const ReceivedRequest& request, const std::string& email)
{
    return moveCard(request, email, {"ARRIVED"}, "PENDING_ACTIVATION");
}

Answer Sandbox::moveCard(const ReceivedRequest& request, const std::string& email,
                         std::initializer_list<const char*> from, const char* to, const std::optional<std::string>& reason)
{
    const std::string cardId = request.field("cardId").value_or("");
    Holdings& account = accountFor(email);
    auto cards = nlohmann::json::parse(account.cards);
    for (auto& card : cards) {
        // An empty cardId skips every card and ends in "card not found", so it cannot match a card
        // whose own id reads as empty.
        if (cardId.empty() || fieldText(card, "cardId") != cardId) {
            continue;
        }
        const std::string status = fieldText(card, "status");
        // Refuses before anything is written. With from = {"ARRIVED"}, a card in DELIVERING gets
        // the error and keeps its status.
        if (std::none_of(from.begin(), from.end(), [&](const char* allowed) { return status == allowed; })) {
            return Answer::envelope(kParamError, "card status " + status + " does not allow this");
        }
        card["status"] = to;
        if (reason) {
            card["cancelReason"] = *reason;
        }
        // Status and reason are saved together in this one write.
        account.cards = dumped(cards);
        return Answer::envelope(kSuccess);
    }
    return Answer::envelope(kParamError, "card not found");
}

} // namespace devserver

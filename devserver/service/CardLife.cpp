/*
 * Moves a card through production and delivery on an operator's command, and tells which progress
 * step a stored status stands for. Both commands look up the account, take its newest card in a
 * fitting status and update that row, so the status alone decides which move is open. Issuing also
 * derives the number and CVV from the card id and gathers the holder's name, then stores them in
 * the card's row and its card data. The step functions only read, and work from the same status
 * texts.
 */
#include "devserver/service/CardLife.hpp"

#include "devserver/http/RequestLog.hpp"
#include "devserver/service/SandboxCardSecrets.hpp"
#include "devserver/service/SandboxState.hpp"
#include "devserver/store/Statement.hpp"
#include "platform/foundation/TextServices.hpp"

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <ctime>
#include <initializer_list>
#include <optional>
#include <vector>

namespace devserver {

namespace {

// The account's newest card in one of the statuses: its row, cardId and network.
struct WaitingCard {
    std::int64_t row = 0;
    std::int64_t cardId = 0;
    std::string network;
};

// Repeated commands work from the newest waiting card back to older ones, since each move takes
// its card out of the statuses asked for.
std::optional<WaitingCard> newestCard(SandboxState& state, std::int64_t account, std::initializer_list<const char*> statuses)
{
    std::string sql = "SELECT row_id, card_id, COALESCE(network, '') FROM cards WHERE account = ? AND status IN (";
    std::vector<SqlValue> parameters = {account};
    for (const char* status : statuses) {
        // The account is already the first parameter, so a size of 1 means no status has been
        // added yet and no comma is due. Placeholders and parameters must grow together.
        sql += parameters.size() == 1 ? "?" : ", ?";
        parameters.push_back(std::string(status));
    }
    Statement card(state.store.handle(), sql + ") ORDER BY row_id DESC LIMIT 1", parameters);
    if (card.step() != SQLITE_ROW) {
        return std::nullopt;
    }
    return WaitingCard{card.integer(0), card.integer(1), card.text(2)};
}

// A sixteen-digit number of the network's leading digit, with a valid check digit at its end.
std::string cardNumber(const std::string& network, std::int64_t cardId)
{
    // Seven leading digits, eight from the id and one check digit make sixteen. For VISA and card
    // id 42 the first fifteen are 423648000000042.
    std::string digits = (network == "VISA" ? "4" : "5") + std::string("236480");
    // The remainder has at most eight digits, which keeps the padding length from going below
    // zero. The id must not be negative, or its minus sign would land among the digits.
    const std::string id = std::to_string(cardId % 100'000'000);
    digits += std::string(8 - id.size(), '0') + id;
    int sum = 0;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        int digit = digits[digits.size() - 1 - i] - '0';
        // Counted from the right, the first digit and every second one after it are doubled,
        // because the check digit will be appended after them. A doubled value over 9 loses 9, so
        // 8 gives 16 and then 7.
        if (i % 2 == 0) digit = digit * 2 > 9 ? digit * 2 - 9 : digit * 2;
        sum += digit;
    }
    // For the example above the sum is 46 and the check digit 4. The outer remainder turns 10 into
    // 0 when the sum is a multiple of ten.
    return digits + std::to_string((10 - sum % 10) % 10);
}

constexpr const char* kNoAccount = "error: no account ";

} // namespace

std::string cardHolderName(SandboxState& state, std::int64_t account, std::int64_t cardId, const std::string& email)
{
    // NULLIF lets an empty embossed name fall through like a missing one. The joined name is null
    // when either half is null, which leads on to the part of the address before the at sign.
    Statement name(state.store.handle(),
                   "SELECT COALESCE(NULLIF((SELECT embossed_name FROM card_applications WHERE account = ?1 AND card_id = ?2 "
                   "ORDER BY row_id DESC LIMIT 1), ''), (SELECT first_name || ' ' || last_name FROM identity_submissions "
                   "WHERE account = ?1), ?3)",
                   {account, cardId, email.substr(0, email.find('@'))});
    return uppercased(name.step() == SQLITE_ROW ? name.text(0) : std::string());
}

std::string issueCard(SandboxState& state, const std::string& email)
{
    // The escaped form is for the answer line only; lookups use the address as given.
    const std::string shown = escapedForLog(email);
    const auto owner = state.accounts.find(email);
    if (!owner) {
        return kNoAccount + shown;
    }
    const std::int64_t account = owner->id;
    const auto card = newestCard(state, account, {"PENDING_ISSUE"});
    if (!card) {
        return "error: no card of " + shown + " waits to be issued";
    }
    // The clock is in milliseconds. The expiry month and year are taken in UTC, so the server's
    // time zone does not shift them.
    const std::time_t seconds = static_cast<std::time_t>(state.now() / 1000);
    std::tm date{};
    gmtime_r(&seconds, &date);
    const int monthNumber = date.tm_mon + 1; // 1 to 12
    const std::string month = (monthNumber < 10 ? "0" : "") + std::to_string(monthNumber);
    const std::string year = std::to_string(date.tm_year + 1900 + 3);
    const std::string number = cardNumber(card->network, card->cardId);
    const std::string holder = cardHolderName(state, account, card->cardId, owner->email);
    // The remainder is 0 to 899, so the result always has three digits for a card id that is not
    // negative: id 42 gives 16465, remainder 265, CVV 365.
    const std::string cvv = std::to_string(100 + (card->cardId * 389 + 127) % 900);
    Statement(state.store.handle(),
              "UPDATE cards SET status = 'PENDING_DELIVERY', card_number = ?, last4 = ?, expire_month = ?, "
              "expire_year = ?, card_holder = ? WHERE row_id = ?",
              {number, number.substr(12), std::string(month), year, holder, card->row})
        .run();
    // The CVV is kept here alone, as the update above does not write it. The other values must
    // match those in the card's row.
    keepCardData(state.store, account, card->cardId,
                 {{"cardHolder", holder}, {"cardNumber", number}, {"cardCvv", cvv}, {"expireMonth", month},
                  {"expireYear", year}});
    return "issued card " + std::to_string(card->cardId) + " of " + shown + " (ending " + number.substr(12) +
           "): PENDING_DELIVERY";
}

std::string deliverCard(SandboxState& state, const std::string& email)
{
    const std::string shown = escapedForLog(email);
    if (!state.accounts.find(email)) {
        return kNoAccount + shown;
    }
    const auto card = newestCard(state, state.accountId(email), {"PENDING_DELIVERY", "DELIVERING"});
    if (!card) {
        return "error: no card of " + shown + " is on its way";
    }
    Statement(state.store.handle(), "UPDATE cards SET status = 'ARRIVED' WHERE row_id = ?", {card->row}).run();
    return "delivered card " + std::to_string(card->cardId) + " of " + shown + ": ARRIVED";
}

std::vector<CardStep> cardSteps(const std::string& type)
{
    std::vector<CardStep> steps;
    for (const CardStep step : kCardSteps) {
        if (type != "VIRTUAL" || (step != CardStep::delivered && step != CardStep::signedFor)) {
            steps.push_back(step);
        }
    }
    return steps;
}

// Looks at the status without the product type, so it can name a step that cardSteps leaves out
// for a virtual card. Activated covers both a card awaiting activation and one past it;
// isPastActivation tells them apart.
std::optional<CardStep> stepOfStatus(const std::string& status)
{
    if (status == "PENDING_ISSUE") {
        return CardStep::inProduction;
    }
    if (status == "PENDING_DELIVERY" || status == "DELIVERING") {
        return CardStep::delivered;
    }
    if (status == "ARRIVED") {
        return CardStep::signedFor;
    }
    if (status == "PENDING_ACTIVATION" || isPastActivation(status)) {
        return CardStep::activated;
    }
    return std::nullopt;
}

bool isPastActivation(const std::string& status)
{
    return status == "ACTIVE" || status == "LOCKED" || status == "SUSPENDED";
}

std::optional<CardStage> cardStage(SandboxState& state, std::int64_t account, std::int64_t cardId)
{
    // Filtering by account as well as card id makes another account's card look like a missing
    // one. Null columns come back as empty text.
    Statement card(state.store.handle(),
                   "SELECT COALESCE(status, ''), COALESCE(type, ''), COALESCE(name, '') FROM cards "
                   "WHERE account = ? AND card_id = ? ORDER BY row_id DESC LIMIT 1",
                   {account, cardId});
    if (card.step() != SQLITE_ROW) {
        return std::nullopt;
    }
    return CardStage{card.text(0), card.text(1), card.text(2)};
}

} // namespace devserver

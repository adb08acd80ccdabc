/*
 * Keeps and serves what must not travel with the card list: number, CVV, expiry, channel and PIN
 * digest, one card_secrets row per account and card. The three writers are upserts that set just
 * their own columns, so seeded card data, the data the app reports and the PIN share a row without
 * erasing one another. One column list drives both the SQL and the JSON of the card data, which
 * keeps names, placeholders and values in the same order. Each request handler first looks for the
 * card among the signed-in account's cards and refuses before it writes.
 */
#include "devserver/service/SandboxCardSecrets.hpp"

#include "devserver/store/RecordColumns.hpp"
#include "devserver/service/SandboxState.hpp"
#include "devserver/service/SandboxSupport.hpp"
#include "devserver/store/Statement.hpp"

#include "platform/security/Digest.hpp"

#include <sqlite3.h>

#include <algorithm>

namespace devserver {

using namespace sandbox;

namespace {

using Kind = RecordColumn::Kind;

// Matched exactly, case included. It decides which keys cardCvv sends and whether the proof
// outlives the answer.
constexpr const char* kFetchedChannel = "UTGL";

// The card-data record, key by key.
const RecordColumns& dataColumns()
{
    // pin_digest is not in this list, so a record built from it never carries the digest, and
    // replacing the card data leaves the PIN as it was.
    static const RecordColumns columns = {
        {"cardHolder", "card_holder", Kind::text},   {"cardNumber", "card_number", Kind::text},
        {"cardCvv", "card_cvv", Kind::text},         {"expireMonth", "expire_month", Kind::text},
        {"expireYear", "expire_year", Kind::text},   {"decimalPlaces", "decimal_places", Kind::integer},
        {"channel", "channel", Kind::text},          {"url", "url", Kind::text},
    };
    return columns;
}

// "a = excluded.a, b = excluded.b" for the columns.
std::string updatedFromInsert(const RecordColumns& columns)
{
    // `excluded` is SQLite's name for the row the INSERT tried to add, so on a conflict the new
    // values win.
    std::string set;
    for (const RecordColumn& column : columns) {
        set += (set.empty() ? "" : ", ") + std::string(column.column) + " = excluded." + column.column;
    }
    return set;
}

// "s.a, s.b, s.c": the columns of the secrets' table where a join names other tables too.
std::string secretsColumns()
{
    // The prefix is needed because cards has columns of the same names, such as card_number and
    // expire_month, and SQLite refuses an ambiguous name in a join.
    std::string names;
    for (const RecordColumn& column : dataColumns()) {
        names += (names.empty() ? "s." : ", s.") + std::string(column.column);
    }
    return names;
}

// The digest kept for a card's PIN: salted with the card's owner and id, so that equal PINs of
// two cards are kept apart.
std::string pinDigest(std::int64_t account, const std::string& cardId, const std::string& pin)
{
    // For account 7, card 42 and PIN 123456 the digested text is "card pin", "7", "42" and
    // "123456" joined by line feeds. The separators keep account 1 with card 23 apart from account
    // 12 with card 3. A change to this layout would make every digest already kept stop matching.
    return hexString(CC_MD5("card pin\n" + std::to_string(account) + "\n" + cardId + "\n" + pin));
}

// The PIN stays a text, so leading zeros count: "012345" passes, "12345" and "12345a" do not.
bool isSixDigits(const std::string& text)
{
    return text.size() == 6 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A missing key, a null or a number gives "" here, where a plain get<std::string>() would throw on
// the wrong type.
std::string text(const nlohmann::json& record, const char* key)
{
    const auto found = record.find(key);
    return found != record.end() && found->is_string() ? found->get<std::string>() : std::string();
}

} // namespace

SandboxCardSecrets::SandboxCardSecrets(SandboxState& state, BehaviourTable& table) : state_(state)
{
    // The behaviours capture `this`, so this object has to stay at its address for as long as the
    // table can call them.
    table.add("GET", "/card/cvv",
              {.behaviour = [this](const ReceivedRequest& request, const std::string& email) { return cardCvv(request, email); },
               .proven = true});
    table.add("POST", "/card/cvv/update", {.behaviour = [this](const ReceivedRequest& request, const std::string& email) {
                                               return cardCvvUpdate(request, email);
                                           },
                                           .proven = true});
    table.add("POST", "/card/changePIN",
              {.behaviour = [this](const ReceivedRequest& request, const std::string& email) { return cardPIN(request, email); },
               .once = true,
               .proven = true,
               .reads = {{"cardId"}, {"pin"}}});
}

bool SandboxCardSecrets::hasCard(std::int64_t account, const std::string& cardId)
{
    Statement card(state_.store.handle(), "SELECT 1 FROM cards WHERE account = ? AND CAST(card_id AS TEXT) = ?",
                   {account, cardId});
    return !cardId.empty() && card.step() == SQLITE_ROW;
}

bool keepCardData(Store& store, std::int64_t account, std::int64_t cardId, const nlohmann::json& record)
{
    // The object test also catches text that failed to parse, which arrives as a discarded value.
    const auto values = record.is_object() ? rowValues(record, dataColumns()) : std::nullopt;
    if (!values) {
        return false;
    }
    std::vector<SqlValue> parameters{account, cardId};
    parameters.insert(parameters.end(), values->begin(), values->end());
    // The conflict target relies on a unique key over (account, card_id); SQLite rejects the
    // statement without one. The two ids lead the parameters because they lead the column list.
    return Statement(store.handle(),
                     "INSERT INTO card_secrets (account, card_id, " + columnNames(dataColumns()) + ") VALUES (?, ?, " +
                         placeholders(dataColumns().size()) + ") ON CONFLICT (account, card_id) DO UPDATE SET " +
                         updatedFromInsert(dataColumns()),
                     parameters)
        .run();
}

bool SandboxCardSecrets::setCardData(const std::string& email, std::int64_t cardId, const std::string& recordJson)
{
    const std::int64_t account = state_.accountId(email);
    // The ownership check comes first, since keepCardData leaves it to its caller. Parsing runs
    // with exceptions off, so malformed text ends as false and not as a throw.
    return hasCard(account, std::to_string(cardId)) &&
           keepCardData(state_.store, account, cardId, nlohmann::json::parse(recordJson, nullptr, false));
}

std::string SandboxCardSecrets::cardData(const std::string& email, std::int64_t cardId)
{
    Statement row(state_.store.handle(),
                  "SELECT " + columnNames(dataColumns()) + " FROM card_secrets WHERE account = ? AND card_id = ?",
                  {state_.accountId(email), cardId});
    return row.step() == SQLITE_ROW ? dumped(recordOfRow(row, dataColumns())) : std::string();
}

Answer SandboxCardSecrets::cardCvv(const ReceivedRequest& request, const std::string& email)
{
    // The LEFT JOIN keeps the card's row even when it has no secrets, which lets the two refusals
    // below be told apart. The decimal places come from the secrets, then from the card, then 0:
    // NULL in the secrets and 2 on the card give 2.
    Statement row(state_.store.handle(),
                  "SELECT c.balance, COALESCE(s.decimal_places, c.decimal_places, 0), s.card_id IS NOT NULL, " +
                      secretsColumns() +
                      " FROM cards c LEFT JOIN card_secrets s ON s.account = c.account AND s.card_id = c.card_id"
                      " WHERE c.account = ? AND CAST(c.card_id AS TEXT) = ? ORDER BY c.row_id LIMIT 1",
                  {state_.accountId(email), request.queryValue("cardId").value_or("")});
    if (row.step() != SQLITE_ROW) {
        return Answer::envelope(kParamError, "Card not found");
    }
    if (row.integer(2) == 0) {
        return Answer::envelope(kParamError, "Card data not available");
    }
    // The offset 3 skips the balance, the decimal places and the presence test; it has to follow
    // any change to the columns selected before secretsColumns().
    const nlohmann::json record = recordOfRow(row, dataColumns(), 3);
    nlohmann::json data = {{"balance", row.isNull(0) ? "0" : row.text(0)},
                           {"decimalPlaces", row.integer(1)},
                           {"cardHolder", text(record, "cardHolder")}};
    const std::string channel = text(record, "channel");
    // For a fetched card these four keys are left out even if card_secrets already holds them from
    // an earlier report.
    if (channel != kFetchedChannel) {
        for (const char* key : {"cardNumber", "cardCvv", "expireMonth", "expireYear"}) {
            data[key] = text(record, key);
        }
    }
    // A fetched card gets both keys even when they are empty; any other card gets just those with
    // a value.
    for (const char* key : {"channel", "url"}) {
        if (channel == kFetchedChannel || !text(record, key).empty()) {
            data[key] = text(record, key);
        }
    }
    Answer answer = Answer::envelope(kSuccess, "", dumped(data));
    // The app fetches such a card's data itself and reports them back under the same proof.
    answer.keepsProof = channel == kFetchedChannel;
    return answer;
}

Answer SandboxCardSecrets::cardCvvUpdate(const ReceivedRequest& request, const std::string& email)
{
    const std::int64_t account = state_.accountId(email);
    const std::string cardId = request.field("cardId").value_or("");
    if (!hasCard(account, cardId)) {
        return Answer::envelope(kParamError, "Card not found");
    }
    const std::string number = request.field("cardNumber").value_or("");
    const std::string cvv = request.field("cvv").value_or("");
    if (number.empty() || cvv.empty()) {
        return Answer::envelope(kParamError, "Card number and cvv are required");
    }
    // Account and card id are taken from the cards row, so the id is stored as cards has it and
    // not as the text sent. On a conflict the holder, channel, address and PIN digest stay
    // untouched. The WHERE also serves the parser: in an upsert fed by a SELECT without one,
    // SQLite would read ON as a join condition.
    Statement(state_.store.handle(),
              "INSERT INTO card_secrets (account, card_id, card_number, card_cvv, expire_month, expire_year)"
              " SELECT account, card_id, ?, ?, ?, ? FROM cards WHERE account = ? AND CAST(card_id AS TEXT) = ? LIMIT 1"
              " ON CONFLICT (account, card_id) DO UPDATE SET card_number = excluded.card_number,"
              " card_cvv = excluded.card_cvv, expire_month = excluded.expire_month, expire_year = excluded.expire_year",
              {number, cvv, request.field("expireMonth").value_or(""), request.field("expireYear").value_or(""), account,
               cardId})
        .run();
    return Answer::envelope(kSuccess);
}

bool SandboxCardSecrets::isCardPIN(const std::string& email, std::int64_t cardId, const std::string& pin)
{
    const std::int64_t account = state_.accountId(email);
    Statement row(state_.store.handle(), "SELECT pin_digest FROM card_secrets WHERE account = ? AND card_id = ?",
                  {account, cardId});
    // A card with card data but no PIN yet has a NULL digest and matches no PIN.
    return row.step() == SQLITE_ROW && !row.isNull(0) && row.text(0) == pinDigest(account, std::to_string(cardId), pin);
}

Answer SandboxCardSecrets::cardPIN(const ReceivedRequest& request, const std::string& email)
{
    const std::int64_t account = state_.accountId(email);
    const std::string cardId = request.field("cardId").value_or("");
    Statement card(state_.store.handle(),
                   "SELECT card_id, status FROM cards WHERE account = ? AND CAST(card_id AS TEXT) = ? ORDER BY row_id LIMIT 1",
                   {account, cardId});
    if (cardId.empty() || card.step() != SQLITE_ROW) {
        return Answer::envelope(kParamError, "Card not found");
    }
    // The status is tested before the PIN, so a LOCKED card is refused for its status even if the
    // PIN is malformed too.
    if (card.text(1) != "ACTIVE") {
        return Answer::envelope(kParamError, "Card status " + card.text(1) + " does not allow this");
    }
    const std::string pin = request.field("pin").value_or("");
    if (!isSixDigits(pin)) {
        return Answer::envelope(kParamError, "The PIN must be 6 digits");
    }
    // The digest uses the id as read from the row, turned to decimal text just as isCardPIN does;
    // both must form it alike or a correct PIN would not match.
    Statement(state_.store.handle(),
              "INSERT INTO card_secrets (account, card_id, pin_digest) VALUES (?, ?, ?)"
              " ON CONFLICT (account, card_id) DO UPDATE SET pin_digest = excluded.pin_digest",
              {account, card.integer(0), pinDigest(account, std::to_string(card.integer(0)), pin)})
        .run();
    return Answer::envelope(kSuccess);
}

} // namespace devserver

/*
 * Keeps the accounts' participations in the free-card activities and answers what the app asks
 * about them. The terms come from a fixed table; joining copies them into a row of
 * free_card_participations, which from then on runs by its own stored limit. No timer ends a
 * participation: the route handlers call expireEnded before they read the rows, and that marks
 * those whose time is over. Seeds and the expire command work on the same table, and recordOf
 * turns its rows into JSON for the routes and for participations alike.
 */
#include "devserver/service/SandboxFreeCards.hpp"

#include "devserver/catalogue/PeerTexts.hpp"
#include "devserver/http/RequestLog.hpp"
#include "devserver/service/SandboxState.hpp"
#include "devserver/service/SandboxSupport.hpp"
#include "devserver/store/Statement.hpp"

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <variant>
#include <vector>

namespace devserver {

using namespace sandbox;

namespace {

// Answered by detail and join alike, whether the category is missing, is not a number or is not in
// the table.
constexpr const char* kNotFound = "Activity not found";

// The terms of one activity. The category number also serves as the id and level of its card
// product, so it has to be unique in the table.
struct Activity {
    std::int64_t categoryId;
    const char* name;
    const char* face; // the card picture's style ("blue", "black", "green")
    // Kept as text, so it is stored and sent exactly as written here.
    const char* requiredAmount;
    std::int64_t timeLimit; // seconds
};

// The limits are two days (172800), one day (86400) twice and half a day (43200). A changed amount
// or limit reaches later joins only, since existing rows hold their own copy. The array size is
// written out and must grow with a new entry.
constexpr std::array<Activity, 4> kActivities = {{
    {1, "Vorlix Black", "black", "100", 172800},
    {2, "Vorlix Blue", "blue", "30", 86400},
    {3, "Vorlix Free", "blue", "50", 86400},
    {4, "Vorlix Basic", "green", "20", 43200},
}};

// The pointer leads into the constant table, so it stays valid for the whole run; null means there
// is no such activity.
const Activity* activityOf(std::int64_t categoryId)
{
    for (const Activity& activity : kActivities) {
        if (activity.categoryId == categoryId) {
            return &activity;
        }
    }
    return nullptr;
}

// Digits only, at most 18 of them; else nothing.
std::optional<std::int64_t> wholeNumber(const std::optional<std::string>& text)
{
    // Eighteen digits stay below the largest 64-bit value (about 9.2 * 10^18), so stoll cannot
    // overflow. A sign, a space or a dot is refused, while leading zeros pass: "007" reads as 7.
    if (!text || text->empty() || text->size() > 18 || text->find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    return std::stoll(*text);
}

// The card product the activity offers, as the card-product list sends one.
nlohmann::json productOf(const Activity& activity)
{
    const std::string face = activity.face;
    // The picture paths are built from the face, as in "/files/cards/black.png", and carry no
    // host; detail hands the finished object to addPictureAddresses. This style goes out as JSON
    // text inside the product (dump below), not as a nested object.
    const nlohmann::json style = {
        {"background", "#FF0F4CA7"},
        {"icon", "/files/cards/" + face + ".png"},
        {"miniIcon", "/files/cards/" + face + "-mini.png"},
        {"color", "#FFFFFFFF"},
        {"lightColor", "#B3FFFFFF"},
        {"button_color", "#FF0F4CA7"},
        {"default_card_number", "5236000000000000"},
        {"default_card_holder", "CARD HOLDER"},
        {"default_valid_thru", "MM/YY"},
    };
    return {
        {"currency", "USD"},       {"currencyIcon", "/files/assets/USD.png"},
        {"currencyId", 1},         {"currencySymbol", "$"},
        {"decimalPlaces", 2},      {"enableActivity", true},
        {"feeIssuing", "0.00"},    {"feeMonth", "0.00"},
        {"id", activity.categoryId}, {"level", activity.categoryId},
        {"name", activity.name},   {"network", "VISA"},
        {"rechargeFeeRate", "0.01"}, {"status", "ENABLE"},
        {"styleConfig", style.dump()}, {"type", "VIRTUAL"},
    };
}

// cardId is the category number, the same value productOf sends as the product's id, so both parts
// of a detail answer name the same card.
nlohmann::json termsOf(const Activity& activity)
{
    return {{"cardId", activity.categoryId},
            {"currency", "USDT"},
            {"requiredAmount", activity.requiredAmount},
            {"timeLimit", activity.timeLimit}};
}

// A participation's row: the account, then the values of kSeedKeys' order.
constexpr const char* kInsert = "INSERT INTO free_card_participations (account, category_id, card_id, card_number, "
                                "create_time, time_limit, recharged_amount, required_amount, status, update_time) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

// The columns a participation is read with, in the order recordOf takes them.
constexpr const char* kColumns = "id, account, category_id, card_id, card_number, create_time, time_limit, "
                                 "recharged_amount, required_amount, status, update_time";

// The numbers are positions in kColumns, so a column moved there must be moved here and in listOf
// too. Position 2, the category, is left out on purpose of this record: listOf adds it when asked.
// Times go out as text, the limit as a number.
nlohmann::json recordOf(const Statement& row)
{
    return {
        {"cardId", row.integer(3)},
        {"cardNumber", row.text(4)},
        {"createTime", std::to_string(row.integer(5))},
        {"id", row.integer(0)},
        {"rechargedAmount", row.text(7)},
        {"requiredAmount", row.text(8)},
        {"status", row.text(9)},
        {"timeLimit", row.integer(6)},
        {"updateTime", std::to_string(row.integer(10))},
        {"userId", row.integer(1)},
    };
}

// A whole number of a seeded record: a JSON integer, or a text of digits.
std::optional<std::int64_t> seededNumber(const nlohmann::json& value)
{
    // A JSON integer is taken as it is, even a negative one; a text must pass wholeNumber, so "-5"
    // is refused. A number with a fraction part, even 5.0, is neither and gives nothing.
    if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    }
    return value.is_string() ? wholeNumber(value.get<std::string>()) : std::nullopt;
}

// A seeded participation's keys, in the order of the table's columns after the account.
enum class SeedKind { number, amount, text };
// One key a seed may hold and how its value is checked; its position in kSeedKeys is also its
// place among the column values.
struct SeedKey {
    const char* key;
    SeedKind kind;
};
// The order is shared with the starting values in participationValues and with kInsert, and the
// code relies on places 0 (category), 3 (creation) and 8 (update). Change them together.
constexpr SeedKey kSeedKeys[] = {
    {"categoryId", SeedKind::number},      {"cardId", SeedKind::number},     {"cardNumber", SeedKind::text},
    {"createTime", SeedKind::number},      {"timeLimit", SeedKind::number},  {"rechargedAmount", SeedKind::amount},
    {"requiredAmount", SeedKind::amount},  {"status", SeedKind::text},       {"updateTime", SeedKind::number},
};

// The column values of a seeded participation; nothing without a category, or with a key the
// record has no column for, or a value of another kind. An update time left out is the start.
std::optional<std::vector<SqlValue>> participationValues(const nlohmann::json& record)
{
    // What a key left out of the seed is stored as. The two nulls are marks, not values to store:
    // the first shows that no category was given, the last that the update time has still to be
    // filled in.
    std::vector<SqlValue> values = {nullptr, std::int64_t{0}, std::string(), std::int64_t{0}, std::int64_t{0},
                                    std::string("0"), std::string("0"), std::string(), nullptr};
    for (const auto& [key, value] : record.items()) {
        const auto* found = std::find_if(std::begin(kSeedKeys), std::end(kSeedKeys),
                                         [&](const SeedKey& seed) { return key == seed.key; });
        if (found == std::end(kSeedKeys)) {
            return std::nullopt;
        }
        // The place in kSeedKeys picks the slot: "timeLimit" is entry 4, so it lands in values[4],
        // the fifth column after the account.
        SqlValue& slot = values[static_cast<std::size_t>(found - std::begin(kSeedKeys))];
        if (found->kind == SeedKind::number) {
            const auto number = seededNumber(value);
            if (!number) {
                return std::nullopt;
            }
            slot = *number;
        } else if (found->kind == SeedKind::amount) {
            const std::string amount = fieldText(record, found->key);
            if (!isAmountText(amount)) {
                return std::nullopt;
            }
            slot = amount;
        } else if (value.is_string()) {
            slot = value.get<std::string>();
        } else {
            return std::nullopt;
        }
    }
    if (std::holds_alternative<std::nullptr_t>(values[0])) {
        return std::nullopt;
    }
    // Done after the loop, so that the creation time has been read whatever the order of the keys.
    // With neither time given, both are 0.
    if (std::holds_alternative<std::nullptr_t>(values[8])) {
        values[8] = values[3];
    }
    return values;
}

} // namespace

SandboxFreeCards::SandboxFreeCards(SandboxState& state, BehaviourTable& table) : state_(state)
{
    // This route and the next share one handler; the flag alone decides whether ended
    // participations are listed.
    table.add("GET", "/activity/cardFree/records",
              {[this](const ReceivedRequest&, const std::string& email) { return records(email, false); }});
    table.add("GET", "/activity/cardFree/ongoing",
              {[this](const ReceivedRequest&, const std::string& email) { return records(email, true); }});
    table.add("GET", "/activity/cardFree/detail",
              {[this](const ReceivedRequest& request, const std::string& email) { return detail(request, email); }});
    table.add("POST", "/activity/cardFree/join",
              {[this](const ReceivedRequest& request, const std::string& email) { return join(request, email); }});
}

// A clock set in the state takes precedence over the app's clock. All times this class writes or
// compares come from here, in milliseconds.
std::int64_t SandboxFreeCards::now() const
{
    if (state_.clock) {
        return state_.clock();
    }
    return appClockMilliseconds();
}

// The limit is in seconds and the times in milliseconds, hence the factor 1000. Joined at 1000000
// with a limit of 43200, a participation ends at 44200000 and counts as expired from that very
// millisecond. Its update time is the moment this ran, which may be well after the end. Rows
// already expired are not matched, so they keep their update time.
void SandboxFreeCards::expireEnded(std::int64_t account)
{
    const std::int64_t at = now();
    Statement(state_.store.handle(),
              "UPDATE free_card_participations SET status = 'EXPIRED', update_time = ? "
              "WHERE account = ? AND status = 'ONGOING' AND create_time + time_limit * 1000 <= ?",
              {at, account, at})
        .run();
}

Answer SandboxFreeCards::records(const std::string& email, bool runningOnly)
{
    const std::int64_t account = state_.accountId(email);
    // Must come before the list is read, or a participation whose time is over would still be
    // shown as running.
    expireEnded(account);
    return Answer::envelope(kSuccess, "", dumped(listOf(account, runningOnly, false)));
}

// Sorted newest first, with the id deciding between rows of the same millisecond. The routes ask
// for records without a category; participations asks for it, to show what a seed set.
nlohmann::json SandboxFreeCards::listOf(std::int64_t account, bool runningOnly, bool withCategory)
{
    Statement rows(state_.store.handle(),
                   std::string("SELECT ") + kColumns + " FROM free_card_participations WHERE account = ? " +
                       (runningOnly ? "AND status = 'ONGOING' " : "") + "ORDER BY create_time DESC, id DESC",
                   {account});
    auto list = nlohmann::json::array();
    while (rows.step() == SQLITE_ROW) {
        auto record = recordOf(rows);
        if (withCategory) {
            record["categoryId"] = rows.integer(2);
        }
        list.push_back(std::move(record));
    }
    return list;
}

Answer SandboxFreeCards::detail(const ReceivedRequest& request, const std::string& email)
{
    const auto categoryId = wholeNumber(request.queryValue("categoryId"));
    const Activity* activity = categoryId ? activityOf(*categoryId) : nullptr;
    if (!activity) {
        return Answer::envelope(kParamError, kNotFound);
    }
    const std::int64_t account = state_.accountId(email);
    expireEnded(account);
    nlohmann::json detail = {{"card", productOf(*activity)}, {"activityInfo", termsOf(*activity)}};
    // Takes the newest participation of this category whatever its status, so "on" may hold an
    // expired one. If the account never joined, the key is absent rather than null.
    Statement latest(state_.store.handle(),
                     std::string("SELECT ") + kColumns +
                         " FROM free_card_participations WHERE account = ? AND category_id = ? "
                         "ORDER BY create_time DESC, id DESC LIMIT 1",
                     {account, *categoryId});
    if (latest.step() == SQLITE_ROW) {
        detail["on"] = recordOf(latest);
    }
    // Both calls work on the whole object, so they come after the last part is put in and before
    // it is dumped.
    state_.addPictureAddresses(detail);
    translateCatalogue(detail, requestLanguage(request));
    return Answer::envelope(kSuccess, "", dumped(detail));
}

Answer SandboxFreeCards::join(const ReceivedRequest& request, const std::string& email)
{
    const auto categoryId = wholeNumber(request.field("categoryId"));
    const Activity* activity = categoryId ? activityOf(*categoryId) : nullptr;
    if (!activity) {
        return Answer::envelope(kParamError, kNotFound);
    }
    const std::int64_t account = state_.accountId(email);
    // Without this step an ended participation would still count as running below, and the account
    // could not join again.
    expireEnded(account);
    Statement running(state_.store.handle(),
                      "SELECT 1 FROM free_card_participations WHERE account = ? AND category_id = ? "
                      "AND status = 'ONGOING'",
                      {account, *categoryId});
    // Joining again while one is running succeeds without a new row, so repeated requests neither
    // restart the time nor add a second participation.
    if (running.step() == SQLITE_ROW) {
        return Answer::envelope(kSuccess);
    }
    const std::int64_t at = now();
    // The values follow kInsert's order. There is no card yet (id 0, empty number) and nothing
    // recharged; amount and limit are copied from the activity, and both times are the same
    // moment.
    Statement(state_.store.handle(), kInsert,
              {account, *categoryId, std::int64_t{0}, std::string(), at, activity->timeLimit, std::string("0"),
               std::string(activity->requiredAmount), std::string("ONGOING"), at})
        .run();
    return Answer::envelope(kSuccess);
}

// Replaces all the account's participations with the given ones. False means the text was not an
// array of objects, a record was refused or the commit failed.
bool SandboxFreeCards::setParticipations(const std::string& email, const std::string& participationsJson)
{
    const auto records = objectArray(participationsJson);
    if (!records) {
        return false;
    }
    Store::Transaction transaction(state_.store); // the account too, or nothing
    const std::int64_t account = state_.accountId(email);
    // Old rows go first, so an empty array leaves the account with no participations.
    Statement(state_.store.handle(), "DELETE FROM free_card_participations WHERE account = ?", {account}).run();
    for (const auto& record : *records) {
        auto values = participationValues(record);
        if (!values) {
            // Leaves without a commit, so one bad record also undoes the delete and the records
            // inserted before it.
            return false;
        }
        // The account goes in front of the nine seed values, which makes the ten that kInsert
        // expects.
        values->insert(values->begin(), account);
        Statement(state_.store.handle(), kInsert, *values).run();
    }
    return transaction.commit();
}

// Statuses are shown as stored, since expireEnded is not called here. The records also hold "id"
// and "userId", which setParticipations does not accept as keys.
std::string SandboxFreeCards::participations(const std::string& email)
{
    return dumped(listOf(state_.accountId(email), false, true));
}

// Ends a running participation before its time and answers in words, with "error:" in front when
// nothing was changed.
std::string SandboxFreeCards::expire(const std::string& email, const std::string& category)
{
    const std::string shown = escapedForLog(email);
    // Looks the account up with find, so an unknown e-mail is reported as an error.
    const auto account = state_.accounts.find(email);
    if (!account) {
        return "error: no account " + shown;
    }
    // Any whole number will do, not just those in kActivities, because a seed may hold other
    // categories.
    const auto categoryId = wholeNumber(category);
    if (!categoryId) {
        return "error: the category is a whole number, not " + escapedForLog(category);
    }
    // Seeds can give one category several running participations; each call ends just the newest
    // of them.
    Statement running(state_.store.handle(),
                      "SELECT id FROM free_card_participations WHERE account = ? AND category_id = ? "
                      "AND status = 'ONGOING' ORDER BY create_time DESC, id DESC LIMIT 1",
                      {account->id, *categoryId});
    if (running.step() != SQLITE_ROW) {
        return "error: " + shown + " has no running participation of category " + std::to_string(*categoryId);
    }
    const std::int64_t id = running.integer(0);
    // The id alone is enough here, as it was just read from a row of this account.
    Statement(state_.store.handle(),
              "UPDATE free_card_participations SET status = 'EXPIRED', update_time = ? WHERE id = ?", {now(), id})
        .run();
    return "expired participation " + std::to_string(id) + " of " + shown + " (category " +
           std::to_string(*categoryId) + ")";
}

} // namespace devserver

/*
 * Keeps the address book of each account in the store's addresses table and answers the routes
 * that show, add, change, delete and choose a default among its entries. The constructor registers
 * the handlers; those that act on one existing address first pass its id through ownedAddress,
 * which ties it to the signed-in account. Handlers that change rows finish with settleDefault,
 * which keeps one rule: an account with addresses has exactly one default. setAddresses and
 * addresses load and dump a whole book as JSON through the shared column table, while the add and
 * update routes write the fields of kTextFields.
 */
#include "devserver/service/SandboxAddresses.hpp"

#include "devserver/store/RecordColumns.hpp"
#include "devserver/service/RegionList.hpp"
#include "devserver/service/SandboxState.hpp"
#include "devserver/service/SandboxSupport.hpp"
#include "devserver/store/Statement.hpp"

#include <sqlite3.h>

#include <ctime>

namespace devserver {

using namespace sandbox;

namespace {

using Kind = RecordColumn::Kind;

// An address, key by key: the add body's keys, the id and the two times.
const RecordColumns& addressColumns()
{
    // The same table drives the SELECT lists, the INSERT in setAddresses and the JSON keys, so the
    // position of an entry matters only in that names and values are both taken from here. The key
    // "id" maps to row_id, so a loaded record's own id goes into the row.
    static const RecordColumns columns = {
        {"id", "row_id", Kind::integer},
        {"city", "city", Kind::text},
        {"country", "country", Kind::text},
        {"createTime", "create_time", Kind::text},
        {"default", "is_default", Kind::flag},
        {"detailedAddress", "detailed_address", Kind::text},
        {"email", "email", Kind::text},
        {"firstName", "first_name", Kind::text},
        {"lastName", "last_name", Kind::text},
        {"mobile", "mobile", Kind::text},
        {"postCode", "post_code", Kind::text},
        {"province", "province", Kind::text},
        {"street", "street", Kind::text},
        {"updateTime", "update_time", Kind::text},
    };
    return columns;
}

// The text fields of the add and update bodies, with their columns.
constexpr std::pair<const char*, const char*> kTextFields[] = {
    {"city", "city"},
    {"country", "country"},
    {"detailedAddress", "detailed_address"},
    {"email", "email"},
    {"firstName", "first_name"},
    {"lastName", "last_name"},
    {"mobile", "mobile"},
    {"postCode", "post_code"},
    {"province", "province"},
    {"street", "street"},
};

// The region of the region list with that code, as an object named in `language`; null when
// there is none.
nlohmann::json regionOf(const std::string& code, Language language = Language::english)
{
    // Both lists are parsed once, on the first call, and kept for the life of the process; callers
    // get a copy of the region, so changing it leaves the lists intact.
    static const nlohmann::json english = nlohmann::json::parse(regionListJson(Language::english));
    static const nlohmann::json chinese = nlohmann::json::parse(regionListJson(Language::chinese));
    // A language other than Chinese reads the English list.
    for (const auto& region : language == Language::chinese ? chinese : english) {
        if (region.value("code", "") == code) {
            return region;
        }
    }
    // add and update test this null to refuse a country; detailInfo passes it on as a null
    // "country".
    return nullptr;
}

// The one answer for an id that is malformed, unknown or another account's, so a caller can't tell
// from it whether someone else's address exists.
Answer noSuchAddress()
{
    return Answer::envelope(kParamError, "Address does not exist");
}

Answer noSuchCountry()
{
    return Answer::envelope(kParamError, "Country is not a region code");
}

} // namespace

SandboxAddresses::SandboxAddresses(SandboxState& state, BehaviourTable& table) : state_(state)
{
    // Turns a member function into a table row. The row keeps `this`, so this object must live as
    // long as the table may call it.
    const auto row = [this](Answer (SandboxAddresses::*behaviour)(const ReceivedRequest&, const std::string&)) {
        return BehaviourRow{[this, behaviour](const ReceivedRequest& request, const std::string& email) {
            return (this->*behaviour)(request, email);
        }};
    };
    table.add("POST", "/user/address/detailInfo", row(&SandboxAddresses::detailInfo));
    // Adding is the one route here that isn't harmless to repeat: a second run would insert a
    // second row. It is therefore answered once, and the fields that tell one request from another
    // are taken from kTextFields, so a text field newly stored by add is also compared.
    BehaviourRow addRow = row(&SandboxAddresses::add);
    addRow.once = true;
    addRow.reads = {{"default", ReadField::As::flag}};
    for (const auto& [key, column] : kTextFields) {
        addRow.reads.push_back({key});
    }
    table.add("POST", "/user/address/add", addRow);
    table.add("PUT", "/user/address/update", row(&SandboxAddresses::update));
    table.add("GET", "/user/address/all/list",
              {[this](const ReceivedRequest&, const std::string& email) { return list(email); }});
    table.add("POST", "/user/address/set/default", row(&SandboxAddresses::setDefault));
    table.add("POST", "/user/address/deleteAddress", row(&SandboxAddresses::remove));
}

// Replaces the account's whole book with the given records, or leaves it as it was: any early
// return skips the commit, so the delete and the earlier inserts don't last. An empty array is
// valid and clears the book. Neither the country codes nor the limit of add are checked here.
bool SandboxAddresses::setAddresses(const std::string& email, const std::string& addressesJson)
{
    const auto records = objectArray(addressesJson);
    if (!records) {
        return false;
    }
    Store::Transaction transaction(state_.store); // the account too, or nothing
    const std::int64_t account = state_.accountId(email);
    Statement(state_.store.handle(), "DELETE FROM addresses WHERE account = ?", {account}).run();
    const RecordColumns& columns = addressColumns();
    for (nlohmann::json record : *records) {
        // A record may leave out "default" and counts as not default. The object test comes first
        // because indexing a JSON array, string or number by key throws; such a record is left to
        // rowValues.
        if (record.is_object() && !record.contains("default")) {
            record["default"] = false;
        }
        auto values = rowValues(record, columns);
        if (!values) {
            return false;
        }
        // The account goes in front because the INSERT names it first: 14 columns from the table
        // plus this one make 15 placeholders.
        values->insert(values->begin(), account);
        if (!Statement(state_.store.handle(),
                       "INSERT INTO addresses (account, " + columnNames(columns) + ") VALUES (" +
                           placeholders(columns.size() + 1) + ")",
                       *values)
                 .run()) {
            return false;
        }
    }
    // If several records claim to be the default, the one with the lowest row_id keeps it; if none
    // does, the lowest row_id gets it.
    settleDefault(account, std::nullopt);
    return transaction.commit();
}

// Gives the stored columns as they are, so "country" is the region code here, not the region
// object that detailInfo shows.
std::string SandboxAddresses::addresses(const std::string& email)
{
    return dumped(accountRecords(state_.store, "addresses", state_.accountId(email), addressColumns()));
}

Answer SandboxAddresses::detailInfo(const ReceivedRequest& request, const std::string& email)
{
    const std::int64_t account = state_.accountId(email);
    const auto id = ownedAddress(request, account);
    if (!id) {
        return noSuchAddress();
    }
    const RecordColumns& columns = addressColumns();
    Statement row(state_.store.handle(), "SELECT " + columnNames(columns) + " FROM addresses WHERE row_id = ?", {*id});
    if (row.step() != SQLITE_ROW) {
        return noSuchAddress();
    }
    nlohmann::json record = recordOfRow(row, columns);
    // The row holds only the region code; it is swapped for the full region, named in the language
    // of the request.
    record["country"] = regionOf(record.value("country", ""), requestLanguage(request));
    record["status"] = "";
    record["tag"] = "";
    record["title"] = "";
    record["userId"] = account;
    return Answer::envelope(kSuccess, "", dumped(record));
}

Answer SandboxAddresses::add(const ReceivedRequest& request, const std::string& email)
{
    if (regionOf(request.field("country").value_or("")).is_null()) {
        return noSuchCountry();
    }
    const std::int64_t account = state_.accountId(email);
    // Counted before the insert, so an account already at the limit is refused and nothing is
    // written.
    Statement kept(state_.store.handle(), "SELECT COUNT(*) FROM addresses WHERE account = ?", {account});
    if (kept.step() == SQLITE_ROW && kept.integer(0) >= kAddressesPerAccount) {
        return Answer::envelope(kParamError, "You can keep at most " + std::to_string(kAddressesPerAccount) +
                                                 " addresses: delete one to add another");
    }
    std::string names = "account, is_default, create_time, update_time";
    // These four values match the four names above, and the loop then appends name and value
    // together, which keeps the two lists in step. The flag starts at 0 because settleDefault sets
    // it below.
    std::vector<SqlValue> values = {account, std::int64_t{0}, timeText(), timeText()};
    for (const auto& [key, column] : kTextFields) {
        names += std::string(", ") + column;
        values.emplace_back(request.field(key).value_or(""));
    }
    if (!Statement(state_.store.handle(),
                   "INSERT INTO addresses (" + names + ") VALUES (" + placeholders(values.size()) + ")", values)
             .run()) {
        return Answer::envelope(500, "The address was not saved");
    }
    // Must be read before another insert on this connection, which would replace the id.
    const std::int64_t id = sqlite3_last_insert_rowid(state_.store.handle());
    Statement count(state_.store.handle(), "SELECT COUNT(*) FROM addresses WHERE account = ?", {account});
    // The count now includes the new row, so 1 means it is the account's only address; it becomes
    // the default even if the form didn't ask for it.
    const bool first = count.step() == SQLITE_ROW && count.integer(0) == 1;
    settleDefault(account, request.field("default") == "true" || first ? std::optional(id) : std::nullopt);
    return Answer::envelope(kSuccess);
}

// Rewrites the whole address, not just the fields sent: a text field missing from the form is
// stored as empty. The creation time stays.
Answer SandboxAddresses::update(const ReceivedRequest& request, const std::string& email)
{
    const std::int64_t account = state_.accountId(email);
    const auto id = ownedAddress(request, account);
    if (!id) {
        return noSuchAddress();
    }
    if (regionOf(request.field("country").value_or("")).is_null()) {
        return noSuchCountry();
    }
    const bool makeDefault = request.field("default") == "true";
    std::string assignments = "update_time = ?";
    std::vector<SqlValue> values = {timeText()};
    for (const auto& [key, column] : kTextFields) {
        assignments += std::string(", ") + column + " = ?";
        values.emplace_back(request.field(key).value_or(""));
    }
    // Clearing the flag uses a literal rather than a placeholder, so the id stays the last bound
    // value, for the WHERE.
    if (!makeDefault) {
        assignments += ", is_default = 0";
    }
    values.emplace_back(*id);
    Statement(state_.store.handle(), "UPDATE addresses SET " + assignments + " WHERE row_id = ?", values).run();
    // An address that gives up the default is passed as the one to avoid, so another takes over.
    // With addresses 3 (default), 5 and 8, updating 3 without "default" makes 5 the default; if 3
    // is the only address, it gets the flag back.
    settleDefault(account, makeDefault ? id : std::nullopt, id);
    return Answer::envelope(kSuccess);
}

Answer SandboxAddresses::list(const std::string& email)
{
    Statement rows(state_.store.handle(),
                   "SELECT row_id, is_default, detailed_address, mobile, first_name, last_name, post_code "
                   "FROM addresses WHERE account = ? ORDER BY row_id",
                   {state_.accountId(email)});
    auto list = nlohmann::json::array();
    while (rows.step() == SQLITE_ROW) {
        list.push_back({
            {"addressId", rows.integer(0)},
            {"default", rows.integer(1) != 0},
            {"detailedAddress", rows.text(2)},
            {"mobile", rows.text(3)},
            {"name", rows.text(4) + " " + rows.text(5)},
            {"postCode", rows.text(6)},
        });
    }
    return Answer::envelope(kSuccess, "", dumped(list));
}

Answer SandboxAddresses::setDefault(const ReceivedRequest& request, const std::string& email)
{
    const std::int64_t account = state_.accountId(email);
    const auto id = ownedAddress(request, account);
    if (!id) {
        return noSuchAddress();
    }
    // No separate step clears the former default: the same UPDATE does both.
    settleDefault(account, id);
    return Answer::envelope(kSuccess);
}

Answer SandboxAddresses::remove(const ReceivedRequest& request, const std::string& email)
{
    const std::int64_t account = state_.accountId(email);
    const auto id = ownedAddress(request, account);
    if (!id) {
        return noSuchAddress();
    }
    Statement(state_.store.handle(), "DELETE FROM addresses WHERE row_id = ?", {*id}).run();
    // Deleting the default hands the flag to the lowest remaining row_id; deleting another address
    // leaves the default where it was.
    settleDefault(account, std::nullopt);
    return Answer::envelope(kSuccess);
}

std::optional<std::int64_t> SandboxAddresses::ownedAddress(const ReceivedRequest& request, std::int64_t account)
{
    std::int64_t id = 0;
    try {
        // stoll throws on a missing or non-numeric id and on one too large for 64 bits; each case
        // counts as no address.
        id = std::stoll(request.field("addressId").value_or(""));
    } catch (const std::exception&) {
        return std::nullopt;
    }
    Statement row(state_.store.handle(), "SELECT 1 FROM addresses WHERE row_id = ? AND account = ?", {id, account});
    return row.step() == SQLITE_ROW ? std::optional(id) : std::nullopt;
}

// Picks one address and flags it alone. `preferred` wins outright, and callers pass only an id
// they have just inserted or found to be the account's: an id outside the account would leave it
// with no default.
void SandboxAddresses::settleDefault(std::int64_t account, std::optional<std::int64_t> preferred,
                                     std::optional<std::int64_t> avoid)
{
    std::int64_t chosen = 0;
    if (preferred) {
        chosen = *preferred;
    } else {
        // The sort puts a current default first, then addresses other than `avoid`, then the
        // lowest row_id. The comparison yields 0 or 1, so the avoided address sorts last among
        // equals but is still chosen when alone. Without `avoid`, 0 is compared instead.
        Statement oldest(state_.store.handle(),
                         "SELECT row_id FROM addresses WHERE account = ? "
                         "ORDER BY is_default DESC, row_id = ?, row_id LIMIT 1",
                         {account, avoid.value_or(0)});
        if (oldest.step() != SQLITE_ROW) {
            return; // no address: no default
        }
        chosen = oldest.integer(0);
    }
    // One statement sets the flag on the chosen row and clears it on the account's others, so two
    // defaults can't remain.
    Statement(state_.store.handle(), "UPDATE addresses SET is_default = (row_id = ?) WHERE account = ?",
              {chosen, account})
        .run();
}

// The state's clock, in milliseconds, as UTC text to the second: 90061000 becomes 90061 seconds,
// "1970-01-02 01:01:01".
std::string SandboxAddresses::timeText() const
{
    const std::time_t seconds = static_cast<std::time_t>(state_.now() / 1000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

} // namespace devserver

#include "devserver/store/PhoneKeyMigration.hpp"

#include "devserver/store/AddressKey.hpp"
#include "devserver/store/Statement.hpp"
#include "devserver/store/Store.hpp"

#include <sqlite3.h>

#include <string>
#include <vector>

namespace devserver {

namespace {

// The phone keys the store holds, in whatever form they were kept.
std::vector<std::string> storedPhoneKeys(Store& store)
{
    Statement rows(store.handle(), "SELECT dest FROM codes WHERE dest LIKE '+%' UNION "
                                   "SELECT dest FROM verified_phones WHERE dest LIKE '+%' UNION "
                                   "SELECT dest FROM code_wrong_tries WHERE dest LIKE '+%'");
    std::vector<std::string> keys;
    while (rows.step() == SQLITE_ROW) {
        keys.push_back(rows.text(0));
    }
    return keys;
}

// The number a key without the zeros after its country code was made from when the person wrote
// one zero there, in its new form, when that is another number than the key read as it is; "".
std::string numberWithLostZero(const std::string& oldKey)
{
    std::string digits;
    for (const char c : oldKey) {
        if (c >= '0' && c <= '9') {
            digits += c;
        }
    }
    const std::string code = countryCallingCode("+" + digits);
    if (code.empty() || !digits.starts_with(code) || digits.size() == code.size() || digits[code.size()] == '0') {
        return "";
    }
    const std::string withZero = addressKey("+" + code + "0" + digits.substr(code.size()));
    return withZero == addressKey(oldKey) ? "" : withZero;
}

// Each stored phone key, its new form and the number it may have lost a zero of, in the
// temporary table phone_keys.
bool tabulatePhoneKeys(Store& store)
{
    if (!store.execute("CREATE TEMP TABLE phone_keys (old TEXT PRIMARY KEY NOT NULL, key TEXT NOT NULL, lost_zero TEXT)")) {
        return false;
    }
    for (const std::string& old : storedPhoneKeys(store)) {
        const std::string lostZero = numberWithLostZero(old);
        const SqlValue lost = lostZero.empty() ? SqlValue{nullptr} : SqlValue{lostZero};
        if (!Statement(store.handle(), "INSERT INTO phone_keys (old, key, lost_zero) VALUES (?, ?, ?)", {old, addressKey(old), lost})
                 .run()) {
            return false;
        }
    }
    return true;
}

// Accounts whose address is a phone number, found by its new form.
bool rekeyPhoneAccounts(Store& store)
{
    Statement accounts(store.handle(), "SELECT id, email FROM accounts WHERE email LIKE '+%'");
    std::vector<std::pair<std::int64_t, std::string>> found;
    while (accounts.step() == SQLITE_ROW) {
        found.emplace_back(accounts.integer(0), accounts.text(1));
    }
    for (const auto& [id, email] : found) {
        if (!Statement(store.handle(), "UPDATE accounts SET email_key = ? WHERE id = ?", {addressKey(email), id}).run()) {
            return false;
        }
    }
    return true;
}

// Of two rows of `table` that meet in one form of their "dest" and share `other`, the newer by
// `time` stays (the later row of the same time).
std::string keepNewerOfTwoThatMeet(const std::string& table, const std::string& other, const std::string& time)
{
    const std::string view = table + "_keys";
    return "CREATE TEMP VIEW " + view + " AS SELECT " + table + ".rowid AS id, " + other + " AS other, " + time +
           " AS at, COALESCE(phone_keys.key, dest) AS address FROM " + table + " LEFT JOIN phone_keys ON phone_keys.old = " +
           table + ".dest;\n"
           "DELETE FROM " + table + " WHERE rowid IN (SELECT older.id FROM " + view + " older JOIN " + view + " newer "
           "ON newer.address = older.address AND newer.other = older.other AND newer.id <> older.id "
           "AND (newer.at > older.at OR (newer.at = older.at AND newer.id > older.id)));\n"
           "DROP VIEW " + view + ";\n";
}

// Codes and verified numbers of keys that may have lost a zero go; of two rows that meet in one
// form the newer stays; the rest take their new form. Wrong tries of such a key count for both
// numbers it may have been.
std::string rekeySql()
{
    std::string sql = R"(
DELETE FROM codes WHERE dest IN (SELECT old FROM phone_keys WHERE lost_zero IS NOT NULL);
DELETE FROM verified_phones WHERE dest IN (SELECT old FROM phone_keys WHERE lost_zero IS NOT NULL);
INSERT INTO code_wrong_tries (dest, at)
  SELECT phone_keys.lost_zero, code_wrong_tries.at FROM code_wrong_tries JOIN phone_keys ON phone_keys.old = code_wrong_tries.dest
   WHERE phone_keys.lost_zero IS NOT NULL;
)";
    sql += keepNewerOfTwoThatMeet("codes", "type", "issued_at") + keepNewerOfTwoThatMeet("verified_phones", "account", "at");
    for (const char* table : {"codes", "verified_phones", "code_wrong_tries"}) {
        sql += std::string("UPDATE ") + table + " SET dest = (SELECT key FROM phone_keys WHERE old = " + table +
               ".dest) WHERE dest IN (SELECT old FROM phone_keys);\n";
    }
    return sql + "DROP TABLE phone_keys;\n";
}

} // namespace

bool bringPhoneKeysToE164(Store& store)
{
    return tabulatePhoneKeys(store) && store.execute(rekeySql()) && rekeyPhoneAccounts(store);
}

} // namespace devserver

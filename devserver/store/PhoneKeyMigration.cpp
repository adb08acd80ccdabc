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

// Codes and verified numbers of keys that may have lost a zero go; of two rows that meet in one
// form the newer stays; the rest take their new form. Wrong tries of such a key count for both
// numbers it may have been.
constexpr const char* kRekeySql = R"(
DELETE FROM codes WHERE dest IN (SELECT old FROM phone_keys WHERE lost_zero IS NOT NULL);
DELETE FROM verified_phones WHERE dest IN (SELECT old FROM phone_keys WHERE lost_zero IS NOT NULL);
CREATE TEMP VIEW code_keys AS
  SELECT codes.rowid AS id, type, issued_at, COALESCE(phone_keys.key, dest) AS address
  FROM codes LEFT JOIN phone_keys ON phone_keys.old = codes.dest;
DELETE FROM codes WHERE rowid IN (
  SELECT older.id FROM code_keys older JOIN code_keys newer
    ON newer.address = older.address AND newer.type = older.type AND newer.id <> older.id
   AND (newer.issued_at > older.issued_at OR (newer.issued_at = older.issued_at AND newer.id > older.id)));
DROP VIEW code_keys;
CREATE TEMP VIEW verified_keys AS
  SELECT verified_phones.rowid AS id, account, at, COALESCE(phone_keys.key, dest) AS address
  FROM verified_phones LEFT JOIN phone_keys ON phone_keys.old = verified_phones.dest;
DELETE FROM verified_phones WHERE rowid IN (
  SELECT older.id FROM verified_keys older JOIN verified_keys newer
    ON newer.address = older.address AND newer.account = older.account AND newer.id <> older.id
   AND (newer.at > older.at OR (newer.at = older.at AND newer.id > older.id)));
DROP VIEW verified_keys;
INSERT INTO code_wrong_tries (dest, at)
  SELECT phone_keys.lost_zero, code_wrong_tries.at FROM code_wrong_tries JOIN phone_keys ON phone_keys.old = code_wrong_tries.dest
   WHERE phone_keys.lost_zero IS NOT NULL;
UPDATE codes SET dest = (SELECT key FROM phone_keys WHERE old = codes.dest) WHERE dest IN (SELECT old FROM phone_keys);
UPDATE verified_phones SET dest = (SELECT key FROM phone_keys WHERE old = verified_phones.dest)
 WHERE dest IN (SELECT old FROM phone_keys);
UPDATE code_wrong_tries SET dest = (SELECT key FROM phone_keys WHERE old = code_wrong_tries.dest)
 WHERE dest IN (SELECT old FROM phone_keys);
DROP TABLE phone_keys;
)";

} // namespace

bool bringPhoneKeysToE164(Store& store)
{
    return tabulatePhoneKeys(store) && store.execute(kRekeySql) && rekeyPhoneAccounts(store);
}

} // namespace devserver

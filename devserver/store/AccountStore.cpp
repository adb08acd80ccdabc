/*
 * Keeps accounts, their password digests and the tokens of their sign-ins in the store's database.
 * Tokens are stored and looked up by digest. The token made at sign-in starts a chain; a refresh
 * adds a successor to that chain and marks the old token replaced, and the old one still works for
 * a short grace. Signing out, ending other sign-ins and the bound on sessions therefore act on
 * whole chains rather than single tokens. Changes run in a transaction that is committed last, so
 * a step that fails leaves nothing half done.
 */
#include "devserver/store/AccountStore.hpp"

#include "devserver/store/AddressKey.hpp"
#include "devserver/store/NumberSequence.hpp"
#include "devserver/store/PasswordDigest.hpp"
#include "devserver/store/SecretDigests.hpp"
#include "devserver/store/Statement.hpp"
#include "devserver/store/Store.hpp"

#include <sqlite3.h>

#include <algorithm>

namespace devserver {

namespace {

// What the store keeps of a password: its slow digest, or "" (no password: none signs in).
std::string keptPassword(const std::string& password)
{
    return password.empty() ? std::string() : passwordDigest(password);
}

} // namespace

// Runs one statement in a transaction of its own and is true only after the commit. The parameters
// are strings and bound as such, so statements that need a number or a null bind their values
// themselves.
bool AccountStore::write(const char* sql, std::initializer_list<std::string> parameters)
{
    Store::Transaction transaction(store_);
    std::vector<SqlValue> values(parameters.begin(), parameters.end());
    return transaction.began() && Statement(store_.handle(), sql, values).run() && transaction.commit();
}

std::optional<AccountStore::Account> AccountStore::find(const std::string& email) const
{
    // An exact match sorts ahead of a match by key, because the comparison gives 1 or 0 and the
    // order is descending; among the rest the lowest id wins. The returned e-mail is the stored
    // one, which may be spelled differently from the one asked for.
    Statement statement(store_.handle(),
                        "SELECT id, password, email FROM accounts WHERE email = ?1 OR email_key = ?2 "
                        "ORDER BY email = ?1 DESC, id LIMIT 1",
                        {email, addressKey(email)});
    if (statement.step() != SQLITE_ROW) {
        return std::nullopt;
    }
    return Account{statement.integer(0), statement.text(1), statement.text(2)};
}

AccountStore::Account AccountStore::findOrAdd(const std::string& email, const std::string& password)
{
    // An account that exists is returned as it is, and the given password is ignored.
    if (auto found = find(email)) {
        return *found;
    }
    Store::Transaction transaction(store_);
    // The lowest number acceptable for the new account: one above the highest id, or 10001 for an
    // empty table, where MAX is null. With 10007 as the highest it is 10008.
    Statement highest(store_.handle(), "SELECT COALESCE(MAX(id) + 1, 10001) FROM accounts");
    const std::int64_t id = nextNumber(store_, "account", highest.step() == SQLITE_ROW ? highest.integer(0) : 10001);
    // An id of 0 means that no number could be had. Callers recognise the failure by the default
    // Account, and the transaction ends without a commit.
    if (id == 0 || !Statement(store_.handle(), "INSERT INTO accounts (email, email_key, id, password) VALUES (?, ?, ?, ?)",
                              {email, addressKey(email), id, keptPassword(password)})
                       .run()) {
        return Account{};
    }
    transaction.commit();
    // Read back from the table, so the caller gets the stored digest and not the password it
    // passed in.
    return find(email).value_or(Account{});
}

void AccountStore::setPassword(const std::string& email, const std::string& password)
{
    // The slow digest is worked out before setPasswordDigest opens its transaction, so the store
    // is not held up meanwhile.
    setPasswordDigest(email, keptPassword(password));
}

void AccountStore::setPasswordDigest(const std::string& email, const std::string& digest)
{
    Store::Transaction transaction(store_);
    // Makes the account if there is none. The update goes by id because find may have matched by
    // address key, and a row whose e-mail is spelled differently would be missed by its text.
    const std::int64_t id = findOrAdd(email).id;
    if (Statement(store_.handle(), "UPDATE accounts SET password = ? WHERE id = ?", {digest, id}).run()) {
        transaction.commit();
    }
}

// The tokens name the account by its address: both change together, the reference checked at
// the commit (a half-done change fails it and goes back).
bool AccountStore::changeAddress(const std::string& from, const std::string& to)
{
    Store::Transaction transaction(store_);
    // SQLite drops this setting at the end of each transaction, so it has to be set inside this
    // one. Without it the first update would fail at once, while tokens still refer to the old
    // address.
    return transaction.began() && Statement(store_.handle(), "PRAGMA defer_foreign_keys = ON").run() &&
           Statement(store_.handle(), "UPDATE accounts SET email = ?, email_key = ? WHERE email = ?",
                     {to, addressKey(to), from})
               .run() &&
           Statement(store_.handle(), "UPDATE tokens SET email = ? WHERE email = ?", {to, from}).run() &&
           transaction.commit();
}

// A sign-in is stamped no earlier than the account's newest: a clock stepped back never makes
// the newest sign-in look like the oldest, which the bound would end at once.
void AccountStore::addToken(const std::string& token, const std::string& email, std::int64_t now)
{
    Store::Transaction transaction(store_);
    if (transaction.began() &&
        Statement(store_.handle(),
                  "INSERT OR REPLACE INTO tokens (token, email, chain, signed_in_at) VALUES (?1, ?2, ?1, "
                  "MAX(?3, COALESCE((SELECT MAX(signed_in_at) + 1 FROM tokens WHERE email = ?2), ?3)))",
                  {tokenDigest(token), email, now})
            .run() &&
        Statement(store_.handle(),
                  "DELETE FROM tokens WHERE email = ?1 AND chain NOT IN (SELECT chain FROM tokens WHERE email = ?1 "
                  "GROUP BY chain ORDER BY MAX(signed_in_at) DESC, MAX(rowid) DESC LIMIT ?2)",
                  {email, std::int64_t{kSessionsPerAccount}})
            .run()) {
        transaction.commit();
    }
}

void AccountStore::removeToken(const std::string& token)
{
    // The whole chain goes, so a replaced token still in its grace ends with the sign-in. The
    // first condition also covers a token without a chain, since a comparison with null matches
    // nothing.
    write("DELETE FROM tokens WHERE token = ?1 OR chain = (SELECT chain FROM tokens WHERE token = ?1)", {tokenDigest(token)});
}

bool AccountStore::endSignIns(const std::string& email, const std::string& keptToken)
{
    // Keeps the whole chain of the kept token. If that token is not in the table the inner query
    // finds nothing, NOT IN an empty set is true, and all the account's sign-ins end.
    return write("DELETE FROM tokens WHERE email = ?1 AND token NOT IN "
                 "(SELECT token FROM tokens WHERE chain = (SELECT chain FROM tokens WHERE token = ?2))",
                 {email, tokenDigest(keptToken)});
}

bool AccountStore::replaceToken(const std::string& token, const std::string& successor, std::int64_t now,
                                const std::string& device)
{
    const std::string kept = tokenDigest(token);
    // A token can be replaced once. An unknown or already replaced one is turned away here, so a
    // chain does not split into two successors.
    if (Statement(store_.handle(), "SELECT 1 FROM tokens WHERE token = ? AND replaced_at IS NULL", {kept}).step() !=
        SQLITE_ROW) {
        return false;
    }
    // The chain keeps its newest token and the one it replaces now, in its grace; a token
    // replaced before goes, in its grace or not.
    Store::Transaction transaction(store_);
    // In a chain a, b where b is now replaced by c, this deletes a, adds c with b's e-mail, chain,
    // stamp and device, then marks b. The successor is sealed under the token itself, of which the
    // table has only the digest. Without a device refreshed_by is null, and successorInGrace will
    // then give nothing.
    return transaction.began() &&
           Statement(store_.handle(), "DELETE FROM tokens WHERE replaced_at IS NOT NULL AND token <> ?1 AND "
                     "chain = (SELECT chain FROM tokens WHERE token = ?1)",
                     {kept})
               .run() &&
           Statement(store_.handle(), "INSERT INTO tokens (token, email, chain, signed_in_at, device) "
                     "SELECT ?2, email, chain, signed_in_at, device FROM tokens WHERE token = ?1",
                     {kept, tokenDigest(successor)})
               .run() &&
           Statement(store_.handle(),
                     "UPDATE tokens SET replaced_at = ?, successor = ?, successor_sealed = ?, refreshed_by = ? WHERE token = ?",
                     {now, tokenDigest(successor), sealed(successor, token),
                      device.empty() ? SqlValue(nullptr) : SqlValue(device), kept})
               .run() &&
           transaction.commit();
}

// A token past its grace stays, retired, until the chain's next refresh: shown again, it tells
// that someone else holds the chain's newest token (isReplaced).
std::optional<std::string> AccountStore::useToken(const std::string& token, std::int64_t now)
{
    const std::string kept = tokenDigest(token);
    Statement found(store_.handle(), "SELECT email, replaced_at FROM tokens WHERE token = ?", {kept});
    if (found.step() != SQLITE_ROW) {
        return std::nullopt;
    }
    // The grace ends at the limit itself: one millisecond before it the token still works, at the
    // limit it does not. A token that was never replaced has no age limit here.
    if (!found.isNull(1) && now - found.integer(1) >= kTokenGraceMilliseconds) {
        return std::nullopt;
    }
    return found.text(0);
}

bool AccountStore::isReplaced(const std::string& token) const
{
    // True from the moment of replacement, during the grace as well as after it; false for an
    // unknown token. To tell the two stretches apart, a caller needs useToken too.
    return Statement(store_.handle(), "SELECT 1 FROM tokens WHERE token = ? AND replaced_at IS NOT NULL", {tokenDigest(token)}).step() ==
           SQLITE_ROW;
}

bool AccountStore::setSignInDevice(const std::string& token, const std::string& device)
{
    // Set on every token of the chain, so the answer is the same for the old token in its grace
    // and for the new one. Later successors copy it.
    return write("UPDATE tokens SET device = ?2 WHERE chain = (SELECT chain FROM tokens WHERE token = ?1)",
                 {tokenDigest(token), device});
}

std::optional<std::string> AccountStore::signInDevice(const std::string& token) const
{
    Statement statement(store_.handle(), "SELECT device FROM tokens WHERE token = ?", {tokenDigest(token)});
    if (statement.step() != SQLITE_ROW || statement.isNull(0)) {
        return std::nullopt;
    }
    return statement.text(0);
}

std::optional<std::string> AccountStore::successorInGrace(const std::string& token, std::int64_t now,
                                                          const std::vector<std::string>& devices)
{
    // useToken also accepts a token that was never replaced; the query below sorts that one out by
    // its replaced_at.
    if (!useToken(token, now)) {
        return std::nullopt;
    }
    // The successor is kept sealed under the token it replaced: only the token's holder opens it.
    Statement successor(store_.handle(),
                        "SELECT old.successor_sealed, old.refreshed_by FROM tokens AS old "
                        "JOIN tokens AS next ON next.token = old.successor "
                        "WHERE old.token = ? AND old.replaced_at IS NOT NULL AND next.replaced_at IS NULL",
                        {tokenDigest(token)});
    // The join asks that the successor still exists and has not been replaced itself. Beyond that,
    // the device that made the refresh must be among those given, so an empty list or a refresh
    // without a device gets nothing.
    if (successor.step() != SQLITE_ROW || successor.isNull(1) ||
        std::find(devices.begin(), devices.end(), successor.text(1)) == devices.end()) {
        return std::nullopt;
    }
    return unsealed(successor.text(0), token);
}

std::optional<std::string> AccountStore::emailForToken(const std::string& token) const
{
    // Asks neither for replacement nor for grace, unlike useToken: it names the account of a
    // retired token as well, so a result does not mean that the token may still be used.
    Statement statement(store_.handle(), "SELECT email FROM tokens WHERE token = ?", {tokenDigest(token)});
    if (statement.step() != SQLITE_ROW) {
        return std::nullopt;
    }
    return statement.text(0);
}

std::optional<std::string> AccountStore::chainOf(const std::string& token) const
{
    // The chain stays the same through refreshes, so it identifies the sign-in where the token
    // itself changes.
    Statement statement(store_.handle(), "SELECT chain FROM tokens WHERE token = ?", {tokenDigest(token)});
    if (statement.step() != SQLITE_ROW || statement.isNull(0)) {
        return std::nullopt;
    }
    return statement.text(0);
}

} // namespace devserver

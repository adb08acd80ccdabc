#include "devserver/store/SecretsMigration.hpp"

#include "devserver/store/CodeStore.hpp"
#include "devserver/store/PasswordDigest.hpp"
#include "devserver/store/SecretDigests.hpp"
#include "devserver/store/Statement.hpp"
#include "devserver/store/Store.hpp"

#include <sqlite3.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace devserver {

namespace {

// The rows of a query of text columns (NULL read as nothing), read whole before any is changed.
std::vector<std::vector<std::optional<std::string>>> rowsOf(Store& store, const char* sql, int columns)
{
    Statement rows(store.handle(), sql);
    std::vector<std::vector<std::optional<std::string>>> out;
    while (rows.step() == SQLITE_ROW) {
        auto& row = out.emplace_back();
        for (int column = 0; column < columns; ++column) {
            row.push_back(rows.isNull(column) ? std::nullopt : std::optional(rows.text(column)));
        }
    }
    return out;
}

SqlValue digestOrNull(const std::optional<std::string>& token)
{
    return token ? SqlValue(tokenDigest(*token)) : SqlValue(nullptr);
}

constexpr std::string_view kSession = "session:";

// A holder named by its sign-in's first token, named by that token's digest; any other as it is.
std::string holderNow(const std::string& holder)
{
    return holder.starts_with(kSession) ? std::string(kSession) + tokenDigest(holder.substr(kSession.size())) : holder;
}

bool hashPasswords(Store& store)
{
    for (const auto& row : rowsOf(store, "SELECT id, password FROM accounts WHERE password <> ''", 2)) {
        if (!row[1] || isPasswordDigest(*row[1])) {
            continue;
        }
        const std::string digest = passwordDigest(*row[1]);
        if (digest.empty() || !Statement(store.handle(), "UPDATE accounts SET password = ? WHERE id = ?", {digest, *row[0]}).run()) {
            return false;
        }
    }
    return true;
}

bool hashTokens(Store& store)
{
    for (const auto& row : rowsOf(store, "SELECT token, chain, successor FROM tokens", 3)) {
        const std::string& token = *row[0];
        if (!Statement(store.handle(),
                       "UPDATE tokens SET token = ?, chain = ?, successor = ?, successor_sealed = ? WHERE token = ?",
                       {tokenDigest(token), digestOrNull(row[1]), digestOrNull(row[2]),
                        row[2] ? SqlValue(sealed(*row[2], token)) : SqlValue(nullptr), token})
                 .run()) {
            return false;
        }
    }
    for (const auto& row : rowsOf(store, "SELECT session FROM operation_proofs", 1)) {
        if (!Statement(store.handle(), "UPDATE operation_proofs SET session = ? WHERE session = ?",
                       {tokenDigest(*row[0]), *row[0]})
                 .run()) {
            return false;
        }
    }
    for (const auto& row : rowsOf(store, "SELECT DISTINCT holder FROM attempts WHERE holder LIKE 'session:%'", 1)) {
        if (!Statement(store.handle(), "UPDATE attempts SET holder = ? WHERE holder = ?", {holderNow(*row[0]), *row[0]})
                 .run()) {
            return false;
        }
    }
    return true;
}

bool hashCodes(Store& store)
{
    for (const auto& row : rowsOf(store, "SELECT rowid, holder, code FROM codes", 3)) {
        if (!Statement(store.handle(), "UPDATE codes SET holder = ?, code = ? WHERE rowid = ?",
                       {holderNow(*row[1]), CodeStore::keptCode(store, *row[2]), *row[0]})
                 .run()) {
            return false;
        }
    }
    return true;
}

} // namespace

bool keepSecretsAsDigests(Store& store)
{
    return hashPasswords(store) && hashTokens(store) && hashCodes(store);
}

} // namespace devserver

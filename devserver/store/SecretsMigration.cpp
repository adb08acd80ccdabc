#include "devserver/store/SecretsMigration.hpp"

#include "devserver/store/CodeStore.hpp"
#include "devserver/store/PasswordDigest.hpp"
#include "devserver/store/SecretDigests.hpp"
#include "devserver/store/Statement.hpp"
#include "devserver/store/Store.hpp"

#include <sqlite3.h>

#include <functional>
#include <string>

namespace devserver {

namespace {

std::string textOf(sqlite3_value* value)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_value_bytes(value))) : std::string();
}

// A SQL function of the store's connection while it lives, of one or two text arguments: NULL
// for a NULL first argument, else the text `make` gives.
class SqlFunction {
public:
    using Make = std::function<std::string(const std::string& first, const std::string& second)>;
    SqlFunction(Store& store, const char* name, int arguments, Make make)
        : db_(store.handle()), name_(name), arguments_(arguments), make_(std::move(make))
    {
        sqlite3_create_function_v2(db_, name_, arguments_, SQLITE_UTF8, this, &call, nullptr, nullptr, nullptr);
    }
    ~SqlFunction() { sqlite3_create_function_v2(db_, name_, arguments_, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr); }
    SqlFunction(const SqlFunction&) = delete;
    SqlFunction& operator=(const SqlFunction&) = delete;

private:
    static void call(sqlite3_context* context, int count, sqlite3_value** values)
    {
        if (sqlite3_value_type(values[0]) == SQLITE_NULL) {
            sqlite3_result_null(context);
            return;
        }
        const auto* self = static_cast<SqlFunction*>(sqlite3_user_data(context));
        const std::string made = self->make_(textOf(values[0]), count > 1 ? textOf(values[1]) : std::string());
        sqlite3_result_text(context, made.data(), static_cast<int>(made.size()), SQLITE_TRANSIENT);
    }

    sqlite3* db_;
    const char* name_;
    int arguments_;
    Make make_;
};

} // namespace

// Each table in statements that SQLite runs over all its rows, the digests made by the
// migration's own functions: a store of a million tokens turns in seconds, where a statement
// prepared per row took minutes. A holder "session:TOKEN" is written with its first eight
// characters compared exactly (LIKE would take any case).
//
// The tokens go into a table made anew, in the order of their row ids (kept: the newest sign-in is
// the highest), each page written once as it fills; their indexes come after, each built from its
// rows sorted once. Rewritten in place, every token's key moved within the index of its PRIMARY KEY
// one by one, through a cache large enough to hold that index: the first open of a million tokens
// took 4-5 s longer and 1.7 times the memory (docs/peer-code.md has the figures). So the token is
// unique by the index tokens_by_token (INSERT OR REPLACE and a duplicate's refusal work as with the
// key), where a store made by an earlier build that had this migration keeps `token TEXT PRIMARY
// KEY`. The old table's pages are zeroed as it goes (secure_delete) and the new indexes fill them.
// The references are checked at the commit: a token whose account is gone (a store of long before)
// is carried over as the update in place carried it, and the old table's row goes with it.
bool keepSecretsAsDigests(Store& store)
{
    // A sign-in's first token is its own chain: the digest just made is given again.
    std::string lastToken;
    std::string lastDigest;
    const SqlFunction token(store, "vorlix_token_digest", 1, [&](const std::string& text, const std::string&) {
        if (lastDigest.empty() || text != lastToken) {
            lastToken = text;
            lastDigest = tokenDigest(text);
        }
        return lastDigest;
    });
    const SqlFunction seal(store, "vorlix_sealed", 2, [](const std::string& text, const std::string& key) {
        return sealed(text, key);
    });
    const SqlFunction code(store, "vorlix_kept_code", 1, [&store](const std::string& text, const std::string&) {
        return CodeStore::keptCode(store, text);
    });
    const SqlFunction password(store, "vorlix_interim_password", 1, [&store](const std::string& text, const std::string&) {
        return interimPasswordDigest(store.key(), text);
    });
    // The store's own cache (64 MiB) serves: each page is written once, in order, and a larger
    // cache only cost the allocations of its pages (the open of a million tokens 1-5 s slower).
    const char* const steps[] = {
        "PRAGMA defer_foreign_keys = ON",
        "UPDATE accounts SET password = vorlix_interim_password(password) "
        "WHERE password <> '' AND substr(password, 1, 10) <> '$argon2id$' AND substr(password, 1, 7) <> '$keyed$'",
        "DROP INDEX tokens_by_chain",
        "DROP INDEX tokens_by_email",
        "CREATE TABLE tokens_digested (token TEXT NOT NULL, email TEXT NOT NULL REFERENCES accounts(email), "
        "replaced_at INTEGER, successor TEXT, chain TEXT, signed_in_at INTEGER NOT NULL DEFAULT 0, refreshed_by TEXT, "
        "successor_sealed TEXT)",
        "INSERT INTO tokens_digested (rowid, token, chain, successor, successor_sealed, email, replaced_at, signed_in_at, "
        "refreshed_by) SELECT rowid, vorlix_token_digest(token), vorlix_token_digest(chain), vorlix_token_digest(successor), "
        "vorlix_sealed(successor, token), email, replaced_at, signed_in_at, refreshed_by FROM tokens ORDER BY rowid",
        "DROP TABLE tokens",
        "ALTER TABLE tokens_digested RENAME TO tokens",
        "CREATE UNIQUE INDEX tokens_by_token ON tokens(token)",
        "CREATE INDEX tokens_by_email ON tokens(email)",
        "CREATE INDEX tokens_by_chain ON tokens(chain)",
        "UPDATE operation_proofs SET session = vorlix_token_digest(session)",
        "UPDATE attempts SET holder = 'session:' || vorlix_token_digest(substr(holder, 9)) "
        "WHERE substr(holder, 1, 8) = 'session:'",
        "UPDATE codes SET code = vorlix_kept_code(code), holder = CASE WHEN substr(holder, 1, 8) = 'session:' "
        "THEN 'session:' || vorlix_token_digest(substr(holder, 9)) ELSE holder END",
    };
    for (const char* step : steps) {
        if (!Statement(store.handle(), step).run()) {
            return false;
        }
    }
    return true;
}

} // namespace devserver

#include "devserver/store/SecretsMigration.hpp"

#include "devserver/store/CodeStore.hpp"
#include "devserver/store/PasswordDigest.hpp"
#include "devserver/store/SecretDigests.hpp"
#include "devserver/store/Statement.hpp"
#include "devserver/store/Store.hpp"

#include <sqlite3.h>

#include <cstdint>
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

// Each table in one statement that SQLite runs over all its rows, the digests made by the
// migration's own functions: a store of a million tokens turns in seconds, where a statement
// prepared per row took minutes. A holder "session:TOKEN" is written with its first eight
// characters compared exactly (LIKE would take any case).
bool keepSecretsAsDigests(Store& store)
{
    const SqlFunction token(store, "vorlix_token_digest", 1, [](const std::string& text, const std::string&) {
        return tokenDigest(text);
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
    // The index of chains is made again once they are digests (a million entries sorted once,
    // not moved one by one), and the cache holds the tokens' own index while its keys change.
    const char* const steps[] = {
        "PRAGMA cache_size = -262144",
        "DROP INDEX tokens_by_chain",
        "UPDATE accounts SET password = vorlix_interim_password(password) "
        "WHERE password <> '' AND substr(password, 1, 10) <> '$argon2id$' AND substr(password, 1, 7) <> '$keyed$'",
        "UPDATE tokens SET token = vorlix_token_digest(token), chain = vorlix_token_digest(chain), "
        "successor = vorlix_token_digest(successor), successor_sealed = vorlix_sealed(successor, token)",
        "CREATE INDEX tokens_by_chain ON tokens(chain)",
        "UPDATE operation_proofs SET session = vorlix_token_digest(session)",
        "UPDATE attempts SET holder = 'session:' || vorlix_token_digest(substr(holder, 9)) "
        "WHERE substr(holder, 1, 8) = 'session:'",
        "UPDATE codes SET code = vorlix_kept_code(code), holder = CASE WHEN substr(holder, 1, 8) = 'session:' "
        "THEN 'session:' || vorlix_token_digest(substr(holder, 9)) ELSE holder END",
    };
    const std::int64_t cache = [&store] {
        Statement before(store.handle(), "PRAGMA cache_size");
        return before.step() == SQLITE_ROW ? before.integer(0) : -2000;
    }();
    for (const char* step : steps) {
        if (!Statement(store.handle(), step).run()) {
            return false;
        }
    }
    return Statement(store.handle(), "PRAGMA cache_size = " + std::to_string(cache)).run();
}

} // namespace devserver

#pragma once
// The sandbox's accounts (e-mail, number, password) and the tokens issued to them, in SQLite:
// a file, so that a user signed in on one run of the app is still known on the next, or an
// in-memory database (an empty path) for tests. The schema is made on first open; every write
// runs in a transaction. Not thread-safe: the sandbox calls it under its own lock.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

struct sqlite3;

namespace devserver {

class AccountStore {
public:
    struct Account {
        std::int64_t id = 0;
        std::string password;
    };

    // Opens (and if need be creates) the database at `path`; "" keeps it in memory. A file
    // that cannot be opened leaves the store in memory, with a line on standard error.
    explicit AccountStore(const std::string& path = {});
    ~AccountStore();
    AccountStore(const AccountStore&) = delete;
    AccountStore& operator=(const AccountStore&) = delete;

    std::optional<Account> find(const std::string& email) const;
    // The account of `email`, created with that password (and the next number, from 10001 on)
    // when there is none; an existing account keeps its password.
    Account findOrAdd(const std::string& email, const std::string& password = {});
    // The account of `email` with this password, created when there is none.
    void setPassword(const std::string& email, const std::string& password);

    void addToken(const std::string& token, const std::string& email);
    void removeToken(const std::string& token);
    // The e-mail of the account the token was issued to, while it is live.
    std::optional<std::string> emailForToken(const std::string& token) const;

private:
    bool open(const std::string& path);
    // Runs one statement with its text parameters inside a transaction; whether it committed.
    bool write(const char* sql, std::initializer_list<std::string> parameters);

    sqlite3* db_ = nullptr;
};

} // namespace devserver

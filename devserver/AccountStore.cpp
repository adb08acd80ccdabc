/*
 * Keeps accounts and sign-in tokens behind one SQLite handle, opened by the constructor and closed
 * by the destructor. Lookups prepare a Statement and step it once, since each searches by primary
 * key and can match one row at most. Changes go through write(), which gives a single statement
 * its own transaction. findOrAdd combines the two: look up, insert if missing, look up again.
 */
#include "devserver/AccountStore.hpp"

#include <sqlite3.h>

#include <cstdio>

namespace devserver {

namespace {

constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS accounts (
  email TEXT PRIMARY KEY NOT NULL,
  id INTEGER NOT NULL UNIQUE,
  password TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS tokens (
  token TEXT PRIMARY KEY NOT NULL,
  email TEXT NOT NULL REFERENCES accounts(email)
);
)";

// A prepared statement with its text parameters bound, finalized on scope exit.
class Statement {
public:
    Statement(sqlite3* db, const char* sql, std::initializer_list<std::string> parameters)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) {
            // A null statement marks the failure: step() then reports SQLITE_ERROR, and finalizing
            // null does nothing. The column readers have no such check, so call them only after
            // step() gave SQLITE_ROW.
            statement_ = nullptr;
            return;
        }
        int index = 1;
        for (const auto& parameter : parameters) {
            // SQLite numbers parameters from 1. SQLITE_TRANSIENT makes it copy the text, because
            // the caller's list is gone by the time the statement is stepped.
            sqlite3_bind_text(statement_, index++, parameter.c_str(), static_cast<int>(parameter.size()),
                              SQLITE_TRANSIENT);
        }
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // SQLITE_ROW, SQLITE_DONE or an error.
    int step() { return statement_ ? sqlite3_step(statement_) : SQLITE_ERROR; }
    std::int64_t integer(int column) const { return sqlite3_column_int64(statement_, column); }
    std::string text(int column) const
    {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))) : "";
    }

private:
    sqlite3_stmt* statement_ = nullptr;
};

} // namespace

AccountStore::AccountStore(const std::string& path)
{
    if (!path.empty() && open(path)) {
        return;
    }
    if (!path.empty()) {
        std::fprintf(stderr, "local server: cannot open %s; accounts are kept in memory\n", path.c_str());
    }
    open(":memory:");
}

AccountStore::~AccountStore()
{
    sqlite3_close(db_);
}

bool AccountStore::open(const std::string& path)
{
    sqlite3_close(db_);
    db_ = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK ||
        sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        // A failed open usually still hands back a handle, which has to be closed too.
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    sqlite3_busy_timeout(db_, 2000); // another copy of the app writing the same file
    return true;
}

bool AccountStore::write(const char* sql, std::initializer_list<std::string> parameters)
{
    // Taking the write lock up front keeps other processes from writing between the statement's
    // reads and its insert. If the lock stays busy past the timeout, nothing is run.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return false;
    }
    // The temporary Statement is finalized at the end of this line, before the transaction ends.
    const bool done = Statement(db_, sql, parameters).step() == SQLITE_DONE;
    sqlite3_exec(db_, done ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    return done;
}

std::optional<AccountStore::Account> AccountStore::find(const std::string& email) const
{
    Statement statement(db_, "SELECT id, password FROM accounts WHERE email = ?", {email});
    if (statement.step() != SQLITE_ROW) {
        return std::nullopt;
    }
    return Account{statement.integer(0), statement.text(1)};
}

AccountStore::Account AccountStore::findOrAdd(const std::string& email, const std::string& password)
{
    if (auto found = find(email)) {
        return *found;
    }
    // The number is chosen inside the insert, so it is the next one within the transaction.
    write("INSERT INTO accounts (email, id, password) SELECT ?1, COALESCE(MAX(id) + 1, 10001), ?2 FROM accounts",
          {email, password});
    // Reading back also covers an insert refused because another process had just added the same
    // e-mail. With no row at all, the result has id 0.
    return find(email).value_or(Account{});
}

void AccountStore::setPassword(const std::string& email, const std::string& password)
{
    findOrAdd(email, password);
    // Needed for an account that already existed, whose password findOrAdd leaves alone.
    write("UPDATE accounts SET password = ?2 WHERE email = ?1", {email, password});
}

void AccountStore::addToken(const std::string& token, const std::string& email)
{
    write("INSERT OR REPLACE INTO tokens (token, email) VALUES (?, ?)", {token, email});
}

void AccountStore::removeToken(const std::string& token)
{
    write("DELETE FROM tokens WHERE token = ?", {token});
}

std::optional<std::string> AccountStore::emailForToken(const std::string& token) const
{
    Statement statement(db_, "SELECT email FROM tokens WHERE token = ?", {token});
    if (statement.step() != SQLITE_ROW) {
        return std::nullopt;
    }
    return statement.text(0);
}

} // namespace devserver

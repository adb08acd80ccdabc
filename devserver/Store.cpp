/*
 * Opens the SQLite database, brings its schema up to date and provides transactions that can nest.
 * A path that cannot be opened or migrated falls back to a database in memory. Nesting is a
 * counter: only the outermost transaction sends BEGIN and COMMIT, and an inner one that ends
 * without commit dooms the whole.
 */
#include "devserver/Store.hpp"

#include "devserver/Migrations.hpp"
#include "devserver/Statement.hpp"

#include <sqlite3.h>

#include <cstdio>

namespace devserver {

Store::Store(const std::string& path)
{
    if (!path.empty() && open(path)) {
        return;
    }
    if (!path.empty()) {
        std::fprintf(stderr, "local server: cannot open %s; its state is kept in memory\n", path.c_str());
    }
    open(":memory:");
}

Store::~Store()
{
    sqlite3_close(db_);
}

bool Store::open(const std::string& path)
{
    sqlite3_close(db_);
    db_ = nullptr;
    const bool opened = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                        nullptr) == SQLITE_OK;
    if (opened) {
        sqlite3_busy_timeout(db_, 5000); // another copy of the app writing the same file
    }
    // Foreign keys are switched on outside any transaction; memory has no WAL (and says so).
    if (!opened || !execute("PRAGMA foreign_keys = ON") || !execute("PRAGMA journal_mode = WAL") || !migrate()) {
        // SQLite can hand back a handle even when opening fails, so it is closed on this path too.
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    return true;
}

bool Store::migrate()
{
    // Needs ascending versions: once 5 is applied, a 4 later in the list would be skipped.
    for (const Migration& migration : migrations()) {
        if (migration.version <= schemaVersion()) {
            continue;
        }
        Transaction transaction(*this);
        // The version number changes in the same transaction as the schema, so a failed migration
        // leaves both as they were and the next start tries it again.
        if (!transaction.began() || !execute(migration.sql) ||
            !execute("PRAGMA user_version = " + std::to_string(migration.version)) || !transaction.commit()) {
            std::fprintf(stderr, "local server: migration %d failed: %s\n", migration.version, sqlite3_errmsg(db_));
            return false;
        }
    }
    return true;
}

int Store::schemaVersion() const
{
    Statement version(db_, "PRAGMA user_version");
    return version.step() == SQLITE_ROW ? static_cast<int>(version.integer(0)) : 0;
}

bool Store::execute(const std::string& sql)
{
    return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

Store::Transaction::Transaction(Store& store) : store_(store)
{
    if (store_.depth_ == 0) {
        store_.doomed_ = false;
        // IMMEDIATE takes the write lock now, so a competing writer is met here and not halfway
        // through the work.
        began_ = store_.execute("BEGIN IMMEDIATE");
        if (!began_) {
            // depth_ was not raised, so the destructor must not lower it.
            done_ = true;
            return;
        }
    } else {
        began_ = true;
    }
    ++store_.depth_;
}

Store::Transaction::~Transaction()
{
    if (done_) {
        return;
    }
    --store_.depth_;
    if (store_.depth_ == 0) {
        store_.execute("ROLLBACK");
    } else {
        // An inner transaction cannot undo its part alone; the mark makes the outermost commit
        // roll everything back.
        store_.doomed_ = true;
    }
}

bool Store::Transaction::commit()
{
    if (done_) {
        return false;
    }
    done_ = true;
    --store_.depth_;
    if (store_.depth_ > 0) {
        // Nothing is on disk yet: true here means only that no inner transaction has failed so
        // far.
        return !store_.doomed_;
    }
    if (store_.doomed_ || !store_.execute("COMMIT")) {
        // A failed COMMIT can leave the transaction open, which would make the next BEGIN fail.
        store_.execute("ROLLBACK");
        return false;
    }
    return true;
}

} // namespace devserver

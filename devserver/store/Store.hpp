#pragma once
// The one SQLite database that holds the server peer's whole state: a file (the app's data
// folder for vorlix, --database of vorlix-devserver), or memory for tests (an empty path). It is
// opened once, with foreign keys on, WAL journaling and a busy time-out (another copy of the
// app on the same file waits for the lock rather than failing), and brought to the newest
// schema at open: the migrations of Migrations.hpp run in order, each once and in its own
// transaction, from the version the file records (PRAGMA user_version) on, so a file made by an
// older build opens with a newer one and keeps its rows (a store in memory starts as a copy of
// one migrated once a process: MigratedMemory.hpp). Before that, and before anything is
// written to the file (the switch to WAL, a migration, a checkpoint), SQLite's integrity check
// reads every page and every index against its table: a damaged file (a page overwritten, cut
// short, an index that disagrees with its table) is not opened, so nothing is served from half
// of one and not a byte of it is rewritten. Before SQLite even reads the file, what it would
// recover from is judged: a write-ahead log that would drop commits (WalCheck.hpp) is damage,
// and a hot rollback journal is refused when it is another file's, else copied aside with the
// file before SQLite plays it (HotJournal.hpp; the copies are named on standard error). A file
// refused is left as it was, without a -wal or -shm of the attempt's making (a journal played
// is put back); a failure that is not damage (a folder that refuses writes) is told as what it
// is, and a damaged file in such a folder as both.
//
// The file is its user's alone: made mode 0600 before SQLite opens it (SQLite gives its -wal and
// -shm the file's mode), and a file, journal or key that an older build left open to others
// (0644) is tightened at a read-write open, said on standard error. What would sign a person in
// is kept as digests or sealed (AccountStore.hpp, CodeStore.hpp, SecretDigests.hpp), some keyed
// with the store's key (key(), StoreKey.hpp), which lies beside the file, not in it. Deleted
// rows leave no bytes behind: every connection has secure_delete on, so a page freed or rewritten
// is zeroed, whatever SQLite's build defaults to; and a read-write connection keeps its statement
// journals and temporary tables in memory (temp_store), never in the system's temporary folder.
//
// Writes happen inside a Transaction (BEGIN IMMEDIATE): the sandbox runs each request in one,
// so a request changes all it changes or nothing, also when the process is killed midway.
// Transactions nest: only the outermost one begins and commits. Not thread-safe: the sandbox
// calls it under its own lock.
#include <optional>
#include <string>

struct sqlite3;

namespace devserver {

class Store {
public:
    // How the file is opened. Read-only is for a data folder that cannot be written: the file
    // is read as it is (never created or migrated), and every write is refused (writeRefused).
    enum class Access { readWrite, readOnly };

    // Opens (and if need be creates and migrates) the database at `path`; "" keeps it in
    // memory. A file that cannot be opened as asked (read-write: opened, checked, migrated and
    // written to; read-only: opened at the newest schema, checked and read) leaves the store
    // empty in memory, and problem() says why ("it is damaged: " and what was found for a file
    // that fails the integrity check or whose log would drop commits, "cannot write beside it:
    // the folder is read-only"..., a damaged file there "it is damaged: ...; and cannot write
    // beside it: ..."); the caller tells the person. The file is left as it is.
    explicit Store(const std::string& path = {}, Access access = Access::readWrite);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    sqlite3* handle() const { return db_; }
    // Why the file could not be opened as asked (the store is then in memory), or nothing.
    const std::optional<std::string>& problem() const { return problem_; }
    // Whether the store is the file opened read-only.
    bool readOnly() const { return readOnly_; }
    // Whether a write was refused (read-only) since the last call; the call forgets it.
    bool takeRefusedWrite();
    // The schema version the database is at (PRAGMA user_version).
    int schemaVersion() const;
    // Runs SQL without parameters; whether it succeeded.
    bool execute(const std::string& sql);
    // The store's key (StoreKey.hpp): the one beside its file, read at a read-write open where
    // something keyed with it may be at stake, else made at its first use, and then checked
    // against the check value the store keeps (KeyCheck.hpp); a store in memory has one of its own.
    const std::string& key();

    // One transaction (the outermost of nested ones begins it): committed by commit(), rolled
    // back when it goes without one. An inner transaction that goes without commit() makes the
    // outermost roll back too.
    class Transaction {
    public:
        explicit Transaction(Store& store);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        // Whether BEGIN succeeded (always true for an inner transaction).
        bool began() const { return began_; }
        // Whether the changes were (or, inner, may still be) committed.
        bool commit();

    private:
        Store& store_;
        bool began_ = false;
        bool done_ = false;
    };

private:
    // Why the file cannot be opened so, or nothing when it is open.
    std::optional<std::string> open(const std::string& path, Access access);
    std::optional<std::string> openReadWrite(const std::string& path);
    std::optional<std::string> openReadOnly(const std::string& path);
    // The reason a read-write open of the file at `path` failed for, told whole: a damaged file
    // in a folder (or a file) that refuses writes is said to be both, damage first, also when
    // the read-write check could not run for the refusal and a read-only one finds the damage.
    std::string withDamageAndRefusal(const std::string& path, const std::string& problem);
    // What PRAGMA integrity_check found wrong with the open file, on one line, or why it could
    // not be checked, or nothing.
    std::optional<std::string> damage(const std::string& path) const;
    // Why SQLite failed on the file at `path`: what refuses the write when the folder or the file
    // does, else SQLite's words (or `fallback`).
    std::string failure(const std::string& path, const char* fallback) const;
    // Why a migration failed, or nothing when the file is at the newest schema.
    std::optional<std::string> migrate();
    // The last SQLite error of the connection, or `fallback` without one.
    std::string lastError(const char* fallback) const;
    // Rolls the open transaction back, unless SQLite already did.
    void rollBack();
    // At the end of a successful read-write open of a file: the key's check (KeyCheck.hpp).
    void checkKeyAtOpen();

    sqlite3* db_ = nullptr;
    std::string path_; // the file open, or "" in memory
    std::string key_;  // read at the first key()
    bool keyFound_ = false; // the key was read as it lay beside the file (StoreKey::found)
    bool opened_ = false;   // a file opened read-write: a key read from now on is checked at once
    std::optional<std::string> problem_;
    bool readOnly_ = false;
    bool refusedWrite_ = false; // set by the read-only store's authorizer
    int depth_ = 0;         // transactions open
    bool doomed_ = false;   // an inner transaction gave up: the outermost rolls back
};

} // namespace devserver

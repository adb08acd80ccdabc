#include "devserver/store/Store.hpp"

#include "devserver/store/Migrations.hpp"
#include "devserver/store/Statement.hpp"

#include <sqlite3.h>

#include <utility>

namespace devserver {

namespace {

// Refuses every change to the database (its rows, tables or indexes) and notes that one was
// tried: the read-only store's authorizer.
int refuseWrites(void* refused, int action, const char*, const char*, const char*, const char*)
{
    switch (action) {
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_VIEW:
    case SQLITE_ALTER_TABLE:
    case SQLITE_REINDEX:
    case SQLITE_ANALYZE:
        *static_cast<bool*>(refused) = true;
        return SQLITE_DENY;
    default:
        return SQLITE_OK;
    }
}

// The file's URI for SQLite, with the characters a URI gives a meaning escaped.
std::string fileUri(const std::string& path, const char* parameters)
{
    std::string uri = "file:";
    for (const char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            constexpr const char* kHex = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[static_cast<unsigned char>(c) >> 4];
            uri += kHex[static_cast<unsigned char>(c) & 15];
        } else {
            uri += c;
        }
    }
    return uri + "?" + parameters;
}

} // namespace

Store::Store(const std::string& path, Access access)
{
    if (!path.empty()) {
        problem_ = open(path, access);
        if (!problem_) {
            return;
        }
    }
    open(":memory:", Access::readWrite);
}

Store::~Store()
{
    sqlite3_close(db_);
}

std::string Store::lastError(const char* fallback) const
{
    return db_ && sqlite3_errcode(db_) != SQLITE_OK ? sqlite3_errmsg(db_) : fallback;
}

std::optional<std::string> Store::open(const std::string& path, Access access)
{
    sqlite3_close(db_);
    db_ = nullptr;
    readOnly_ = false;
    if (access == Access::readOnly) {
        return openReadOnly(path);
    }
    const bool opened = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                        nullptr) == SQLITE_OK;
    if (opened) {
        sqlite3_busy_timeout(db_, 5000); // another copy of the app writing the same file
        // Nothing is written to the file before it has passed the check, not even the checkpoint
        // SQLite makes when it closes a file in WAL mode; it is allowed again once it has.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        // A page cache that holds the growing tables' upper pages (64 MiB; SQLite's own is 2 MiB),
        // so that a request does not slow as the ledger, the flows and the repeat guard grow.
        execute("PRAGMA cache_size = -65536");
    }
    // Foreign keys are switched on outside any transaction; neither writes. The switch to WAL
    // rewrites the header of a file in rollback-journal mode, so it comes after the check;
    // memory has no WAL (and says so).
    std::optional<std::string> problem;
    if (!opened || !execute("PRAGMA foreign_keys = ON")) {
        problem = lastError("it cannot be opened");
    }
    if (!problem) {
        problem = damage();
    }
    if (!problem && !execute("PRAGMA journal_mode = WAL")) {
        problem = lastError("it cannot be opened");
    }
    if (!problem) {
        problem = migrate();
    }
    if (!problem && sqlite3_db_readonly(db_, "main") == 1) {
        problem = "it cannot be written";
    }
    if (!problem) {
        // A write of what the file holds, so that a folder that refuses the journal shows now.
        Transaction probe(*this);
        if (!probe.began() || !execute("PRAGMA user_version = " + std::to_string(schemaVersion())) || !probe.commit()) {
            problem = lastError("it cannot be written");
        }
    }
    if (problem) {
        sqlite3_close(db_);
        db_ = nullptr;
    } else {
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    }
    return problem;
}

std::optional<std::string> Store::openReadOnly(const std::string& path)
{
    // A journal of a folder that cannot be written cannot be shared either: then the file is
    // read as it stands (immutable), which no one can change while the folder refuses writes.
    std::optional<std::string> problem;
    for (const char* parameters : {"mode=ro", "immutable=1"}) {
        sqlite3_close(db_);
        db_ = nullptr;
        const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(fileUri(path, parameters).c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            problem = lastError("it cannot be opened");
            continue;
        }
        sqlite3_busy_timeout(db_, 5000);
        Statement version(db_, "PRAGMA user_version");
        if (version.step() != SQLITE_ROW) {
            problem = lastError("it cannot be read");
            continue;
        }
        if (version.integer(0) != migrations().back().version) {
            problem = "it was written by another version of the app, and a read-only file cannot be brought to this one";
            break;
        }
        problem = damage();
        if (problem) {
            break;
        }
        execute("PRAGMA foreign_keys = ON");
        sqlite3_set_authorizer(db_, refuseWrites, &refusedWrite_);
        readOnly_ = true;
        return std::nullopt;
    }
    sqlite3_close(db_);
    db_ = nullptr;
    return problem;
}

std::optional<std::string> Store::damage() const
{
    // What SQLite says of the file, on one line: its first findings, or the error that stopped
    // the check (a page it cannot read at all). The whole check: the pages, and every index
    // against its table (the quick check leaves out the latter).
    Statement check(db_, "PRAGMA integrity_check(3)");
    std::string findings;
    int step = SQLITE_ROW;
    while ((step = check.step()) == SQLITE_ROW) {
        const std::string finding = check.text(0);
        if (finding == "ok") {
            return std::nullopt;
        }
        findings += (findings.empty() ? "" : "; ") + finding;
    }
    if (step != SQLITE_DONE || findings.empty()) {
        findings += (findings.empty() ? "" : "; ") + lastError("the check failed");
    }
    for (char& c : findings) {
        if (c == '\n' || c == '\r' || c == '\t') {
            c = ' ';
        }
    }
    return "it is damaged: " + findings;
}

bool Store::takeRefusedWrite()
{
    return std::exchange(refusedWrite_, false);
}

std::optional<std::string> Store::migrate()
{
    for (const Migration& migration : migrations()) {
        if (migration.version <= schemaVersion()) {
            continue;
        }
        Transaction transaction(*this);
        if (!transaction.began() || !execute(migration.sql) || (migration.step && !migration.step(*this)) ||
            !execute("PRAGMA user_version = " + std::to_string(migration.version)) || !transaction.commit()) {
            return "migration " + std::to_string(migration.version) + " failed: " + lastError("no reason given");
        }
    }
    return std::nullopt;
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
        began_ = store_.execute("BEGIN IMMEDIATE");
        if (!began_) {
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
        return !store_.doomed_;
    }
    if (store_.doomed_ || !store_.execute("COMMIT")) {
        store_.execute("ROLLBACK");
        return false;
    }
    return true;
}

} // namespace devserver

#include "devserver/store/Store.hpp"

#include "devserver/store/HotJournal.hpp"
#include "devserver/store/KeyCheck.hpp"
#include "devserver/store/MigratedMemory.hpp"
#include "devserver/store/Migrations.hpp"
#include "devserver/store/Statement.hpp"
#include "devserver/store/StoreKey.hpp"
#include "devserver/store/WalCheck.hpp"
#include "platform/foundation/PrivateFolder.hpp"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

constexpr const char* kMemory = ":memory:";
// How the reason of a file refused for damage begins.
constexpr std::string_view kDamaged = "it is damaged: ";

// What refuses a write beside the file or to it, in words, or nothing: asked after SQLite failed
// to open, create or write a file, so that a sound store in a folder that cannot be written is
// not called damaged.
std::optional<std::string> writeRefusal(const std::string& path)
{
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) != 0) {
        return errno == EROFS ? "cannot write beside it: the folder is on a read-only file system"
                              : "cannot write beside it: the folder is read-only";
    }
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) {
        return "it cannot be written: the file is read-only";
    }
    return std::nullopt;
}

// Whether the index beside a store in WAL mode (FILE-shm) is there and no connection holds it:
// every connection that has it open keeps a lock on it. The probe is an open file description's
// lock, which a lock of this process's own connections stops as well as another's.
bool unheld(const std::string& index)
{
    const int descriptor = ::open(index.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0) {
        return false;
    }
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    const bool free = ::fcntl(descriptor, F_OFD_GETLK, &probe) == 0 && probe.l_type == F_UNLCK;
    ::close(descriptor);
    return free;
}

// The log and index SQLite makes beside a store in WAL mode when it reads it, and whether they
// were there before an attempt to open it.
struct Companions {
    bool log = false;    // FILE-wal
    bool shared = false; // FILE-shm

    static Companions of(const std::string& path)
    {
        std::error_code error;
        return {std::filesystem::exists(path + "-wal", error), std::filesystem::exists(path + "-shm", error)};
    }
    // Takes away the log and index that a refused attempt made. Both, when the log is still
    // empty: SQLite does it, since a connection that reads the file and closes with the checkpoint
    // that SQLite makes on close deletes both, and it does so only when no other connection (of
    // this process or another) has the file open, and an empty log has nothing to write into the
    // file. Both too when the log holds only frames of a transaction that was rolled back (a
    // migration a full disk refused spills its pages there, then fails): SQLite never reads such
    // frames nor copies them into the file, so they go with the index while no connection holds
    // it (a log with a commit frame stays: it is work SQLite would read). The index alone, beside
    // a log that was there before (which such a checkpoint would write into the refused file): it
    // is only an index of the log, which the next connection builds again, and it goes only while
    // no connection holds it.
    void removeMadeByTheAttempt(const std::string& path) const
    {
        std::error_code error;
        if (log && !shared && unheld(path + "-shm")) {
            std::filesystem::remove(path + "-shm", error);
            return;
        }
        if (log || shared) {
            return;
        }
        if (std::filesystem::file_size(path + "-wal", error) != 0 || error) {
            if (!error && !walMayHoldCommits(path) && unheld(path + "-shm")) {
                std::filesystem::remove(path + "-wal", error);
                std::filesystem::remove(path + "-shm", error);
            }
            return;
        }
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
            sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
        }
        sqlite3_close(db);
    }
};

// The integrity check reads the file through a memory map (SQLite's, of up to 2 GiB; the rest
// is read as before) while this lives: no copy and no system call per page, so a store of a
// million tokens is checked several times faster. Elsewhere the map was measured no faster, so
// it goes with the check (after its statement, made after this, is finalized). Its one cost, as
// SQLite documents it: a read the disk itself fails (an I/O error, not a damaged page) ends the
// process with SIGBUS while the check runs, where a read call would have said "the check failed".
class MappedWhileChecked {
public:
    explicit MappedWhileChecked(sqlite3* db) : db_(db) { Statement(db_, "PRAGMA mmap_size = 2147483648").run(); }
    ~MappedWhileChecked() { Statement(db_, "PRAGMA mmap_size = 0").run(); }
    MappedWhileChecked(const MappedWhileChecked&) = delete;
    MappedWhileChecked& operator=(const MappedWhileChecked&) = delete;

private:
    sqlite3* db_;
};

// Whether the file at `path` is a regular file that is empty or begins as an SQLite database does.
bool storeOrEmpty(const std::string& path)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (descriptor < 0) {
        return false;
    }
    struct stat status {};
    char header[16] = {};
    const bool regular = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
    const ssize_t read = regular ? ::read(descriptor, header, sizeof header) : -1;
    ::close(descriptor);
    constexpr std::string_view kSqliteHeader("SQLite format 3\0", 16);
    return read == 0 || (read == sizeof header && std::string_view(header, sizeof header) == kSqliteHeader);
}

// Makes the file its user's alone before SQLite opens it: a missing one is made empty with mode
// 0600 (SQLite makes its -wal and -shm with the file's mode), and the store, its journals and its
// key lose the bits an older build gave others, which is said on standard error. What is no store
// (a folder, a text) is left to be refused as it is.
void keepToItsUser(const std::string& path)
{
    if (!storeOrEmpty(path)) {
        const int made = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (made >= 0) {
            ::close(made);
        }
        if (!storeOrEmpty(path)) {
            return;
        }
    }
    std::string tightened;
    for (const char* suffix : {"", "-wal", "-shm", "-journal", ".key"}) {
        if (const auto mode = tightenToOwner(path + suffix)) {
            char was[8];
            std::snprintf(was, sizeof was, "%04o", static_cast<unsigned>(*mode));
            tightened += (tightened.empty() ? "" : ", ") + path + suffix + " (mode " + was + ")";
        }
    }
    if (!tightened.empty()) {
        std::fprintf(stderr, "store: other users could read %s; now only its user can\n", tightened.c_str());
    }
}

} // namespace

Store::Store(const std::string& path, Access access)
{
    if (!path.empty()) {
        path_ = path; // a migration may ask for the key beside it
        problem_ = open(path, access);
        if (!problem_) {
            checkKeyAtOpen();
            return;
        }
        path_.clear();
        key_.clear();
    }
    open(kMemory, Access::readWrite);
}

const std::string& Store::key()
{
    if (key_.empty() && path_.empty()) {
        key_ = freshStoreKey();
    } else if (key_.empty()) {
        StoreKey beside = storeKeyBeside(path_, readOnly_);
        key_ = std::move(beside.bytes);
        keyFound_ = beside.found;
        if (opened_ && !readOnly_) {
            checkStoreKey(*this, key_, keyFound_, path_ + ".key");
        }
    }
    return key_;
}

// A key read (or made) by a migration is checked now; else one is read now only where something
// keyed with it may be at stake (KeyCheck.hpp): a key or anything at its name, a check value or
// kept answers. Otherwise the key is made at its first use, and checked then.
void Store::checkKeyAtOpen()
{
    if (readOnly_) {
        return;
    }
    opened_ = true;
    if (!key_.empty()) {
        checkStoreKey(*this, key_, keyFound_, path_ + ".key");
    } else if (storeKeyAtStake(*this, path_ + ".key")) {
        key();
    }
}

Store::~Store()
{
    sqlite3_close(db_);
}

// A write the system refused is told as what it most likely is: the disk is full (or the file
// may grow no further), which SQLite meets as SQLITE_FULL or, when no byte could be written, as a
// write error whose reason it no longer knows.
std::string Store::lastError(const char* fallback) const
{
    if (!db_ || sqlite3_errcode(db_) == SQLITE_OK) {
        return fallback;
    }
    if (sqlite3_extended_errcode(db_) == SQLITE_IOERR_WRITE) {
        return "the disk is full or refused a write (" + std::string(sqlite3_errmsg(db_)) + ")";
    }
    return sqlite3_errmsg(db_);
}

std::string Store::failure(const std::string& path, const char* fallback) const
{
    const int code = db_ ? sqlite3_errcode(db_) & 0xff : SQLITE_CANTOPEN;
    if (code == SQLITE_CANTOPEN || code == SQLITE_READONLY || code == SQLITE_PERM || code == SQLITE_IOERR) {
        if (auto refusal = writeRefusal(path)) {
            return *refusal;
        }
    }
    return lastError(fallback);
}

std::optional<std::string> Store::open(const std::string& path, Access access)
{
    sqlite3_close(db_);
    db_ = nullptr;
    readOnly_ = false;
    if (path == kMemory) {
        return openReadWrite(path);
    }
    // SQLite recovers from what lies beside the file at its first read: that is judged first.
    // The log is read twice: another copy of the app writing it meanwhile can make one reading
    // see a frame before it was written and a commit after it; damage reads the same again.
    if (auto damage = walDamage(path); damage && walDamage(path) == damage) {
        return damage;
    }
    // What a start killed while it copied the store aside left is removed first: copies of the
    // whole store, one start after another, would fill the disk.
    if (access == Access::readWrite) {
        tidyKeptCopies(path);
        keepToItsUser(path);
    }
    std::optional<KeptCopies> kept;
    if (hotJournalBeside(path)) {
        if (auto foreign = foreignJournal(path)) {
            return foreign;
        }
        if (access == Access::readOnly) {
            return "it cannot be opened: a rollback journal lies beside it (" + path +
                   "-journal), and a file that cannot be written cannot be brought back to its last commit";
        }
        std::string why;
        kept = keepJournalAside(path, why);
        if (!kept) {
            return why;
        }
    }
    const Companions before = Companions::of(path);
    auto problem = access == Access::readOnly ? openReadOnly(path) : openReadWrite(path);
    if (problem && access == Access::readWrite) {
        problem = withDamageAndRefusal(path, *problem);
    }
    if (problem) {
        before.removeMadeByTheAttempt(path);
        if (kept && !putJournalBack(*kept, path)) {
            *problem += "; the file and its journal as they were are kept as " + kept->store + " and " + kept->journal;
        }
    } else if (kept) {
        tidyKeptCopies(path, kept);
        std::fprintf(stderr, "store: a rollback journal lay beside %s; the file and the journal were kept as %s and %s before SQLite could play it\n",
                     path.c_str(), kept->store.c_str(), kept->journal.c_str());
    }
    return problem;
}

std::optional<std::string> Store::openReadWrite(const std::string& path)
{
    const bool opened = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                        nullptr) == SQLITE_OK;
    if (opened) {
        sqlite3_busy_timeout(db_, 5000); // another copy of the app writing the same file
        // Nothing is written to the file before it has passed the check, not even the checkpoint
        // SQLite makes when it closes a file in WAL mode; it is allowed again once it has.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    // Foreign keys and secure deletion are switched on outside any transaction; neither writes.
    // Secure deletion comes before any migration deletes a row: what a row held (a password, a
    // token or a code in clear, as stores of before kept them) is overwritten with zeros as it
    // goes, not left in a free page or a page's free space, whatever SQLite's build defaults to.
    // So does what SQLite keeps aside (temp_store): a statement's journal, the pages it changes as
    // they were, stays in memory, never in a file of the system's temporary folder, where the
    // upgrade of a store of before (migration 35 rewrites every row of its tokens in one
    // statement) left its tokens and passwords in clear on the disk, unlinked but not overwritten.
    // The switch to WAL rewrites the header of a file in rollback-journal mode, so it comes after
    // the check; memory has no WAL (and says so).
    std::optional<std::string> problem;
    if (!opened || !execute("PRAGMA foreign_keys = ON") || !execute("PRAGMA secure_delete = ON") ||
        !execute("PRAGMA temp_store = MEMORY")) {
        problem = failure(path, "it cannot be opened");
    }
    if (!problem) {
        problem = damage(path);
    }
    // A store in memory starts at the newest schema, a copy of one migrated once a process
    // (MigratedMemory.hpp); where the copy fails, the migrations below make it.
    if (!problem && path == kMemory) {
        copyMigratedSchema(db_);
    }
    // A page cache that holds the growing tables' upper pages (64 MiB; SQLite's own is 2 MiB), so
    // that a request does not slow as the ledger, the flows and the repeat guard grow. Only after
    // the check, which reads every page once: SQLite's own cache recycles a few pages for it,
    // where the large one took a new allocation for each page read, most of the open's time.
    if (!problem) {
        execute("PRAGMA cache_size = -65536");
    }
    if (!problem && !execute("PRAGMA journal_mode = WAL")) {
        problem = failure(path, "it cannot be opened");
    }
    if (!problem) {
        problem = migrate();
    }
    if (!problem && sqlite3_db_readonly(db_, "main") == 1) {
        problem = writeRefusal(path).value_or("it cannot be written");
    }
    if (!problem) {
        // A write of what the file holds, so that a folder that refuses the journal shows now.
        Transaction probe(*this);
        if (!probe.began() || !execute("PRAGMA user_version = " + std::to_string(schemaVersion())) || !probe.commit()) {
            problem = failure(path, "it cannot be written");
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
        problem = damage(path);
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

std::string Store::withDamageAndRefusal(const std::string& path, const std::string& problem)
{
    const std::optional<std::string> refusal = writeRefusal(path);
    if (!refusal) {
        return problem;
    }
    std::optional<std::string> damaged;
    if (problem.starts_with(kDamaged)) {
        damaged = problem;
    } else if (problem == *refusal) {
        // The check could not run as the read-write open runs it (the log and index beside a
        // file in WAL mode cannot be made): it runs as a read-only open does.
        damaged = openReadOnly(path);
        sqlite3_close(db_);
        db_ = nullptr;
        readOnly_ = false;
    }
    if (!damaged || !damaged->starts_with(kDamaged)) {
        return problem;
    }
    return *damaged + "; and " + *refusal;
}

std::optional<std::string> Store::damage(const std::string& path) const
{
    // What SQLite says of the file, on one line: its first findings, or the error that stopped
    // the check (a page it cannot read at all). The whole check: the pages, and every index
    // against its table (the quick check leaves out the latter). A check that could not run
    // for another reason (a folder that refuses the log SQLite makes beside the file, a disk
    // that fails) says that, not that the file is damaged: a person may throw a damaged file away.
    const MappedWhileChecked mapped(db_);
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
    const int code = sqlite3_errcode(db_) & 0xff;
    if (findings.empty() && step != SQLITE_DONE && code != SQLITE_CORRUPT && code != SQLITE_NOTADB) {
        return failure(path, "the check failed");
    }
    if (step != SQLITE_DONE || findings.empty()) {
        findings += (findings.empty() ? "" : "; ") + lastError("the check failed");
    }
    for (char& c : findings) {
        if (c == '\n' || c == '\r' || c == '\t') {
            c = ' ';
        }
    }
    return std::string(kDamaged) + findings;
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

// A transaction SQLite already rolled back (a full disk, out of memory) is not rolled back again:
// the error that ended it stays the one lastError tells.
void Store::rollBack()
{
    if (db_ && sqlite3_get_autocommit(db_) == 0) {
        execute("ROLLBACK");
    }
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
        store_.rollBack();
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
        store_.rollBack();
        return false;
    }
    return true;
}

} // namespace devserver

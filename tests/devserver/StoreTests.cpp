// The server peer's store: a file keeps every account's state for the next run, and a file made
// before the store kept more than accounts and tokens opens, is migrated once, and keeps them.
#include "devserver/service/AccountDeletion.hpp"
#include "devserver/store/AccountStore.hpp"
#include "devserver/store/AttemptLog.hpp"
#include "devserver/store/CodeStore.hpp"
#include "devserver/store/Migrations.hpp"
#include "devserver/store/NumberSequence.hpp"
#include "devserver/store/PasswordDigest.hpp"
#include "devserver/store/SecretDigests.hpp"
#include "devserver/service/PasswordChecks.hpp"
#include "devserver/service/Sandbox.hpp"
#include "devserver/store/Statement.hpp"
#include "devserver/store/Store.hpp"
#include "platform/security/Digest.hpp"
#include "tests/devserver/SandboxCall.hpp"
#include "tests/support/DamagedFile.hpp"
#include "tests/support/TemporaryStore.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using devserver::AccountStore;
using devserver::Sandbox;
using devserver::Store;

namespace {

std::string bytesOf(const std::string& file)
{
    std::ifstream stream(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), {});
}

class StoreFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = std::filesystem::temp_directory_path() /
                ("vorlix-store-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".sqlite");
        removeFiles();
    }
    void TearDown() override { removeFiles(); }
    void removeFiles()
    {
        removeStoreFiles(path_);
        for (const auto& copy : keptCopies()) {
            std::filesystem::remove(copy);
        }
    }
    std::string path() const { return path_.string(); }
    // The copies the store kept of itself and a journal beside it, in the order of their names.
    std::vector<std::filesystem::path> keptCopies() const
    {
        std::vector<std::filesystem::path> copies;
        for (const auto& entry : std::filesystem::directory_iterator(path_.parent_path())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(path_.filename().string() + ".", 0) == 0 || name.rfind(path_.filename().string() + "-journal.", 0) == 0) {
                if (name.size() > 5 && name.substr(name.size() - 5) == ".kept") {
                    copies.push_back(entry.path());
                }
            }
        }
        std::sort(copies.begin(), copies.end());
        return copies;
    }
    // The store and every file beside it, name and bytes: what a refusal must leave as it was.
    std::map<std::string, std::string> filesAsTheyAre() const
    {
        std::map<std::string, std::string> files;
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
            if (std::filesystem::exists(path() + suffix)) {
                files[suffix] = bytesOf(path() + suffix);
            }
        }
        return files;
    }
    // A file as a build of that schema version left it: its migrations, then these rows (the C++
    // step of a migration has nothing to do on the empty tables).
    void makeFileOfVersion(int version, const std::string& rows)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
        for (const auto& migration : devserver::migrations()) {
            if (migration.version <= version) {
                ASSERT_EQ(sqlite3_exec(db, migration.sql, nullptr, nullptr, nullptr), SQLITE_OK) << migration.version;
            }
        }
        const std::string sql = "PRAGMA user_version = " + std::to_string(version) + ";\n" + rows;
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }

private:
    std::filesystem::path path_;
};

int latestVersion()
{
    return devserver::migrations().back().version;
}

// SQL run on the file through a connection of its own, as another program would; whether all
// of it ran.
bool runOnFile(const std::string& file, const char* sql)
{
    sqlite3* db = nullptr;
    const bool ran = sqlite3_open(file.c_str(), &db) == SQLITE_OK && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ran;
}

// The first line of a check (quick_check or integrity_check) on the file.
std::string firstFinding(const std::string& file, const char* check)
{
    sqlite3* db = nullptr;
    std::string finding = "no answer";
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, (std::string("PRAGMA ") + check).c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        finding = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return finding;
}

// Writes into the file's write-ahead log through a connection of its own and closes it without a
// checkpoint, as a process killed after its commits leaves them: the file as before, the log
// holding `commits` transactions of one row each of the table `notes`, then whatever `after` does.
void writeIntoTheLog(const std::string& file, int commits, const char* after = "")
{
    {
        const Store made(file);
        ASSERT_EQ(made.problem(), std::nullopt);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    std::string sql = "PRAGMA wal_autocheckpoint = 0; CREATE TABLE notes(n INTEGER PRIMARY KEY, body BLOB);";
    for (int commit = 0; commit < commits; ++commit) {
        sql += "INSERT INTO notes(body) VALUES (randomblob(1500));";
    }
    sql += after;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Changes the byte of the file at `at` (all its bits flipped); false when the file is shorter.
bool flipByte(const std::string& file, std::uintmax_t at)
{
    std::fstream stream(file, std::ios::in | std::ios::out | std::ios::binary);
    char byte = 0;
    if (!stream.seekg(static_cast<std::streamoff>(at)) || !stream.get(byte)) {
        return false;
    }
    stream.seekp(static_cast<std::streamoff>(at));
    stream.put(static_cast<char>(~byte));
    return static_cast<bool>(stream.flush());
}

std::int64_t rowsOf(const Store& store, const char* table)
{
    devserver::Statement count(store.handle(), std::string("SELECT count(*) FROM ") + table);
    return count.step() == SQLITE_ROW ? count.integer(0) : -1;
}

// A file in rollback-journal mode as another program writes one: 6 rows in `kept`, 20 in
// `notes`, then `laterCommits` more commits of a row each (each one moves the file's change
// count on).
void writeRollbackFile(const std::string& file, int pageSize, int laterCommits)
{
    std::string sql = "PRAGMA page_size = " + std::to_string(pageSize) +
                      "; PRAGMA journal_mode = DELETE; CREATE TABLE kept(body BLOB);"
                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6) "
                      "INSERT INTO kept SELECT randomblob(1500) FROM n;"
                      "CREATE TABLE notes(n INTEGER PRIMARY KEY, body BLOB);"
                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20) "
                      "INSERT INTO notes(body) SELECT randomblob(1500) FROM n;";
    for (int commit = 0; commit < laterCommits; ++commit) {
        sql += "INSERT INTO notes(body) VALUES (x'00');";
    }
    EXPECT_TRUE(runOnFile(file, sql.c_str()));
}

// The file and its hot journal as a process killed in the middle of a transaction leaves them:
// the transaction made a table and rewrote every row of `notes`, and SQLite, its cache of 8 pages
// full, had already written pages of it into the file.
struct CrashImage {
    std::string store;
    std::string journal;
};
CrashImage crashImage(const std::string& file)
{
    writeRollbackFile(file, 4096, 0);
    sqlite3* db = nullptr;
    CrashImage image;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "PRAGMA cache_size = 8; BEGIN; CREATE TABLE more(x); UPDATE notes SET body = randomblob(1500);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    image = {bytesOf(file), bytesOf(file + "-journal")};
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_NE(image.store, bytesOf(file)) << "pages of the transaction are in the file";
    return image;
}

void writeBytes(const std::string& file, const std::string& bytes)
{
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream << bytes;
}

// Acts as the user "nobody" while it lives, for the whole process: tests run as root, whom a
// folder's permission bits do not stop. As any other user it changes nothing.
class ActingAsNobody {
public:
    ActingAsNobody()
    {
        if (::geteuid() == 0 && ::setegid(65534) == 0) {
            changed_ = ::seteuid(65534) == 0;
            if (!changed_) {
                EXPECT_EQ(::setegid(0), 0);
            }
        }
    }
    ~ActingAsNobody()
    {
        if (changed_) {
            EXPECT_EQ(::seteuid(0), 0);
            EXPECT_EQ(::setegid(0), 0);
            ::prctl(PR_SET_DUMPABLE, 1); // a change of user made the process undumpable
        }
    }
    ActingAsNobody(const ActingAsNobody&) = delete;
    ActingAsNobody& operator=(const ActingAsNobody&) = delete;
    // Whether permission bits now hold.
    bool holds() const { return ::geteuid() != 0; }

private:
    bool changed_ = false;
};

} // namespace

TEST_F(StoreFile, CardsAssetsAndProductsSeededIntoAFileAreThereWhenItIsOpenedAgain)
{
    const std::string cards =
        R"([{"balance":"12.50","cardAssetId":11,"cardId":1,"cardNumber":"5236000000004081","currency":"USD","decimalPlaces":2,"status":"ACTIVE"}])";
    const std::string assets =
        R"([{"assetId":1,"balance":"320.00","currency":"USD","decimalPlaces":2,"defaultAsset":true,"type":"FIAT_CURRENCY"},)"
        R"({"assetId":2,"balance":"0.000001","currency":"USDT","decimalPlaces":6,"defaultAsset":false,"type":"CRYPTO_CURRENCY"}])";
    const std::string products = R"([{"id":2,"name":"Black","type":"PHYSICAL"},{"id":1,"name":"Blue"}])";
    {
        Sandbox first(path());
        ASSERT_TRUE(first.setCards("ann@example.com", cards));
        ASSERT_TRUE(first.setAssets("ann@example.com", assets));
        ASSERT_TRUE(first.setCardProducts(products));
    }
    Sandbox second(path());
    EXPECT_TRUE(second.hasAccount("ann@example.com"));
    EXPECT_EQ(nlohmann::json::parse(second.cardProducts()), nlohmann::json::parse(products));
    EXPECT_EQ(nlohmann::json::parse(second.cards("ann@example.com")), nlohmann::json::parse(cards));
    EXPECT_EQ(nlohmann::json::parse(second.assets("ann@example.com")), nlohmann::json::parse(assets));
    EXPECT_EQ(second.assetBalance("ann@example.com", "USDT"), "0.000001");
    EXPECT_EQ(second.cardBalance("ann@example.com", 11), "12.50");
    EXPECT_EQ(second.conservationProblems(), std::vector<std::string>{});
}

// A file as the builds before this store left it: the accounts and tokens tables, no version.
TEST_F(StoreFile, AFileOfAccountsAndTokensOnlyIsMigratedOnceAndKeepsItsRows)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, R"(
CREATE TABLE accounts (email TEXT PRIMARY KEY NOT NULL, id INTEGER NOT NULL UNIQUE, password TEXT NOT NULL);
CREATE TABLE tokens (token TEXT PRIMARY KEY NOT NULL, email TEXT NOT NULL REFERENCES accounts(email));
INSERT INTO accounts VALUES ('ann@example.com', 10001, 'pw1'), ('bob@example.com', 10002, 'pw2');
INSERT INTO tokens VALUES ('t-ann', 'ann@example.com');
)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    // Numbered 1, 2, 3... with no gap: a folder at version N runs exactly the ones after N, so a
    // migration numbered below a landed one (work merged side by side) would never run there.
    const auto& list = devserver::migrations();
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].version, static_cast<int>(i) + 1);
    }

    // Opened twice: a migration that ran again would fail (a column added twice), and the store
    // would fall back to an empty memory database.
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        Store store(path());
        EXPECT_EQ(store.schemaVersion(), latestVersion());
        AccountStore accounts(store);
        EXPECT_TRUE(devserver::interimPasswordMatches(store.key(), accounts.find("ann@example.com").value_or(AccountStore::Account{}).password, "pw1"));
        EXPECT_EQ(accounts.find("bob@example.com").value_or(AccountStore::Account{}).id, 10002);
        EXPECT_EQ(accounts.emailForToken("t-ann"), "ann@example.com");
        EXPECT_EQ(accounts.findOrAdd("cat@example.com").id, 10003);
    }
    Sandbox sandbox(path());
    EXPECT_TRUE(sandbox.setCards("bob@example.com", R"([{"cardId":1,"balance":"1"}])")) << "the new tables are there";
    EXPECT_TRUE(sandbox.hasAccount("ann@example.com"));
}

// Each account's identity status is kept beside it: seeded in one run, read in the next; an
// account without one reads as never submitted, and reading writes nothing.
TEST_F(StoreFile, TheIdentityStatusOfEachAccountIsThereWhenTheFileIsOpenedAgain)
{
    {
        Sandbox first(path());
        first.setIdentityStatus("ann@example.com", "REJECTED", "The photo is blurred");
        first.setIdentityStatus("cy@example.com", "PENDING_REVIEW", "");
        first.setIdentityStatus("cy@example.com", "APPROVED", ""); // the later one stays
    }
    Sandbox second(path());
    const auto statusOf = [&](const std::string& email) {
        ReceivedRequest request;
        request.method = "GET";
        request.path = "/user/info/identity/status";
        request.headers = {{"Authorization", "Bearer " + second.issueToken(email)}};
        const auto answer = second.answer(request);
        EXPECT_TRUE(answer);
        return answer ? nlohmann::json::parse(answer->body) : nlohmann::json();
    };
    EXPECT_EQ(statusOf("ann@example.com"),
              nlohmann::json::parse(
                  R"({"code":200,"msg":"","data":{"status":"REJECTED","rejectReason":"The photo is blurred"}})"));
    EXPECT_EQ(statusOf("cy@example.com")["data"], nlohmann::json::parse(R"({"status":"APPROVED","rejectReason":""})"));
    EXPECT_EQ(statusOf("bob@example.com")["data"],
              nlohmann::json::parse(R"({"status":"UNSUBMITTED","rejectReason":""})"));

    sqlite3_stmt* count = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(second.storeForTesting().handle(), "SELECT COUNT(*) FROM identity_status", -1, &count,
                                 nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(count, 0), 2);
    sqlite3_finalize(count);
}

// A code sent in one run still verifies in the next (the person read it off the terminal before
// a restart); only the last code of a destination does.
TEST_F(StoreFile, TheLastCodeOfEachDestinationVerifiesAfterARestart)
{
    const auto request = [](const char* method, const char* path, ReceivedRequest::Pairs fields) {
        ReceivedRequest made;
        made.method = method;
        made.path = path;
        made.fields = std::move(fields);
        return made;
    };
    std::string first;
    std::string mailed;
    {
        Sandbox before(path());
        ASSERT_TRUE(before.answer(request("POST", "/user/vcode/send", {{"dest", "+44-7400900123"}, {"type", "PHONE"}})));
        first = before.lastCode("+44-7400900123", "PHONE");
        ASSERT_TRUE(before.answer(request("POST", "/user/vcode/send", {{"dest", "ann@example.com"}, {"type", "EMAIL"}})));
        mailed = before.lastCode("ann@example.com");
    }
    Sandbox after(path());
    EXPECT_EQ(after.lastCode("+44-7400900123", "PHONE"), "") << "the store keeps no code a later run could read";
    const auto verifies = [&](const std::string& dest, const std::string& code, const char* type = "PHONE") {
        const auto answer = after.answer(
            request("PUT", "/user/vcode/verify", {{"dest", dest}, {"type", type}, {"verificationCode", code}}));
        return answer && nlohmann::json::parse(answer->body)["code"] == 200;
    };
    EXPECT_TRUE(verifies("+44-7400900123", first));
    EXPECT_FALSE(verifies("+44-7400900124", first));
    EXPECT_TRUE(verifies("ann@example.com", mailed, "EMAIL"));
    const std::int64_t later = after.now() + devserver::CodeStore::kResendMilliseconds; // a new code at most once a minute
    after.setClockForTesting([later] { return later; });
    ASSERT_TRUE(after.answer(request("POST", "/user/vcode/send", {{"dest", "+44-7400900123"}, {"type", "PHONE"}})));
    if (after.lastCode("+44-7400900123", "PHONE") != first) { // one chance in a million to be the same
        EXPECT_FALSE(verifies("+44-7400900123", first)) << "only the last code verifies";
    }
}

// A file of the version before the numbers were kept: the next numbers follow the highest in
// use and never go back to a deleted account's, and the tokens a refresh linked are one sign-in,
// so signing out with the newest ends them all.
TEST_F(StoreFile, AFileOfVersion22KeepsItsNumbersAheadAndItsSignInsWhole)
{
    ASSERT_NO_FATAL_FAILURE(makeFileOfVersion(22, R"(
INSERT INTO accounts (email, id, password) VALUES ('ann@example.com', 10001, 'pw1'), ('bob@example.com', 10005, 'pw2');
INSERT INTO cards (account, card_id, card_asset_id) VALUES (10005, 40, 400);
INSERT INTO tokens (token, email, replaced_at, successor) VALUES
  ('t1', 'ann@example.com', 5, 't2'), ('t2', 'ann@example.com', 6, 't3'), ('t3', 'ann@example.com', NULL, NULL),
  ('t-other', 'ann@example.com', NULL, NULL);
INSERT INTO codes (dest, type, code) VALUES ('ann@example.com', 'EMAIL', '123456');
)"));

    Store store(path());
    ASSERT_EQ(store.schemaVersion(), latestVersion());
    AccountStore accounts(store);
    const std::int64_t cat = accounts.findOrAdd("cat@example.com").id;
    EXPECT_EQ(cat, 10006);
    ASSERT_TRUE(devserver::deleteAccount(store, cat, "cat@example.com"));
    EXPECT_EQ(accounts.findOrAdd("dan@example.com").id, 10007) << "not the deleted account's number";
    EXPECT_EQ(devserver::nextNumber(store, "card", 1), 41);
    EXPECT_EQ(devserver::nextNumber(store, "card_asset", 1), 401);

    accounts.removeToken("t3");
    for (const char* token : {"t1", "t2", "t3"}) {
        EXPECT_EQ(accounts.emailForToken(token), std::nullopt) << token;
    }
    EXPECT_EQ(accounts.emailForToken("t-other"), "ann@example.com") << "another sign-in";
    devserver::AttemptLog attempts(store);
    EXPECT_EQ(devserver::CodeStore(store, attempts).check("ann@example.com", "EMAIL", "", "123456", 1'700'000'000'000),
              devserver::CodeStore::Check::expired)
        << "a code of before has no time of issue: void";
}

// A file of the version before codes were spent and addresses kept in one form: each address
// keeps its newest code under its one form, unspent, and a code of a channel the API does not
// name is gone.
TEST_F(StoreFile, AFileOfVersion24KeepsTheNewestCodeOfEachAddressInItsOneForm)
{
    constexpr std::int64_t kIssued = 1'700'000'000'000;
    ASSERT_NO_FATAL_FAILURE(makeFileOfVersion(24, R"(
INSERT INTO codes (dest, type, code, issued_at) VALUES
  ('Ann@Example.com', 'EMAIL', '111111', 1700000000000), ('ann@example.com', 'EMAIL', '222222', 1699999990000),
  ('+4-47400900123', 'PHONE', '333333', 1700000000000), ('ann@example.com', 'T7', '444444', 1700000000000);
)"));

    Store store(path());
    ASSERT_EQ(store.schemaVersion(), latestVersion());
    devserver::AttemptLog attempts(store);
    devserver::CodeStore codes(store, attempts);
    EXPECT_EQ(codes.check("ann@example.com", "EMAIL", "", "222222", kIssued), devserver::CodeStore::Check::wrong)
        << "the newer of the two forms";
    EXPECT_EQ(codes.check("ann@example.com", "EMAIL", "", "111111", kIssued), devserver::CodeStore::Check::right)
        << "a code of before is strangers'";
    EXPECT_EQ(codes.check("+44-7400900123", "PHONE", "", "333333", kIssued), devserver::CodeStore::Check::right);
    EXPECT_EQ(codes.last("ann@example.com", "T7"), "");
    EXPECT_EQ(codes.waitBeforeNext("ann@example.com", "", kIssued + 1'000), devserver::CodeStore::kResendMilliseconds - 1'000);
}

// A file of the version before addresses were found in any case, holding two accounts whose
// addresses differ only in case: both stay, each found by its own spelling, another spelling finds
// the older, and no third is made for the mailbox; a verified number is kept in its one form.
TEST_F(StoreFile, AFileOfVersion25KeepsBothAccountsWhoseAddressesDifferOnlyInCase)
{
    ASSERT_NO_FATAL_FAILURE(makeFileOfVersion(25, R"(
INSERT INTO accounts (email, id, password) VALUES ('ann@example.com', 10001, 'pw1'), ('Ann@Example.com', 10002, 'pw2');
INSERT INTO verified_phones (account, dest, at) VALUES (10001, '+44-07400900123', 1700000000000);
)"));

    {
        Store store(path());
        ASSERT_EQ(store.schemaVersion(), latestVersion());
        AccountStore accounts(store);
        EXPECT_TRUE(devserver::interimPasswordMatches(store.key(), accounts.find("ann@example.com").value_or(AccountStore::Account{}).password, "pw1"));
        EXPECT_TRUE(devserver::interimPasswordMatches(store.key(), accounts.find("Ann@Example.com").value_or(AccountStore::Account{}).password, "pw2"));
        const auto other = accounts.find("ANN@example.COM").value_or(AccountStore::Account{});
        EXPECT_EQ(other.id, 10001);
        EXPECT_EQ(other.email, "ann@example.com");
        EXPECT_EQ(accounts.findOrAdd("aNN@example.com").id, 10001);
        devserver::Statement phone(store.handle(), "SELECT dest FROM verified_phones");
        ASSERT_EQ(phone.step(), SQLITE_ROW);
        EXPECT_EQ(phone.text(0), "+447400900123");
    }
    Sandbox sandbox(path());
    ASSERT_EQ(devserver::callSandbox(sandbox, "POST", "/user/vcode/send", "", {{"dest", "ann@example.com"}, {"type", "EMAIL"}})["code"],
              200);
    EXPECT_EQ(devserver::callSandbox(sandbox, "POST", "/user/auth/register", "",
                                     {{"email", "ANN@EXAMPLE.COM"}, {"password", "pass-three3"},
                                      {"verificationCode", sandbox.lastCode("ann@example.com")}})["msg"],
              "Account exists");
    for (const auto& [email, password] : {std::pair{"ann@example.com", "pw1"}, std::pair{"Ann@Example.com", "pw2"}}) {
        EXPECT_EQ(devserver::callSandbox(sandbox, "PUT", "/user/auth/login", "", {{"email", email}, {"password", password}})["code"],
                  200)
            << email;
    }
    EXPECT_EQ(sandbox.operatorCommand("accounts").rfind("2 accounts", 0), 0u);
}

// A file of the version before phone numbers were read by libphonenumber, which kept a number
// without the zeros after its country code: a number whose region drops its trunk 0 keeps its
// code and verification under its E.164 form (the older of two codes that meet goes); one whose
// region keeps the zero may have lost one, so its code and verification go and its wrong tries
// count for both numbers it may have been; a key that kept its zero is read as it is.
TEST_F(StoreFile, AFileOfVersion27KeepsEachPhoneNumberInItsE164Form)
{
    ASSERT_NO_FATAL_FAILURE(makeFileOfVersion(27, R"(
INSERT INTO accounts (email, id, password, email_key) VALUES
  ('ann@example.com', 10001, 'pw1', 'ann@example.com'), ('+39-0612345678', 10002, 'pw2', '+39612345678');
INSERT INTO codes (dest, type, code, issued_at) VALUES
  ('+447400900123', 'PHONE', '111111', 1700000000000), ('+4407400900123', 'PHONE', '222222', 1699999990000),
  ('+39612345678', 'PHONE', '333333', 1700000000000), ('+390612345678', 'PHONE', '444444', 1700000000000),
  ('ann@example.com', 'EMAIL', '555555', 1700000000000);
INSERT INTO verified_phones (account, dest, at) VALUES
  (10001, '+39612345678', 1700000000000), (10001, '+447400900123', 1700000000000), (10001, '+2250701020304', 1700000000000);
INSERT INTO code_wrong_tries (dest, at) VALUES ('+39612345678', 1700000000000), ('+4407400900123', 1700000000000);
)"));

    Store store(path());
    ASSERT_EQ(store.problem(), std::nullopt);
    ASSERT_EQ(store.schemaVersion(), latestVersion());
    const auto column = [&store](const char* sql) {
        std::vector<std::string> values;
        for (devserver::Statement rows(store.handle(), sql); rows.step() == SQLITE_ROW;) {
            values.push_back(rows.text(0));
        }
        return values;
    };
    using Texts = std::vector<std::string>;
    EXPECT_EQ(column("SELECT dest || ' ' || code FROM codes ORDER BY dest"),
              (Texts{"+390612345678 " + devserver::CodeStore::keptCode(store, "444444"),
                     "+447400900123 " + devserver::CodeStore::keptCode(store, "111111"),
                     "ann@example.com " + devserver::CodeStore::keptCode(store, "555555")}));
    EXPECT_EQ(column("SELECT dest FROM verified_phones ORDER BY dest"), (Texts{"+2250701020304", "+447400900123"}));
    EXPECT_EQ(column("SELECT subject FROM attempts WHERE kind = 'code' ORDER BY subject"),
              (Texts{"+390612345678", "+39612345678", "+447400900123"}));
    AccountStore accounts(store);
    EXPECT_EQ(accounts.find("+39 06 1234 5678").value_or(AccountStore::Account{}).id, 10002);
    EXPECT_FALSE(accounts.find("+39-612345678").has_value()) << "another number";
}

// The wrong tries that hold an address are in the file: a restart does not give a guesser more.
TEST_F(StoreFile, TheWrongTriesThatHoldAnAddressOutliveARestart)
{
    constexpr std::int64_t kStart = 1'700'000'000'000;
    const auto send = [](Sandbox& sandbox) {
        return devserver::callSandbox(sandbox, "POST", "/user/vcode/send", "", {{"dest", "ann@example.com"}, {"type", "EMAIL"}});
    };
    {
        Sandbox before(path());
        std::int64_t at = kStart;
        before.setClockForTesting([&at] { return at; });
        for (int code = 0; code < 2; ++code, at += devserver::CodeStore::kResendMilliseconds) {
            ASSERT_EQ(send(before)["code"], 200);
            const std::string wrong = before.lastCode("ann@example.com") == "000000" ? "000001" : "000000";
            for (int i = 0; i < devserver::CodeStore::kWrongTriesAllowed; ++i) {
                ASSERT_EQ(devserver::callSandbox(before, "PUT", "/user/vcode/verify", "",
                                                 {{"dest", "ann@example.com"}, {"type", "EMAIL"}, {"verificationCode", wrong}})["code"],
                          630);
            }
        }
    }
    Sandbox after(path());
    after.setClockForTesting([] { return kStart + 2 * devserver::CodeStore::kResendMilliseconds; });
    EXPECT_EQ(send(after)["code"], 631);
}

// Wrong passwords, and the devices an account signed in on, outlive a restart too: the
// stranger is still held and the owner's phone is still known.
TEST_F(StoreFile, WrongPasswordsAndKnownDevicesOutliveARestart)
{
    constexpr std::int64_t kStart = 1'700'000'000'000;
    devserver::From phone{"ANN-PHONE"};
    // Each sign-in a new one: a stamp of its own, near the clock.
    std::int64_t stamp = kStart;
    const auto signIn = [&](Sandbox& sandbox, devserver::From from, const std::string& password) {
        return devserver::callSandboxFrom(sandbox, from, "PUT", "/user/auth/login", "",
                                          {{"email", "ann@example.com"}, {"password", password}}, std::to_string(++stamp));
    };
    {
        Sandbox before(path());
        before.setClockForTesting([] { return kStart; });
        before.addAccount("ann@example.com", "pass-one1");
        ASSERT_EQ(devserver::callSandboxKeeping(before, phone, "PUT", "/user/auth/login", "",
                                                {{"email", "ann@example.com"}, {"password", "pass-one1"}})["code"],
                  200);
        for (int i = 0; i < devserver::kWrongPasswordsPerQuarter; ++i) {
            ASSERT_EQ(signIn(before, {}, "guess")["code"], 603);
        }
    }
    Sandbox after(path());
    after.setClockForTesting([] { return kStart + 60'000; });
    EXPECT_EQ(signIn(after, {}, "pass-one1")["code"], devserver::kPasswordTriesLimit);
    EXPECT_EQ(signIn(after, phone, "pass-one1")["code"], 200) << "the owner's phone";
}

// The rows of `sql` on the file, each row's columns joined by "|".
std::vector<std::string> rowsOf(const std::string& file, const std::string& sql)
{
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
        sqlite3_exec(
            db, sql.c_str(),
            [](void* into, int columns, char** values, char**) {
                std::string row;
                for (int i = 0; i < columns; ++i) {
                    row += (i ? "|" : "") + std::string(values[i] ? values[i] : "NULL");
                }
                static_cast<std::vector<std::string>*>(into)->push_back(row);
                return 0;
            },
            &rows, nullptr);
    }
    sqlite3_close(db);
    return rows;
}

// A file of the version that knew devices by the identifier they state: those devices, and the
// codes and counts kept for them, are forgotten (the identifier guards nothing); strangers'
// counts stay, and the owner's phone is known again from its next sign-in, by its secret.
TEST_F(StoreFile, AFileOfVersion29ForgetsTheDevicesKnownByTheirIdentifier)
{
    constexpr std::int64_t kAt = 1'700'000'000'000;
    ASSERT_NO_FATAL_FAILURE(makeFileOfVersion(29, R"(
INSERT INTO accounts (email, id, password, email_key) VALUES ('ann@example.com', 7, 'pass-one1', 'ann@example.com');
INSERT INTO known_devices (account, device, at) VALUES (7, 'ANN-PHONE', 1700000000000);
INSERT INTO codes (dest, type, holder, code, issued_at) VALUES ('ann@example.com', 'EMAIL', 'device:ANN-PHONE', '123456', 1700000000000);
INSERT INTO codes (dest, type, holder, code, issued_at) VALUES ('ann@example.com', 'EMAIL', '', '654321', 1700000000000);
INSERT INTO attempts (kind, subject, holder, at) VALUES ('password', 'ann@example.com', 'device:ANN-PHONE', 1700000000000);
INSERT INTO attempts (kind, subject, holder, at) VALUES ('password', 'ann@example.com', '', 1700000000000);
)"));
    devserver::From phone{"ANN-PHONE"};
    {
        Sandbox sandbox(path());
        sandbox.setClockForTesting([] { return kAt; });
        ASSERT_EQ(sandbox.storeProblem(), std::nullopt);
        EXPECT_EQ(rowsOf(path(), "SELECT name FROM sqlite_master WHERE name = 'known_devices'"), std::vector<std::string>{});
        EXPECT_EQ(rowsOf(path(), "SELECT holder, code FROM codes"),
                  std::vector<std::string>{"|" + devserver::CodeStore::keptCode(sandbox.storeForTesting(), "654321")});
        EXPECT_EQ(rowsOf(path(), "SELECT holder FROM attempts"), std::vector<std::string>{""});
        ASSERT_EQ(devserver::callSandboxKeeping(sandbox, phone, "PUT", "/user/auth/login", "",
                                                {{"email", "ann@example.com"}, {"password", "pass-one1"}})["code"],
                  200);
    }
    EXPECT_EQ(rowsOf(path(), "SELECT account, digest FROM device_secrets"),
              std::vector<std::string>{"7|" + hexString(CC_SHA256(phone.secret))})
        << "the secret's digest, never the secret";
}

// The mode of a file, in octal ("0600"), or "" when there is none.
std::string modeOf(const std::string& file)
{
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) {
        return "";
    }
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(status.st_mode & 07777));
    return text;
}

// What the store's file and the files beside it hold, one after the other.
std::string bytesOfStoreFiles(const std::string& file)
{
    std::string bytes;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        bytes += bytesOf(file + suffix);
    }
    return bytes;
}

// The store's files are its user's alone whatever the process's umask: a new file is made 0600
// (SQLite gives its log and index the file's mode), and a file and key an older build left
// 0644 are tightened at the next open.
TEST_F(StoreFile, TheStoresFilesAreItsUsersAloneNewOrLeftOpenByAnOlderBuild)
{
    const mode_t umaskBefore = ::umask(022);
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "left open by an older build" : "new");
        removeFiles();
        if (older) {
            ASSERT_NO_FATAL_FAILURE(makeFileOfVersion(34, ""));
            std::ofstream(path() + ".key") << std::string(32, 'k');
            ASSERT_EQ(::chmod(path().c_str(), 0644), 0);
            ASSERT_EQ(::chmod((path() + ".key").c_str(), 0644), 0);
        }
        Sandbox sandbox(path());
        ASSERT_EQ(sandbox.storeProblem(), std::nullopt);
        sandbox.addAccount("ann@example.com", "pass-one1");
        ASSERT_EQ(devserver::callSandbox(sandbox, "POST", "/user/vcode/send", "", {{"dest", "ann@example.com"}, {"type", "EMAIL"}})["code"],
                  200);
        for (const char* suffix : {"", "-wal", "-shm", ".key"}) {
            EXPECT_EQ(modeOf(path() + suffix), "0600") << suffix;
        }
    }
    ::umask(umaskBefore);
}

// What would sign a person in is not in the store's files, its log included, so a copy of them
// (without the key beside them) signs no one in: the password, the tokens of a sign-up, of its
// refresh and of a sign-in (whose answer is kept for a repeat), and the codes, spent or waiting.
// The peer answers as before: the refreshed token is the live one. What is deleted leaves no bytes
// in the file: the rows of sign-ins that ended (their tokens' digests) are gone from it once the
// peer has closed it, where a live token's digest is found.
TEST_F(StoreFile, NoPasswordTokenOrCodeIsInTheStoresFiles)
{
    using devserver::callSandbox;
    std::int64_t now = 1'700'000'000'000;
    std::optional<Sandbox> peer(std::in_place, path());
    Sandbox& sandbox = *peer;
    sandbox.setClockForTesting([&now] { return now; });
    const std::string email = "ann@example.com";
    const std::string password = "Sesame-open-42";
    const auto sendCode = [&] {
        return callSandbox(sandbox, "POST", "/user/vcode/send", "", {{"dest", email}, {"type", "EMAIL"}})["code"];
    };
    ASSERT_EQ(sendCode(), 200);
    const std::string signUpCode = sandbox.lastCode(email);
    devserver::From phone{"phone-1"}; // the phone keeps the device secret its answers give
    const auto signedUp = devserver::callSandboxKeeping(
        sandbox, phone, "POST", "/user/auth/register", "",
        {{"email", email}, {"password", password}, {"verificationCode", signUpCode}}, std::to_string(now));
    ASSERT_EQ(signedUp["code"], 200) << signedUp.dump();
    const std::string first = signedUp["data"]["token"];
    const auto refreshed = devserver::callSandboxKeeping(sandbox, phone, "PUT", "/user/auth/token/refresh", first);
    ASSERT_EQ(refreshed["code"], 200) << refreshed.dump();
    const std::string second = refreshed["data"];
    const auto signedIn = callSandbox(sandbox, "PUT", "/user/auth/login", "", {{"email", email}, {"password", password}}, {},
                                      std::to_string(now));
    ASSERT_EQ(signedIn["code"], 200) << signedIn.dump();
    const std::string third = signedIn["data"]["token"];
    now += devserver::CodeStore::kResendMilliseconds;
    ASSERT_EQ(sendCode(), 200);
    const std::string waiting = sandbox.lastCode(email);

    const std::string files = bytesOfStoreFiles(path());
    for (const std::string& secret : {password, first, second, third}) {
        EXPECT_EQ(files.find(secret), std::string::npos) << secret;
    }
    // A code kept in clear follows its address and channel in its row (the strangers' holder is "").
    for (const std::string& code : {signUpCode, waiting}) {
        EXPECT_EQ(files.find("EMAIL" + code), std::string::npos) << code;
    }
    EXPECT_EQ(callSandbox(sandbox, "GET", "/user/info", second)["code"], 200);
    EXPECT_EQ(callSandbox(sandbox, "PUT", "/user/vcode/verify", "", {{"dest", email}, {"type", "EMAIL"}, {"verificationCode", waiting}})["code"],
              200);

    std::vector<std::string> ended;
    for (int signIn = 1; signIn <= 5; ++signIn) {
        const auto answer = callSandbox(sandbox, "PUT", "/user/auth/login", "", {{"email", email}, {"password", password}},
                                        {}, std::to_string(now + signIn));
        ASSERT_EQ(answer["code"], 200) << answer.dump();
        ended.push_back(devserver::tokenDigest(answer["data"]["token"].get<std::string>()));
        ASSERT_EQ(callSandbox(sandbox, "PUT", "/user/auth/logout", answer["data"]["token"])["code"], 200);
    }
    peer.reset();
    const std::string closed = bytesOfStoreFiles(path());
    EXPECT_NE(closed.find(devserver::tokenDigest(second)), std::string::npos) << "a live token's digest, as it is kept";
    for (const std::string& digest : ended) {
        EXPECT_EQ(closed.find(digest), std::string::npos) << "an ended sign-in's token " << digest;
    }
}

// A store of the build before keeps what it kept in clear as digests from its first open, and its
// file becomes its user's alone: the account still signs in with its password (and not with
// another), a live token still works, a replaced token's successor is still given again to the
// device that asked for it, a sign-in's pending code still verifies for that sign-in, and none of
// them is in the files any more; the answers kept in clear for repeats are gone. The password's
// slow digest waits for the account's first sign-in (the open makes its interim form).
TEST_F(StoreFile, AFileOfVersion34KeepsItsSignInsAndCodesAsDigests)
{
    using devserver::callSandbox;
    constexpr std::int64_t kAt = 1'700'000'000'000;
    ASSERT_NO_FATAL_FAILURE(makeFileOfVersion(34, R"(
INSERT INTO accounts (email, id, password, email_key) VALUES ('ann@example.com', 10001, 'Sesame-open-42', 'ann@example.com');
INSERT INTO tokens (token, email, chain, signed_in_at) VALUES ('live-token-5f1e0c7a', 'ann@example.com', 'live-token-5f1e0c7a', 1);
INSERT INTO tokens (token, email, chain, signed_in_at, replaced_at, successor, refreshed_by) VALUES
  ('old-token-9b2d4e61', 'ann@example.com', 'old-token-9b2d4e61', 2, 1699999990000, 'new-token-3c8a7f05', 'device-digest'),
  ('new-token-3c8a7f05', 'ann@example.com', 'old-token-9b2d4e61', 2, NULL, NULL, NULL);
INSERT INTO codes (dest, type, holder, code, issued_at) VALUES
  ('ann@example.com', 'EMAIL', 'session:old-token-9b2d4e61', '482913', 1700000000000);
INSERT INTO operation_proofs (session, account, at) VALUES ('old-token-9b2d4e61', 10001, 1700000000000);
INSERT INTO recent_requests (digest, at, status, content_type, body) VALUES
  ('d', 1700000000000, 200, 'application/json', '{"token":"live-token-5f1e0c7a"}');
)"));
    ASSERT_EQ(::chmod(path().c_str(), 0644), 0);
    {
        Sandbox sandbox(path());
        sandbox.setClockForTesting([] { return kAt; });
        ASSERT_EQ(sandbox.storeProblem(), std::nullopt);
        EXPECT_EQ(modeOf(path()), "0600");
        const auto password = [&] { return AccountStore(sandbox.storeForTesting()).find("ann@example.com")->password; };
        EXPECT_TRUE(devserver::isInterimPasswordDigest(password())) << "no slow digest made at the open: " << password();
        const auto signIn = [&](const char* password) {
            return callSandbox(sandbox, "PUT", "/user/auth/login", "", {{"email", "ann@example.com"}, {"password", password}})["code"];
        };
        EXPECT_NE(signIn("sesame-open-42"), 200);
        EXPECT_EQ(signIn("Sesame-open-42"), 200);
        EXPECT_TRUE(devserver::isPasswordDigest(password())) << "its slow digest from its first sign-in on";
        EXPECT_EQ(callSandbox(sandbox, "GET", "/user/info", "live-token-5f1e0c7a")["code"], 200);
        AccountStore accounts(sandbox.storeForTesting());
        EXPECT_EQ(accounts.successorInGrace("old-token-9b2d4e61", kAt, {"device-digest"}), "new-token-3c8a7f05");
        EXPECT_EQ(accounts.chainOf("new-token-3c8a7f05"), accounts.chainOf("old-token-9b2d4e61"));
        EXPECT_EQ(callSandbox(sandbox, "PUT", "/user/vcode/verify", "new-token-3c8a7f05",
                              {{"dest", "ann@example.com"}, {"type", "EMAIL"}, {"verificationCode", "482913"}})["code"],
                  200)
            << "the sign-in's own code";
    }
    const std::string files = bytesOfStoreFiles(path());
    for (const char* secret : {"Sesame-open-42", "live-token-5f1e0c7a", "old-token-9b2d4e61", "new-token-3c8a7f05"}) {
        EXPECT_EQ(files.find(secret), std::string::npos) << secret;
    }
    EXPECT_EQ(rowsOf(path(), "SELECT COUNT(*) FROM codes WHERE code = '482913'"), std::vector<std::string>{"0"});
    EXPECT_EQ(rowsOf(path(), "SELECT COUNT(*) FROM recent_requests WHERE digest = 'd'"), std::vector<std::string>{"0"});
}

// The upgrade makes the tokens' table anew: each row keeps its row id (the newest sign-in is the
// highest), also a token whose account is gone, as the update in place kept it; and the table,
// its token unique by the index tokens_by_token, is as a new store's.
TEST_F(StoreFile, AFileOfVersion34KeepsEachTokensRowIdAndGetsTheTokensOfANewStore)
{
    ASSERT_NO_FATAL_FAILURE(makeFileOfVersion(34, R"(
INSERT INTO accounts (email, id, password, email_key) VALUES ('ann@example.com', 10001, '', 'ann@example.com');
INSERT INTO tokens (rowid, token, email, chain, signed_in_at) VALUES
  (7, 'first-token-5f1e0c7a', 'ann@example.com', 'first-token-5f1e0c7a', 1),
  (3, 'later-token-9b2d4e61', 'ann@example.com', 'first-token-5f1e0c7a', 1),
  (12, 'orphan-token-3c8a7f05', 'gone@example.com', 'orphan-token-3c8a7f05', 2);
)"));
    ASSERT_EQ(Store(path()).problem(), std::nullopt);
    const auto digest = [](const char* token) { return devserver::tokenDigest(token); };
    EXPECT_EQ(rowsOf(path(), "SELECT rowid, token, chain, email FROM tokens ORDER BY rowid"),
              (std::vector<std::string>{
                  "3|" + digest("later-token-9b2d4e61") + "|" + digest("first-token-5f1e0c7a") + "|ann@example.com",
                  "7|" + digest("first-token-5f1e0c7a") + "|" + digest("first-token-5f1e0c7a") + "|ann@example.com",
                  "12|" + digest("orphan-token-3c8a7f05") + "|" + digest("orphan-token-3c8a7f05") + "|gone@example.com",
              }));
    EXPECT_EQ(rowsOf(path(), "SELECT name FROM pragma_index_list('tokens') WHERE \"unique\""),
              std::vector<std::string>{"tokens_by_token"});
    const char* const schema = "SELECT type || ' ' || name || ': ' || IFNULL(sql, '') FROM sqlite_schema "
                               "WHERE tbl_name = 'tokens' ORDER BY name";
    Store fresh;
    std::vector<std::string> freshSchema;
    for (devserver::Statement rows(fresh.handle(), schema); rows.step() == SQLITE_ROW;) {
        freshSchema.push_back(rows.text(0));
    }
    EXPECT_EQ(rowsOf(path(), schema), freshSchema);
}

// The files SQLite opens while it is watched, by name ("" for a temporary file, which has none):
// the default file system with its opening noted, put back when the watch goes.
class OpenedFiles {
public:
    OpenedFiles() : base_(sqlite3_vfs_find(nullptr))
    {
        watching_ = *base_;
        watching_.zName = "opened-files";
        watching_.pAppData = this;
        watching_.xOpen = [](sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
            auto* self = static_cast<OpenedFiles*>(vfs->pAppData);
            self->names.push_back(name ? name : "");
            return self->base_->xOpen(self->base_, name, file, flags, outFlags);
        };
        sqlite3_vfs_register(&watching_, 1);
    }
    ~OpenedFiles()
    {
        sqlite3_vfs_unregister(&watching_);
        sqlite3_vfs_register(base_, 1);
    }
    OpenedFiles(const OpenedFiles&) = delete;
    OpenedFiles& operator=(const OpenedFiles&) = delete;

    std::vector<std::string> names;

private:
    sqlite3_vfs* base_;
    sqlite3_vfs watching_{};
};

// The upgrade of a store of before rewrites every row of its tokens in one statement: the pages
// it changes, as they were (tokens in clear), are kept aside in memory while it runs, never in a
// file of the system's temporary folder, which would leave them on the disk. SQLite keeps them in
// memory up to 64 KiB by itself: these 3,000 tokens are far more.
TEST_F(StoreFile, TheUpgradeOfAStoreOfBeforeKeepsNoPageOfItInATemporaryFile)
{
    ASSERT_NO_FATAL_FAILURE(makeFileOfVersion(34, R"(
INSERT INTO accounts (email, id, password, email_key) VALUES ('ann@example.com', 10001, 'Sesame-open-42', 'ann@example.com');
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)
INSERT INTO tokens (token, email, chain, signed_in_at) SELECT printf('token-%06d-5f1e0c7a', i), 'ann@example.com',
  printf('token-%06d-5f1e0c7a', i), 1 FROM n;
)"));
    std::vector<std::string> opened;
    {
        OpenedFiles watch;
        const Store store(path());
        ASSERT_EQ(store.problem(), std::nullopt);
        opened = watch.names;
    }
    ASSERT_FALSE(opened.empty());
    for (const std::string& name : opened) {
        EXPECT_EQ(name.rfind(path(), 0), 0u) << "a file beside the store's own: \"" << name << "\"";
    }
    EXPECT_EQ(rowsOf(path(), "SELECT COUNT(*) FROM tokens WHERE token = chain AND length(token) = 64"),
              std::vector<std::string>{"3000"});
}

// An account knows a bounded number of devices: signed in on one more, it forgets the one it
// saw least lately, whose secret is then a stranger's.
TEST_F(StoreFile, AnAccountForgetsItsLeastLatelySeenDeviceBeyondItsBound)
{
    Sandbox sandbox(path());
    std::int64_t now = 1'700'000'000'000;
    sandbox.setClockForTesting([&now] { return now; });
    sandbox.addAccount("ann@example.com", "pass-one1");
    std::vector<devserver::From> devices(devserver::kDevicesPerAccount);
    const auto signIn = [&](devserver::From& device) {
        now += 1'000;
        return devserver::callSandboxKeeping(sandbox, device, "PUT", "/user/auth/login", "",
                                             {{"email", "ann@example.com"}, {"password", "pass-one1"}}, std::to_string(now))["code"];
    };
    for (auto& device : devices) {
        ASSERT_EQ(signIn(device), 200);
    }
    ASSERT_EQ(signIn(devices[0]), 200) << "seen again: now the latest";
    devserver::From newest;
    ASSERT_EQ(signIn(newest), 200);
    const auto known = rowsOf(path(), "SELECT digest FROM device_secrets WHERE replaced_at IS NULL");
    EXPECT_EQ(known.size(), std::size_t(devserver::kDevicesPerAccount));
    const auto knows = [&](const devserver::From& device) {
        return std::find(known.begin(), known.end(), hexString(CC_SHA256(device.secret))) != known.end();
    };
    EXPECT_TRUE(knows(devices[0]));
    EXPECT_FALSE(knows(devices[1])) << "the one least lately seen";
    EXPECT_TRUE(knows(devices[2]));
    EXPECT_TRUE(knows(newest));
}

// Signing in again and again never grows the store: an account keeps its newest
// kSessionsPerAccount sign-ins live, and a new one ends the oldest whole (a token refreshed from
// it too), answered as an ended sign-in (402).
TEST_F(StoreFile, AnAccountKeepsItsNewestSignInsAndTheOldestEnds)
{
    Sandbox sandbox(path());
    std::int64_t now = 1'700'000'000'000;
    sandbox.setClockForTesting([&now] { return now; });
    sandbox.addAccount("ann@example.com", "pass-one1");
    devserver::From phone{"PHONE"}; // the device of the first sign-in, which refreshes it
    const auto signIn = [&] {
        now += 1'000;
        devserver::From device{"PHONE"};
        const auto answer = devserver::callSandboxKeeping(sandbox, device, "PUT", "/user/auth/login", "",
                                                          {{"email", "ann@example.com"}, {"password", "pass-one1"}},
                                                          std::to_string(now));
        if (phone.secret.empty()) {
            phone = device;
        }
        return answer["data"].value("token", std::string());
    };
    const auto info = [&](const std::string& token) { return devserver::callSandbox(sandbox, "GET", "/user/info", token)["code"]; };
    constexpr int kKept = devserver::AccountStore::kSessionsPerAccount;
    std::vector<std::string> tokens;
    for (int i = 0; i < kKept; ++i) {
        tokens.push_back(signIn());
    }
    const auto refreshed = devserver::callSandboxFrom(sandbox, phone, "PUT", "/user/auth/token/refresh", tokens[0]);
    ASSERT_EQ(refreshed["code"], 200);
    const std::string successor = refreshed["data"];
    ASSERT_EQ(info(tokens[0]), 200);
    ASSERT_EQ(info(successor), 200);

    tokens.push_back(signIn());
    EXPECT_EQ(info(tokens[0]), 402) << "the oldest sign-in";
    EXPECT_EQ(info(successor), 402) << "the oldest sign-in's refreshed token";
    EXPECT_EQ(info(tokens[1]), 200);
    EXPECT_EQ(info(tokens.back()), 200);

    for (int i = 0; i < 5 * kKept; ++i) {
        signIn();
    }
    EXPECT_EQ(rowsOf(path(), "SELECT COUNT(DISTINCT chain) FROM tokens"), std::vector<std::string>{std::to_string(kKept)});
    EXPECT_EQ(rowsOf(path(), "SELECT COUNT(*) FROM tokens"), std::vector<std::string>{std::to_string(kKept)});
}

// A migration that a full disk refuses (here, a file-size limit: the log cannot grow) leaves
// nothing new beside the store: its log held only the frames of the transaction that failed,
// which SQLite never reads, and they go with the index. The store is as it was, and opens once
// there is room.
TEST_F(StoreFile, AMigrationRefusedForAFullDiskLeavesNothingNewBesideTheStore)
{
    // Migration 31 indexes the tokens: a log of 256 KiB cannot hold that index of 20,000 rows.
    constexpr int kIndexing = 31;
    std::string rows = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                       "INSERT INTO tokens (token, email, chain) SELECT printf('token-%06d', i), 'ann@example.com', "
                       "printf('token-%06d', i) FROM n;";
    ASSERT_NO_FATAL_FAILURE(makeFileOfVersion(kIndexing - 1,
                                              "INSERT INTO accounts (email, id, password, email_key) VALUES "
                                              "('ann@example.com', 7, 'pass-one1', 'ann@example.com');" + rows));
    const auto before = filesAsTheyAre();
    ASSERT_EQ(before.size(), 1u) << "the store alone";
    std::optional<std::string> problem;
    {
        // Files may grow to 256 KiB: the store's log cannot hold the migration's index.
        struct rlimit kept {};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &kept), 0);
        const auto signalBefore = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limited = kept;
        limited.rlim_cur = 256 * 1024;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
        problem = Store(path()).problem();
        ::setrlimit(RLIMIT_FSIZE, &kept);
        std::signal(SIGXFSZ, signalBefore);
    }
    ASSERT_TRUE(problem.has_value());
    EXPECT_NE(problem->find("migration " + std::to_string(kIndexing) + " failed"), std::string::npos) << *problem;
    EXPECT_NE(problem->find("disk is full"), std::string::npos) << "it says why: " << *problem;
    EXPECT_EQ(filesAsTheyAre().size(), 1u) << "no -wal or -shm left beside it";
    EXPECT_EQ(rowsOf(path(), "PRAGMA user_version"), std::vector<std::string>{std::to_string(kIndexing - 1)});

    Store again(path());
    EXPECT_EQ(again.problem(), std::nullopt);
    EXPECT_EQ(rowsOf(path(), "SELECT COUNT(*) FROM tokens"), std::vector<std::string>{"20000"});
}

// A file of the version before counts were kept apart by who asks: its wrong tries are
// strangers', and still hold them.
TEST_F(StoreFile, AFileOfVersion27KeepsItsWrongTriesAsStrangers)
{
    constexpr std::int64_t kAt = 1'700'000'000'000;
    std::string rows = "INSERT INTO code_wrong_tries (dest, at) VALUES ";
    for (int i = 0; i < 10; ++i) {
        rows += std::string(i ? ", " : "") + "('ann@example.com', " + std::to_string(kAt + i) + ")";
    }
    ASSERT_NO_FATAL_FAILURE(makeFileOfVersion(27, rows + ";"));
    Sandbox sandbox(path());
    sandbox.setClockForTesting([] { return kAt + 60'000; });
    EXPECT_EQ(devserver::callSandbox(sandbox, "POST", "/user/vcode/send", "", {{"dest", "ann@example.com"}, {"type", "EMAIL"}})["msg"],
              "Too many wrong codes for this address; try again in 59 minutes");
}

// A file that cannot be opened for writing is never taken for an empty store: the store says why
// (and is in memory), whatever the reason.
TEST_F(StoreFile, AFileThatCannotBeWrittenIsAProblemNotAnEmptyStore)
{
    const std::filesystem::path plain = path() + ".plain";
    {
        std::FILE* file = std::fopen(plain.c_str(), "w");
        ASSERT_TRUE(file);
        std::fputs("not a database, and long enough to be read as one", file);
        std::fclose(file);
    }
    for (const std::string& file : {(plain / "below.sqlite").string(), plain.string()}) {
        SCOPED_TRACE(file);
        const Store store(file);
        EXPECT_TRUE(store.problem());
        EXPECT_FALSE(store.readOnly());
    }
    std::filesystem::remove(plain);
    const Store good(path());
    EXPECT_EQ(good.problem(), std::nullopt);
}

// A damaged file is not opened, for writing or read-only: the store says it is damaged, in
// SQLite's words on one line, and is an empty one in memory, and the file keeps every byte for
// whoever mends it, also a file in rollback-journal mode (the switch to WAL rewrites its header);
// nor is a -wal or -shm that the attempt made left beside it.
// Damage is whatever SQLite's whole check finds: pages overwritten, or an index that disagrees
// with its table (which the quick check passes). A sandbox on it serves a sign-in from memory
// rather than refusing every change of half a store.
TEST_F(StoreFile, ADamagedFileIsAProblemNotHalfAStore)
{
    struct Damage {
        const char* name;
        const char* journalMode;
        std::function<bool(const std::string& file)> inflict;
    };
    const auto overwritePages = [](const std::string& file) { return overwriteWithGarbage(file, kDamageFrom, kDamageTo); };
    // The cards' index by account now says it is by card id: its entries no longer match the rows.
    const auto misindex = [](const std::string& file) {
        return runOnFile(file, "PRAGMA writable_schema = ON; "
                               "UPDATE sqlite_schema SET sql = 'CREATE INDEX cards_by_account ON cards(card_id)' "
                               "WHERE name = 'cards_by_account';") &&
               firstFinding(file, "quick_check") == "ok" && firstFinding(file, "integrity_check") != "ok";
    };
    for (const Damage& damage : {Damage{"pages overwritten", "WAL", overwritePages},
                                 Damage{"pages overwritten", "DELETE", overwritePages},
                                 Damage{"an index that disagrees with its table", "WAL", misindex}}) {
        SCOPED_TRACE(std::string(damage.name) + ", journal mode " + damage.journalMode);
        removeFiles();
        {
            Sandbox made(path());
            for (int i = 0; i < 40; ++i) {
                const std::string email = "user" + std::to_string(i) + "@example.com";
                made.addAccount(email, "pw" + std::to_string(i));
                ASSERT_TRUE(made.setCards(email, R"([{"cardId":)" + std::to_string(i + 1) + R"(,"balance":"1"}])"));
            }
        }
        ASSERT_TRUE(runOnFile(path(), (std::string("PRAGMA journal_mode = ") + damage.journalMode).c_str()));
        ASSERT_TRUE(damage.inflict(path()));
        const auto damaged = filesAsTheyAre();
        for (const auto access : {Store::Access::readWrite, Store::Access::readOnly}) {
            SCOPED_TRACE(access == Store::Access::readOnly ? "read-only" : "read-write");
            const Store store(path(), access);
            ASSERT_TRUE(store.problem());
            EXPECT_EQ(store.problem()->rfind("it is damaged: ", 0), 0u) << *store.problem();
            EXPECT_GT(store.problem()->size(), std::string("it is damaged: ").size()) << "SQLite's words follow";
            EXPECT_EQ(store.problem()->find('\n'), std::string::npos) << *store.problem();
            EXPECT_FALSE(store.readOnly());
            EXPECT_EQ(store.schemaVersion(), latestVersion()) << "an empty store in memory";
            EXPECT_TRUE(filesAsTheyAre() == damaged) << "the file is left as it was, with no -wal or -shm beside it";
        }

        Sandbox sandbox(path());
        ASSERT_TRUE(sandbox.storeProblem());
        sandbox.addAccount("ann@example.com", "pw1");
        const auto signIn = devserver::callSandbox(sandbox, "PUT", "/user/auth/login", "",
                                                   {{"email", "ann@example.com"}, {"password", "pw1"}});
        EXPECT_EQ(signIn["code"], 200) << signIn.dump();
        EXPECT_TRUE(filesAsTheyAre() == damaged) << "the file is left as it was, with no -wal or -shm beside it";
    }
}

namespace {

// A store of one account ("ann@example.com", "pw1") alone in `folder`, made anew, as `file`, in
// the journal mode.
void makeStoreAlone(const std::filesystem::path& folder, const std::string& file, const char* journalMode)
{
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    {
        Sandbox made(file);
        made.addAccount("ann@example.com", "pw1");
    }
    ASSERT_TRUE(runOnFile(file, (std::string("PRAGMA journal_mode = ") + journalMode).c_str()));
}

// The names and bytes of every file in `folder`.
std::map<std::string, std::string> folderAsItIs(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        files[entry.path().filename().string()] = bytesOf(entry.path().string());
    }
    return files;
}

} // namespace

// A damaged file with a log beside it (commits not yet in the file), with or without the index
// SQLite keeps of the log: refused, for writing or read-only, it leaves nothing new in its folder,
// not even the index SQLite made of the log while it checked the file; the file and its log keep
// every byte (an index there before is SQLite's to rebuild as it reads).
TEST_F(StoreFile, ADamagedFileWithALogBesideItLeavesNothingNewInItsFolder)
{
    const std::filesystem::path folder = path() + ".folder";
    const std::string file = (folder / "store.sqlite").string();
    for (const bool withIndex : {false, true}) {
        SCOPED_TRACE(withIndex ? "with its index" : "without its index");
        std::filesystem::remove_all(folder);
        std::filesystem::create_directory(folder);
        writeIntoTheLog(file, 5);
        ASSERT_TRUE(overwriteWithGarbage(file, kDamageFrom, kDamageTo));
        if (!withIndex) {
            std::filesystem::remove(file + "-shm");
        }
        // The folder's files, the index's bytes left out.
        const auto asItIs = [&folder] {
            auto files = folderAsItIs(folder);
            if (files.count("store.sqlite-shm")) {
                files["store.sqlite-shm"] = "there";
            }
            return files;
        };
        const auto before = asItIs();
        ASSERT_EQ(before.count("store.sqlite-wal"), 1u);
        for (const auto access : {Store::Access::readWrite, Store::Access::readOnly}) {
            SCOPED_TRACE(access == Store::Access::readOnly ? "read-only" : "read-write");
            const std::string said = Store(file, access).problem().value_or("opened");
            EXPECT_EQ(said.rfind("it is damaged: ", 0), 0u) << said;
            const auto after = asItIs();
            EXPECT_TRUE(after == before) << after.size() << " files in the folder, " << before.size() << " before";
        }
    }
    std::filesystem::remove_all(folder);
}

// The write-ahead log beside a file is judged before SQLite recovers from it. A crash tears only
// its end: a last frame cut short is dropped as SQLite drops it, and the commits before it are
// there; so are frames past the last commit that a transaction spilled and rolled back. A frame
// that fails its check while commits of the same log follow it, or a header that fails while
// frames follow it, is damage that SQLite would pass over, dropping those commits without a
// word: the file is refused, for writing or read-only, and the file, the log and the index beside
// it keep every byte.
TEST_F(StoreFile, AWriteAheadLogThatWouldDropCommitsIsRefusedAndATornEndIsACrash)
{
    constexpr std::uintmax_t kFrame = 24 + 4096;
    constexpr int kCommits = 30;
    const auto middleFrame = [](const std::string& log) { return 32 + (std::filesystem::file_size(log) - 32) / kFrame / 2 * kFrame; };
    struct Case {
        const char* name;
        const char* after; // SQL run after the commits, by the same connection
        std::function<bool(const std::string& log)> inflict;
        std::int64_t rows;  // the rows the file opens with; -1: refused
        const char* said;   // what the refusal names
    };
    const std::vector<Case> cases{
        {"as written", "", [](const std::string&) { return true; }, kCommits, ""},
        {"a byte of a middle frame's page changed", "",
         [&](const std::string& log) { return flipByte(log, middleFrame(log) + 24 + 700); }, -1,
         "fails its check while committed frames of the same log follow it"},
        {"a middle frame's checksum changed", "",
         [&](const std::string& log) { return flipByte(log, middleFrame(log) + 17); }, -1,
         "fails its check while committed frames of the same log follow it"},
        {"the header's checksum changed", "", [](const std::string& log) { return flipByte(log, 25); }, -1,
         "the header of its write-ahead log"},
        {"the last frame torn", "",
         [](const std::string& log) {
             std::filesystem::resize_file(log, std::filesystem::file_size(log) - 1000);
             return true;
         },
         kCommits - 1, ""},
        {"a rolled-back transaction's frames past the last commit",
         "PRAGMA cache_size = 8; BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
         "INSERT INTO notes(body) SELECT randomblob(1500) FROM n; ROLLBACK; INSERT INTO notes(body) VALUES (x'00');",
         [](const std::string&) { return true; }, kCommits + 1, ""},
    };
    for (const Case& damage : cases) {
        SCOPED_TRACE(damage.name);
        removeFiles();
        writeIntoTheLog(path(), kCommits, damage.after);
        const std::string log = path() + "-wal";
        ASSERT_GT(std::filesystem::file_size(log), 32 + 2 * kCommits * kFrame) << "every commit is in the log";
        ASSERT_TRUE(damage.inflict(log));
        const auto before = filesAsTheyAre();
        if (damage.rows >= 0) {
            const Store store(path());
            ASSERT_EQ(store.problem(), std::nullopt);
            EXPECT_EQ(rowsOf(store, "notes"), damage.rows);
            continue;
        }
        for (const auto access : {Store::Access::readWrite, Store::Access::readOnly}) {
            SCOPED_TRACE(access == Store::Access::readOnly ? "read-only" : "read-write");
            const Store store(path(), access);
            const std::string said = store.problem().value_or("opened");
            EXPECT_EQ(said.rfind("it is damaged: ", 0), 0u) << said;
            EXPECT_NE(said.find(damage.said), std::string::npos) << said;
            EXPECT_NE(said.find(log), std::string::npos) << said;
            EXPECT_EQ(rowsOf(store, "notes"), -1) << "an empty store in memory";
            EXPECT_TRUE(filesAsTheyAre() == before) << "the file, its log and its index are left as they were";
        }
    }
}

// A rollback journal beside a file is played by SQLite at its first read, and deleted: a journal
// that shows it is not the file's (a change the file cannot come from, another page size) is
// refused with the file and the journal left as they are, and any other one is first copied
// aside with the file. A crash's own journal brings the file back to its last commit, and the
// copies keep both as they were; so they do for the copy of the store whose journal cannot be
// told from its own. When the file is refused after the journal was played (damaged elsewhere),
// both are put back as they were and no copy is left.
TEST_F(StoreFile, AHotJournalIsCopiedAsideWithTheFileBeforeItIsPlayedOrRefusedWhenItIsAnothers)
{
    const std::string other = path() + ".other";
    const CrashImage image = crashImage(other);
    std::filesystem::remove(other);
    struct Case {
        const char* name;
        std::function<void()> make; // the file beside which the crash's journal is put
        const char* said;           // the refusal's words; "" opened
        bool restored;              // opened at the last commit of the crash's file
    };
    const std::vector<Case> cases{
        {"its own, left by a crash", [&] { writeBytes(path(), image.store); }, "", true},
        {"its own, the file damaged where the journal does not reach",
         [&] {
             writeBytes(path(), image.store);
             ASSERT_TRUE(overwriteWithGarbage(path(), kDamageFrom, kDamageTo));
         },
         "it is damaged: ", false},
        {"another copy's, three changes behind", [&] { writeRollbackFile(path(), 4096, 3); },
         "is of another copy of it (its first page is of change ", false},
        {"another database's, of another page size", [&] { writeRollbackFile(path(), 1024, 0); },
         "is of another database (pages of 4096 bytes, the file's of 1024)", false},
        {"another copy's, at the same change", [&] { writeRollbackFile(path(), 4096, 0); }, "", false},
    };
    for (const Case& journal : cases) {
        SCOPED_TRACE(journal.name);
        removeFiles();
        journal.make();
        writeBytes(path() + "-journal", image.journal);
        const auto before = filesAsTheyAre();
        const Store store(path());
        if (*journal.said) {
            const std::string said = store.problem().value_or("opened");
            EXPECT_NE(said.find(journal.said), std::string::npos) << said;
            EXPECT_TRUE(filesAsTheyAre() == before) << "the file and its journal are left as they were, nothing beside them";
            EXPECT_EQ(keptCopies().size(), 0u);
            continue;
        }
        EXPECT_EQ(store.problem(), std::nullopt);
        // "<file>.<stamp>.kept" and "<file>-journal.<stamp>.kept", one stamp.
        const auto copies = keptCopies();
        if (copies.size() != 2u) {
            ADD_FAILURE() << copies.size() << " copies kept";
            continue;
        }
        const std::string journalCopy = copies[0].string();
        const std::string storeCopy = copies[1].string();
        EXPECT_EQ(journalCopy, path() + "-journal" + storeCopy.substr(path().size()));
        EXPECT_TRUE(bytesOf(storeCopy) == before.at("")) << storeCopy << " keeps the file as it was";
        EXPECT_TRUE(bytesOf(journalCopy) == before.at("-journal")) << journalCopy << " keeps the journal";
        if (journal.restored) {
            EXPECT_EQ(rowsOf(store, "notes"), 20);
            EXPECT_EQ(rowsOf(store, "more"), -1) << "the transaction is undone";
        }
    }
}

// What copying aside leaves when a start is killed in the middle is cleaned up by the next start,
// and a store keeps one pair of copies beside it: files still partial go, and so does a copy of
// the store whose journal's copy was still partial; a pair whose journal is the one still beside
// the store (a start killed after the copy, before SQLite had played the journal) is that
// journal's pair, kept rather than copied again; of other pairs only the newest stays (or the
// one just made). Files that are not the store's copies stay.
TEST_F(StoreFile, ACopyAsideLeftUnfinishedByAKillIsCleanedUpAndOnePairIsKept)
{
    const std::filesystem::path folder = path() + ".folder";
    const std::string file = (folder / "store.sqlite").string();
    std::filesystem::create_directories(folder);
    const CrashImage image = crashImage(file);
    const auto copy = [&](const std::string& stamp, const std::string& storeBytes, const std::string& journalBytes) {
        writeBytes(file + "." + stamp, storeBytes);
        writeBytes(file + "-journal." + stamp, journalBytes);
    };
    const std::set<std::string> strangers = {"store.sqlite.notes.kept", "other.sqlite.20240101T000000Z.kept"};
    struct Case {
        const char* name;
        bool journal; // the crash's journal lies beside the store
        std::function<void()> leave;
        std::set<std::string> left; // the copies left after the start, besides a pair it makes
        bool newPair;               // the start made a pair of the crash's files
    };
    const std::vector<Case> cases{
        {"kills while copying, an older pair", true,
         [&] {
             writeBytes(file + ".20240101T000000Z.kept.partial", image.store.substr(0, image.store.size() / 2));
             copy("20240101T000001Z.kept", image.store, "");
             std::filesystem::rename(file + "-journal.20240101T000001Z.kept", file + "-journal.20240101T000001Z.kept.partial");
             copy("20240101T000002Z.kept.partial", image.store, image.journal.substr(0, 100));
             copy("20230101T000000Z.kept", "an older store", "an older journal");
         },
         {}, true},
        {"a kill after the copy, before the play", true,
         [&] {
             copy("20240101T000003Z.kept", image.store, image.journal);
             copy("20240101T000004Z.kept", "a later store", "another journal");
         },
         {"store.sqlite.20240101T000003Z.kept", "store.sqlite-journal.20240101T000003Z.kept"}, false},
        {"pairs of earlier crashes, no journal", false,
         [&] {
             copy("20231231T235959Z.kept", "a", "b");
             copy("20240101T000000Z-9.kept", "c", "d");
             copy("20240101T000000Z-10.kept", "e", "f");
             writeBytes(file + "-journal.20240101T000005Z.kept", "a journal's copy that could not be put back");
         },
         {"store.sqlite.20240101T000000Z-10.kept", "store.sqlite-journal.20240101T000000Z-10.kept",
          "store.sqlite-journal.20240101T000005Z.kept"},
         false},
    };
    for (const Case& start : cases) {
        SCOPED_TRACE(start.name);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directory(folder);
        writeBytes(file, image.store);
        if (start.journal) {
            writeBytes(file + "-journal", image.journal);
        }
        for (const std::string& stranger : strangers) {
            writeBytes((folder / stranger).string(), "not a copy of the store");
        }
        start.leave();
        const Store store(file);
        ASSERT_EQ(store.problem(), std::nullopt);
        EXPECT_EQ(rowsOf(store, "notes"), 20);
        std::set<std::string> copies;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (!strangers.count(name) && name != "store.sqlite" && name != "store.sqlite-wal" && name != "store.sqlite-shm") {
                copies.insert(name);
            }
        }
        for (const std::string& name : start.left) {
            EXPECT_EQ(copies.erase(name), 1u) << name << " is kept";
        }
        if (start.newPair) {
            ASSERT_EQ(copies.size(), 2u);
            const std::string journalCopy = (folder / *copies.begin()).string();
            const std::string storeCopy = (folder / *copies.rbegin()).string();
            EXPECT_EQ(journalCopy, file + "-journal" + storeCopy.substr(file.size()));
            EXPECT_TRUE(bytesOf(storeCopy) == image.store && bytesOf(journalCopy) == image.journal);
            copies.clear();
        }
        EXPECT_EQ(copies, std::set<std::string>{}) << "nothing else of the store's copies is left";
    }
    std::filesystem::remove_all(folder);
}

// A sound file in a folder that refuses writes (the log and index SQLite makes beside a file in
// WAL mode, the switch to WAL of one in rollback-journal mode) is told as what it is, never as
// damage: a person told that a store is damaged may throw it away. It is left as it was, and
// read-only it opens.
TEST_F(StoreFile, ASoundFileInAFolderThatRefusesWritesIsToldSoNotCalledDamaged)
{
    const std::filesystem::path folder = path() + ".folder";
    const std::string file = (folder / "store.sqlite").string();
    for (const char* journalMode : {"WAL", "DELETE"}) {
        SCOPED_TRACE(journalMode);
        ASSERT_NO_FATAL_FAILURE(makeStoreAlone(folder, file, journalMode));
        ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
        ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
        const std::string before = bytesOf(file);
        std::optional<std::string> said;
        bool readable = false;
        {
            const ActingAsNobody nobody;
            ASSERT_TRUE(nobody.holds());
            said = Store(file).problem();
            const Store readOnly(file, Store::Access::readOnly);
            readable = !readOnly.problem() && rowsOf(readOnly, "accounts") == 1;
        }
        ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
        EXPECT_EQ(said, "cannot write beside it: the folder is read-only");
        EXPECT_TRUE(readable);
        EXPECT_TRUE(bytesOf(file) == before);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << "nothing beside it";
    }
    std::filesystem::remove_all(folder);
}

// A damaged file in a folder that refuses writes is told as both: damaged, in SQLite's words,
// and in a folder that cannot be written, also when the folder keeps the read-write check from
// running (a file in WAL mode needs its log and index beside it) and a read-only check finds the
// damage. Nothing is left beside it.
TEST_F(StoreFile, ADamagedFileInAFolderThatRefusesWritesIsToldDamagedAndReadOnly)
{
    const std::filesystem::path folder = path() + ".folder";
    const std::string file = (folder / "store.sqlite").string();
    for (const char* journalMode : {"WAL", "DELETE"}) {
        SCOPED_TRACE(journalMode);
        ASSERT_NO_FATAL_FAILURE(makeStoreAlone(folder, file, journalMode));
        ASSERT_TRUE(overwriteWithGarbage(file, kDamageFrom, kDamageTo));
        ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
        ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
        const auto before = folderAsItIs(folder);
        std::string said;
        {
            const ActingAsNobody nobody;
            ASSERT_TRUE(nobody.holds());
            said = Store(file).problem().value_or("opened");
        }
        ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
        EXPECT_EQ(said.rfind("it is damaged: ", 0), 0u) << said;
        const std::string readOnly = "; and cannot write beside it: the folder is read-only";
        EXPECT_TRUE(said.size() > readOnly.size() && said.ends_with(readOnly)) << said;
        EXPECT_TRUE(folderAsItIs(folder) == before) << "nothing beside it";
    }
    std::filesystem::remove_all(folder);
}

// Read-only, the file answers every read of the sandbox, and every request that would write is
// refused with the read-only message, leaving the file as it was; a read-only store opens only a
// file of this build's schema and never creates one.
TEST_F(StoreFile, AReadOnlyFileAnswersReadsAndRefusesEveryWrite)
{
    std::string token;
    {
        Sandbox first(path());
        ASSERT_TRUE(first.setAssets("ann@example.com", R"([{"assetId":1,"currency":"USD","decimalPlaces":2,"balance":"30"}])"));
        ASSERT_TRUE(first.setCards("ann@example.com", R"([{"cardId":1,"cardAssetId":1,"status":"ACTIVE"}])"));
        first.addAccount("ann@example.com", "pw1");
        token = first.issueToken("ann@example.com");
        first.proveSession(token); // the lock wants a verified code
    }
    const auto modified = std::filesystem::last_write_time(path());
    const auto size = std::filesystem::file_size(path());
    Sandbox sandbox(path(), true);
    ASSERT_EQ(sandbox.storeProblem(), std::nullopt);
    const auto call = [&](const std::string& method, const std::string& path, ReceivedRequest::Pairs fields) {
        ReceivedRequest request;
        request.method = method;
        request.path = path;
        request.headers = {{"Authorization", "Bearer " + token}};
        request.fields = std::move(fields);
        const auto answer = sandbox.answer(request);
        return answer ? nlohmann::json::parse(answer->body) : nlohmann::json();
    };
    const auto assets = call("GET", "/asset/list", {});
    EXPECT_EQ(assets["code"], 200);
    EXPECT_EQ(assets["data"][0]["balance"], "30") << "the stored token and state are there";
    EXPECT_EQ(call("GET", "/card/all/list", {})["data"].size(), 1u);

    struct Write {
        const char* method;
        const char* path;
        ReceivedRequest::Pairs fields;
    };
    for (const Write& write : std::vector<Write>{
             {"POST", "/card/updateLockStatus", {{"cardId", "1"}, {"locked", "true"}}},
             {"PUT", "/user/info/update", {{"nickname", "Ann"}}},
             {"PUT", "/user/auth/login", {{"email", "ann@example.com"}, {"password", "pw1"}}},
         }) {
        SCOPED_TRACE(write.path);
        const auto answer = call(write.method, write.path, write.fields);
        EXPECT_EQ(answer["code"], 500);
        EXPECT_EQ(answer["msg"], Sandbox::kReadOnlyMessage);
    }
    EXPECT_EQ(nlohmann::json::parse(sandbox.cards("ann@example.com"))[0]["status"], "ACTIVE");
    EXPECT_EQ(sandbox.operatorCommand("deliver ann@example.com").rfind("error: ", 0), 0u);
    EXPECT_EQ(std::filesystem::last_write_time(path()), modified);
    EXPECT_EQ(std::filesystem::file_size(path()), size);

    const Sandbox missing(path() + ".none", true);
    EXPECT_FALSE(std::filesystem::exists(path() + ".none")) << "never created";
}

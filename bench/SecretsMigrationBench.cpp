// The first open of a store of the build that kept passwords and tokens in clear (version 34),
// which turns them into what the store keeps now (SecretsMigration.hpp): one store of 1,000,000
// tokens (of 1,000 accounts, every tenth replaced by its successor), one of 10,000 accounts with
// a password each. Each old store is made once per run, as the store tests make one (its
// migrations' SQL up to version 34, then its rows in one transaction), and copied afresh before
// each timed open. Run by hand: build/test/bin/SecretsMigrationBench.
#include "devserver/store/Migrations.hpp"
#include "devserver/store/Store.hpp"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

constexpr int kOldVersion = 34;

std::string filePath(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / ("vorlix-migration-" + std::to_string(::getpid()) + "-" + name)).string();
}

void removeStore(const std::string& file)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal", ".key"}) {
        std::filesystem::remove(file + suffix);
    }
}

void exec(sqlite3* db, const std::string& sql)
{
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

// A version-34 store at `file` with `accounts` accounts and `tokens` tokens spread over them.
std::string oldStore(const std::string& name, int accounts, int tokens)
{
    const std::string file = filePath(name);
    removeStore(file);
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    for (const auto& migration : devserver::migrations()) {
        if (migration.version <= kOldVersion) {
            exec(db, migration.sql);
        }
    }
    exec(db, "PRAGMA user_version = " + std::to_string(kOldVersion) + "; BEGIN");
    sqlite3_stmt* account = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO accounts (email, email_key, id, password) VALUES (?1, ?1, ?2, ?3)", -1, &account, nullptr);
    for (int i = 0; i < accounts; ++i) {
        const std::string email = "user" + std::to_string(i) + "@example.com";
        const std::string password = "Password-" + std::to_string(i);
        sqlite3_bind_text(account, 1, email.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(account, 2, 10001 + i);
        sqlite3_bind_text(account, 3, password.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(account);
        sqlite3_reset(account);
    }
    sqlite3_finalize(account);
    sqlite3_stmt* token = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO tokens (token, email, chain, signed_in_at, replaced_at, successor) "
                       "VALUES (?1, ?2, ?1, 1, ?3, ?4)",
                       -1, &token, nullptr);
    for (int i = 0; i < tokens; ++i) {
        const std::string text = "token-" + std::to_string(i) + "-5f1e0c7a9b2d4e61";
        const std::string email = "user" + std::to_string(i % accounts) + "@example.com";
        sqlite3_bind_text(token, 1, text.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(token, 2, email.c_str(), -1, SQLITE_TRANSIENT);
        if (i % 10 == 0) {
            const std::string successor = "successor-" + std::to_string(i);
            sqlite3_bind_int64(token, 3, 1'700'000'000'000);
            sqlite3_bind_text(token, 4, successor.c_str(), -1, SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_null(token, 3);
            sqlite3_bind_null(token, 4);
        }
        sqlite3_step(token);
        sqlite3_reset(token);
    }
    sqlite3_finalize(token);
    exec(db, "COMMIT");
    sqlite3_close(db);
    return file;
}

void openUpgraded(benchmark::State& state, const std::string& old)
{
    const std::string copy = old + ".copy";
    for (auto _ : state) {
        state.PauseTiming();
        removeStore(copy);
        std::filesystem::copy_file(old, copy);
        state.ResumeTiming();
        const devserver::Store store(copy);
        if (store.problem()) {
            state.SkipWithError(store.problem()->c_str());
        }
    }
    removeStore(copy);
}

void BM_OpenAfterUpgrade_1000000Tokens(benchmark::State& state)
{
    static const std::string old = oldStore("tokens.sqlite", 1'000, 1'000'000);
    openUpgraded(state, old);
}

void BM_OpenAfterUpgrade_10000Accounts(benchmark::State& state)
{
    static const std::string old = oldStore("accounts.sqlite", 10'000, 10'000);
    openUpgraded(state, old);
}

} // namespace

BENCHMARK(BM_OpenAfterUpgrade_1000000Tokens)->Unit(benchmark::kSecond)->Iterations(3);
BENCHMARK(BM_OpenAfterUpgrade_10000Accounts)->Unit(benchmark::kSecond)->Iterations(3);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    removeStore(filePath("tokens.sqlite"));
    removeStore(filePath("accounts.sqlite"));
    return 0;
}

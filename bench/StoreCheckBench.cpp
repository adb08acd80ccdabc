// The cost of the check the peer's store runs at every open (Store.hpp): SQLite's integrity
// check on a store of 10,000 accounts, each signed in once, with a wallet of two assets holding
// money (their ledger rows), a card with a balance and five bills. Beside it the quick check it
// replaced (the pages only, no index against its table) and the whole open (check, migrations,
// the write probe). The store is a file in the system's temporary folder, made once per run
// (a minute or so) and removed at the end. Run by hand: build/test/bin/StoreCheckBench.
#include "devserver/service/Sandbox.hpp"
#include "devserver/store/PasswordDigest.hpp"
#include "devserver/store/Statement.hpp"
#include "devserver/store/Store.hpp"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cstdlib>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

constexpr int kAccounts = 10'000;

std::string filePath()
{
    return (std::filesystem::temp_directory_path() / ("vorlix-store-check-" + std::to_string(::getpid()) + ".sqlite")).string();
}

// The store's file, made the first time it is asked for.
const std::string& storeFile()
{
    static const std::string file = [] {
        devserver::Sandbox sandbox(filePath());
        // One transaction for the whole seeding (each seed's own nests in it), so that making
        // the store costs no commit per row.
        devserver::Store::Transaction all(sandbox.storeForTesting());
        for (int i = 0; i < kAccounts; ++i) {
            const std::string email = "user" + std::to_string(i) + "@example.com";
            sandbox.addAccount(email, "password" + std::to_string(i));
            sandbox.issueToken(email);
            sandbox.setAssets(email, R"([{"assetId":1,"balance":"320.50","currency":"USD","decimalPlaces":2,"defaultAsset":true},)"
                                     R"({"assetId":2,"balance":"12.000001","currency":"USDT","decimalPlaces":6}])");
            sandbox.setCards(email, R"([{"cardId":1,"cardAssetId":1,"balance":"45.20","currency":"USD","decimalPlaces":2,)"
                                    R"("cardNumber":"5236000000004081","status":"ACTIVE"}])");
            std::string bills = "[";
            for (int bill = 0; bill < 5; ++bill) {
                bills += std::string(bill ? "," : "") + R"({"amount":"1.5","currency":"USD","title":"Coffee","time":)" +
                         std::to_string(1'700'000'000'000 + bill) + "}";
            }
            sandbox.setCardBills(email, 1, bills + "]");
        }
        all.commit();
        return filePath();
    }();
    return file;
}

void runCheck(benchmark::State& state, const char* pragma)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(storeFile().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        devserver::Statement check(db, pragma);
        benchmark::DoNotOptimize(check.step());
        if (check.text(0) != "ok") {
            state.SkipWithError("the store is not sound");
        }
    }
    sqlite3_close(db);
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(storeFile()));
}

void BM_IntegrityCheck(benchmark::State& state)
{
    runCheck(state, "PRAGMA integrity_check(3)");
}

void BM_QuickCheck(benchmark::State& state)
{
    runCheck(state, "PRAGMA quick_check(3)");
}

void BM_OpenStore(benchmark::State& state)
{
    for (auto _ : state) {
        const devserver::Store store(storeFile());
        if (store.problem()) {
            state.SkipWithError(store.problem()->c_str());
        }
    }
}

} // namespace

BENCHMARK(BM_IntegrityCheck)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuickCheck)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenStore)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // 10,000 passwords at the product's cost would take minutes to seed; the open reads none.
    devserver::setPasswordCostForTesting(devserver::PasswordCost::leastForTests);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const char* suffix : {"", "-wal", "-shm", ".key"}) {
        std::filesystem::remove(filePath() + suffix);
    }
    return 0;
}

// The peer's USDT deposits: each account's own deposit addresses, kept in the store from the
// first time it asks, and deposits that arrive at them with their fund-flow rows.
#include "devserver/service/Sandbox.hpp"
#include "devserver/service/SandboxFundFlow.hpp"
#include "tests/devserver/SandboxCall.hpp"
#include "tests/devserver/TestAccounts.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

using devserver::Sandbox;

namespace {

constexpr std::int64_t kDecember = 1796904000000; // 2026-12-10 12:00 UTC

nlohmann::json depositInfo(Sandbox& sandbox, const std::string& email)
{
    const auto answer = devserver::callSandbox(sandbox, "GET", "/crypto/usdt/depositInfo", sandbox.issueToken(email));
    EXPECT_EQ(answer["code"], 200);
    return answer["data"];
}

TEST(DepositAddresses, AreTheAccountsOwnOnEveryNetworkAndLastAcrossARestart)
{
    const auto path = std::filesystem::temp_directory_path() / ("vorlix-deposits-" + std::to_string(::getpid()) + ".sqlite");
    const auto removeFiles = [&] {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
            std::filesystem::remove(path.string() + suffix);
        }
    };
    removeFiles();
    nlohmann::json ann;
    nlohmann::json bob;
    {
        Sandbox first(path.string());
        ann = depositInfo(first, kAnn);
        EXPECT_EQ(depositInfo(first, kAnn), ann) << "asked again";
        bob = depositInfo(first, kBob);
        EXPECT_EQ(nlohmann::json::parse(first.depositAddresses(kAnn)), ann) << "the reader agrees";
    }
    ASSERT_EQ(ann.size(), 3u);
    std::set<std::string> addresses;
    const char* const networks[] = {"TRC20", "ERC20", "BEP20"};
    for (std::size_t i = 0; i < 3; ++i) {
        for (const auto& list : {ann, bob}) {
            EXPECT_EQ(list[i]["network"], networks[i]);
            const std::string address = list[i]["address"];
            addresses.insert(address);
            if (i == 0) {
                EXPECT_EQ(address.size(), 34u);
                EXPECT_EQ(address.front(), 'T') << address;
            } else {
                EXPECT_EQ(address.size(), 42u);
                EXPECT_EQ(address.substr(0, 2), "0x") << address;
                EXPECT_EQ(address.find_first_not_of("0123456789abcdef", 2), std::string::npos) << address;
            }
        }
    }
    EXPECT_EQ(addresses.size(), 6u) << "no address serves two networks or two accounts";

    Sandbox second(path.string());
    EXPECT_EQ(depositInfo(second, kAnn), ann);
    EXPECT_EQ(depositInfo(second, kBob), bob);
    removeFiles();
}

// Ann holds USDT 250.5 (6 places); Bob has no USDT asset.
class Deposits : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sandbox.setAssets(kAnn, R"([{"assetId":1,"currency":"USDT","decimalPlaces":6,"balance":"250.5"}])"));
        sandbox.setClockForTesting([] { return kDecember; });
        ann = depositInfo(sandbox, kAnn);
        bob = depositInfo(sandbox, kBob);
    }
    void TearDown() override { EXPECT_EQ(sandbox.conservationProblems(), std::vector<std::string>{}); }

    Sandbox sandbox;
    nlohmann::json ann;
    nlohmann::json bob;
};

TEST_F(Deposits, ADepositCreditsTheOwnersUSDTWithItsRowAndARefusalChangesNothing)
{
    const std::string trc = ann[0]["address"];
    const std::string erc = ann[1]["address"];
    struct Case {
        std::string address, amount;
        bool arrived;
        const char* balance;
    };
    const Case cases[] = {
        {"TNoSuchAddress", "15", false, "250.5"},
        {trc, "0", false, "250.5"},
        {trc, "-5", false, "250.5"},
        {trc, "1e3", false, "250.5"},
        {trc, "", false, "250.5"},
        {trc, "0.0000001", false, "250.5"}, // more places than the asset keeps
        {bob[0]["address"], "15", false, "250.5"}, // Bob has no USDT asset
        {trc, "15", true, "265.5"},
        {erc, "0.5", true, "266"},
        {trc, "15", true, "281"}, // a second transfer of the same amount is a second deposit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address + " " + c.amount);
        EXPECT_EQ(sandbox.depositArrived(c.address, c.amount), c.arrived);
        EXPECT_EQ(sandbox.assetBalance(kAnn, "USDT"), c.balance);
    }
    EXPECT_EQ(sandbox.assets(kBob), "[]");

    const auto rows = nlohmann::json::parse(sandbox.fundFlows().page(kAnn, 1, "2026-12", "TOPUP"))["list"];
    ASSERT_EQ(rows.size(), 3u);
    const char* const titles[] = {"Deposit from TRC20", "Deposit from ERC20", "Deposit from TRC20"};
    const char* const amounts[] = {"15", "0.5", "15"};
    const char* const remains[] = {"281", "266", "265.5"};
    for (std::size_t i = 0; i < 3; ++i) { // newest first
        EXPECT_EQ(rows[i]["title"], titles[2 - i]);
        EXPECT_EQ(rows[i]["amount"], amounts[2 - i]);
        EXPECT_EQ(rows[i]["amountRemain"], remains[i]);
        EXPECT_EQ(rows[i]["status"], "SUCCESS");
    }
}

} // namespace

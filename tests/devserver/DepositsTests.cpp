// The peer's USDT deposits: each account's own deposit addresses, kept in the store from the
// first time it asks, and deposits that arrive at them with their fund-flow rows.
#include "devserver/service/Sandbox.hpp"
#include "devserver/service/SandboxFundFlow.hpp"
#include "tests/devserver/SandboxCall.hpp"
#include "tests/devserver/TestAccounts.hpp"
#include "tests/support/TemporaryStore.hpp"
#include "protocol/CryptoAddress.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>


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
    const TemporaryStore store("deposits");
    const std::filesystem::path path = store.path();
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
            // An address a wallet takes, its checksum included: one could pay the account from outside.
            EXPECT_TRUE(isCryptoAddress(i == 0 ? AddressShape::tron : AddressShape::evm, address)) << address;
            if (i != 0) {
                EXPECT_EQ(address.find_first_not_of("0123456789abcdef", 2), std::string::npos) << address;
            }
        }
    }
    EXPECT_EQ(addresses.size(), 6u) << "no address serves two networks or two accounts";

    Sandbox second(path.string());
    EXPECT_EQ(depositInfo(second, kAnn), ann);
    EXPECT_EQ(depositInfo(second, kBob), bob);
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
        {erc, "0.75", true, "266.25"},
        {trc, "15", true, "281.25"}, // a second transfer of the same amount is a second deposit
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
    const char* const amounts[] = {"15", "0.75", "15"};
    const char* const remains[] = {"281.25", "266.25", "265.5"};
    for (std::size_t i = 0; i < 3; ++i) { // newest first
        EXPECT_EQ(rows[i]["title"], titles[2 - i]);
        EXPECT_EQ(rows[i]["amount"], amounts[2 - i]);
        EXPECT_EQ(rows[i]["amountRemain"], remains[i]);
        EXPECT_EQ(rows[i]["status"], "SUCCESS");
    }
}

// The deposit page's rule: a deposit must be above 0.5 USDT, or it is not credited. One of 0.5
// or less is recorded as a failed row of the asset (no money moves, the month's income leaves it
// out) and the operator's line says so with the balance as it is; the least amount above it is
// credited.
TEST_F(Deposits, ADepositOfTheLeastAmountOrLessIsRecordedAndNotCredited)
{
    const std::string trc = ann[0]["address"];
    struct Case {
        const char* amount;
        const char* line;
        const char* balance;
    };
    const Case cases[] = {
        {"0.3", "0.3 USDT arrived over TRC20 for ann@example.com; not credited: a deposit must be above 0.5 USDT; "
                "its USDT balance is 250.5",
         "250.5"},
        {"0.5", "0.5 USDT arrived over TRC20 for ann@example.com; not credited: a deposit must be above 0.5 USDT; "
                "its USDT balance is 250.5",
         "250.5"},
        {"0.500001", "0.500001 USDT arrived over TRC20 for ann@example.com; its USDT balance is 251.000001",
         "251.000001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(sandbox.operatorCommand("deposit " + trc + " " + c.amount), c.line);
        EXPECT_EQ(sandbox.assetBalance(kAnn, "USDT"), c.balance);
    }
    EXPECT_TRUE(sandbox.depositArrived(trc, "0.1")) << "recorded";
    EXPECT_EQ(sandbox.assetBalance(kAnn, "USDT"), "251.000001");

    const auto rows = nlohmann::json::parse(sandbox.fundFlows().page(kAnn, 1, "2026-12", "TOPUP"))["list"];
    ASSERT_EQ(rows.size(), 4u);
    const char* const statuses[] = {"FAILURE", "SUCCESS", "FAILURE", "FAILURE"}; // newest first
    const char* const amounts[] = {"0.1", "0.500001", "0.5", "0.3"};
    const char* const remains[] = {"251.000001", "251.000001", "250.5", "250.5"};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]["title"], "Deposit from TRC20");
        EXPECT_EQ(rows[i]["status"], statuses[i]) << i;
        EXPECT_EQ(rows[i]["amount"], amounts[i]) << i;
        EXPECT_EQ(rows[i]["amountRemain"], remains[i]) << i;
    }
    EXPECT_EQ(nlohmann::json::parse(sandbox.fundFlows().totals(kAnn, 1, "2026-12"))["amountIncome"], "0.500001");
}

// The operator's line tells the balance the deposit left, read after the credit: an account that
// held nothing holds the deposit.
TEST_F(Deposits, TheOperatorsLineTellsTheBalanceAfterTheCredit)
{
    ASSERT_TRUE(sandbox.setAssets(kBob, R"([{"assetId":1,"currency":"USDT","decimalPlaces":6,"balance":"0"}])"));
    EXPECT_EQ(sandbox.operatorCommand("deposit-to bob@example.com BEP20 1.25"),
              "1.25 USDT arrived over BEP20 for bob@example.com; its USDT balance is 1.25");
    EXPECT_EQ(sandbox.operatorCommand("deposit-to bob@example.com TRC20 3"),
              "3 USDT arrived over TRC20 for bob@example.com; its USDT balance is 4.25");
    EXPECT_EQ(sandbox.assetBalance(kBob, "USDT"), "4.25");
}

} // namespace

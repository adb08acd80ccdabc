// The peer's USDT withdraws: the networks it offers, and a withdraw that takes the money out of
// the wallet for good, once, after every check.
#include "devserver/service/Sandbox.hpp"
#include "platform/foundation/Decimal.hpp"
#include "tests/devserver/SandboxCall.hpp"
#include "tests/devserver/TestAccounts.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using devserver::Sandbox;
using devserver::SignIns;

namespace {

// Ann holds USDT 250.5 (6 places) and USD 3.
class CryptoWithdraws : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sandbox.setAssets(kAnn, R"([{"assetId":1,"currency":"USDT","decimalPlaces":6,"balance":"250.5"},)"
                                            R"({"assetId":2,"currency":"USD","decimalPlaces":2,"balance":"3"}])"));
    }
    void TearDown() override { EXPECT_EQ(sandbox.conservationProblems(), std::vector<std::string>{}); }

    nlohmann::json send(const std::string& method, const std::string& path, ReceivedRequest::Pairs fields = {},
                        const std::string& email = kAnn)
    {
        return devserver::callSandbox(sandbox, method, path, signIns.token(email), std::move(fields));
    }
    nlohmann::json withdraw(const std::string& address, const std::string& network, const std::string& receive,
                            const std::string& amount, const std::string& email = kAnn)
    {
        sandbox.proveSession(signIns.token(email)); // the e-mail code the app's sheet verifies first
        return send("POST", "/crypto/usdt/withdraw",
                    {{"address", address}, {"network", network}, {"receiveAmount", receive}, {"withdrawAmount", amount}},
                    email);
    }

    Sandbox sandbox;
    SignIns signIns{sandbox};
};

TEST_F(CryptoWithdraws, TheNetworksAreTheSameForEveryAccount)
{
    const nlohmann::json networks = nlohmann::json::parse(
        R"([{"minWithdrawAmount":"10","network":"TRC20","rate":"0.01"},{"minWithdrawAmount":"20","network":"ERC20","rate":"0.003"}])");
    for (const char* email : {kAnn, "bob@example.com"}) {
        const auto answer = send("GET", "/crypto/usdt/withdrawInfo", {}, email);
        EXPECT_EQ(answer["code"], 200);
        EXPECT_EQ(answer["data"], networks);
    }
}

TEST_F(CryptoWithdraws, AWithdrawLeavesOnceAndEveryRefusalChangesNothing)
{
    struct Case {
        const char *address, *network, *receive, *amount;
        int code;
        const char* balance;
    };
    const Case cases[] = {
        {"ADDR-1", "BEP20", "19.94", "20", 1002, "250.5"},     // no such network
        {"", "ERC20", "19.94", "20", 1002, "250.5"},           // no address
        {"ADDR-1", "ERC20", "19.93", "19.99", 1002, "250.5"},  // below the minimum
        {"ADDR-1", "TRC20", "9.8901", "9.99", 1002, "250.5"},  // below the minimum
        {"ADDR-1", "ERC20", "299.1", "300", 1001, "250.5"},    // above the balance
        {"ADDR-1", "ERC20", "20", "20", 1002, "250.5"},        // the fee left out
        {"ADDR-1", "ERC20", "abc", "20", 1002, "250.5"},
        {"ADDR-1", "ERC20", "19.94", "abc", 1002, "250.5"},
        {"ADDR-1", "ERC20", "NaN", ".", 1002, "250.5"},
        {"ADDR-1", "TRC20", "9.9", "10", 200, "240.5"},        // exactly the minimum
        {"ADDR-1", "ERC20", "19.940", "20.", 200, "220.5"},    // the same decimals, written otherwise
        {" ", "ERC20", "220.5 - fee", "220.5", 1002, "220.5"}, // a receive amount that is no number
        {" ", "ERC20", "219.8385", "220.5", 200, "0"},         // the whole balance; spaces are an address
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.network) + " " + c.amount + " " + c.receive);
        const auto answer = withdraw(c.address, c.network, c.receive, c.amount);
        EXPECT_EQ(answer["code"], c.code);
        EXPECT_EQ(sandbox.assetBalance(kAnn, "USDT"), c.balance);
        if (c.code == 200) {
            // The amount as the route read it ("20." is 20).
            EXPECT_EQ(answer["data"], (nlohmann::json{
                                          {"amount", Decimal::fromString(c.amount).stringValue()}, {"currency", "USDT"}, {"status", "SUCCESS"}}));
        } else {
            EXPECT_FALSE(answer["msg"].get<std::string>().empty());
        }
    }
    EXPECT_EQ(sandbox.assetBalance(kAnn, "USD"), "3");
    const auto kept = nlohmann::json::parse(sandbox.cryptoWithdraws(kAnn));
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[1]["address"], "ADDR-1");
    EXPECT_EQ(kept[1]["network"], "ERC20");
    EXPECT_EQ(kept[1]["withdrawAmount"], "20");
    EXPECT_EQ(kept[1]["receiveAmount"], "19.94");
    EXPECT_EQ(kept[2]["address"], " ");
}

TEST_F(CryptoWithdraws, ARepeatedBodyIsAppliedOnceAndAnotherAccountPaysFromItsOwn)
{
    EXPECT_EQ(withdraw("ADDR-1", "ERC20", "19.94", "20")["code"], 200);
    EXPECT_EQ(withdraw("ADDR-1", "ERC20", "19.94", "20")["code"], 200) << "the same body again: its first answer";
    EXPECT_EQ(sandbox.assetBalance(kAnn, "USDT"), "230.5");
    EXPECT_EQ(nlohmann::json::parse(sandbox.cryptoWithdraws(kAnn)).size(), 1u);

    EXPECT_EQ(withdraw("ADDR-1", "ERC20", "19.94", "20", "bob@example.com")["code"], 1001) << "Bob holds no USDT";
    EXPECT_EQ(nlohmann::json::parse(sandbox.cryptoWithdraws("bob@example.com")).size(), 0u);
}

} // namespace

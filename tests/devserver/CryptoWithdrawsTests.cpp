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

constexpr const char* kTron = "TQn9Y2khEsLJW1ChVWFMSMeRDow5KcbLSE";
constexpr const char* kEth = "0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed";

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
        {kEth, "BEP20", "19.94", "20", 1002, "250.5"},        // no such network
        {"", "ERC20", "19.94", "20", 1002, "250.5"},          // no address
        {kEth, "ERC20", "19.93", "19.99", 1002, "250.5"},     // below the minimum
        {kTron, "TRC20", "9.8901", "9.99", 1002, "250.5"},    // below the minimum
        {kEth, "ERC20", "299.1", "300", 1001, "250.5"},       // above the balance
        {kEth, "ERC20", "20", "20", 1002, "250.5"},           // the fee left out
        {kEth, "ERC20", "abc", "20", 1002, "250.5"},
        {kEth, "ERC20", "19.94", "abc", 1002, "250.5"},
        {kEth, "ERC20", "NaN", ".", 1002, "250.5"},
        {kTron, "TRC20", "9.9", "10", 200, "240.5"},          // exactly the minimum
        {kEth, "ERC20", "19.940", "20.", 200, "220.5"},       // the same decimals, written otherwise
        {kEth, "ERC20", "220.5 - fee", "220.5", 1002, "220.5"}, // a receive amount that is no number
        {"0x5aaeb6053f3e94c9b9a09f33669435e7ef1beaed", "ERC20", "219.8385", "220.5", 200, "0"}, // the whole balance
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
    EXPECT_EQ(kept[1]["address"], kEth);
    EXPECT_EQ(kept[1]["network"], "ERC20");
    EXPECT_EQ(kept[1]["withdrawAmount"], "20");
    EXPECT_EQ(kept[1]["receiveAmount"], "19.94");
    EXPECT_EQ(kept[0]["address"], kTron);
    EXPECT_EQ(kept[2]["address"], kEth) << "an Ethereum address is kept in its one spelling";
}

TEST_F(CryptoWithdraws, ARepeatedBodyIsAppliedOnceAndAnotherAccountPaysFromItsOwn)
{
    EXPECT_EQ(withdraw(kEth, "ERC20", "19.94", "20")["code"], 200);
    EXPECT_EQ(withdraw(kEth, "ERC20", "19.94", "20")["code"], 200) << "the same body again: its first answer";
    EXPECT_EQ(sandbox.assetBalance(kAnn, "USDT"), "230.5");
    EXPECT_EQ(nlohmann::json::parse(sandbox.cryptoWithdraws(kAnn)).size(), 1u);

    EXPECT_EQ(withdraw(kEth, "ERC20", "19.94", "20", "bob@example.com")["code"], 1001) << "Bob holds no USDT";
    EXPECT_EQ(nlohmann::json::parse(sandbox.cryptoWithdraws("bob@example.com")).size(), 0u);
}

// An address that is not of its network's shape, or fails its checksum, is refused in words
// before any money moves: the money would go to no one's address, for good.
TEST_F(CryptoWithdraws, AnAddressNotOfItsNetworksShapeIsRefusedAndNothingLeaves)
{
    struct Case {
        const char *address, *network;
    };
    const Case cases[] = {
        {"x", "TRC20"},
        {"0x12", "ERC20"},
        {"a b<script>", "TRC20"},
        {" ", "ERC20"},
        {kEth, "TRC20"},                                        // another network's address
        {kTron, "ERC20"},
        {"TQn9Y2khEsLJW1ChVWFMSMeRDow5KcbLS0", "TRC20"},        // a 0 is no base58 digit
        {"TQn9Y2khEsLJW1ChVWFMSMeRDow5KcbLSEE", "TRC20"},       // one character too many
        {"0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAeg", "ERC20"}, // g is no hexadecimal digit
        {"0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAe", "ERC20"},  // one digit short
        {" 0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed", "ERC20"},
        {"T111111111111111111111111111111111", "TRC20"},        // of the shape, but version 0
        {"TQn9Y2khEsLJW1ChVWFMSMeRDow5KcbLSF", "TRC20"},        // one character changed: its checksum fails
        {"ThmBaWAEJkRvuJjfx5x4Cuf5pWPhUfLAnu", "TRC20"},        // version 0x42, its checksum right
        {"0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAeD", "ERC20"}, // mixed case against its checksum
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.network) + " [" + c.address + "]");
        const std::string receive = std::string(c.network) == "TRC20" ? "19.8" : "19.94";
        const auto answer = withdraw(c.address, c.network, receive, "20");
        EXPECT_EQ(answer["code"], 1002);
        EXPECT_EQ(answer["msg"], "This is not a " + std::string(c.network) + " address: check it and try again");
        EXPECT_EQ(sandbox.assetBalance(kAnn, "USDT"), "250.5");
    }
    EXPECT_EQ(nlohmann::json::parse(sandbox.cryptoWithdraws(kAnn)).size(), 0u);

    ReceivedRequest chinese = devserver::sandboxRequest(
        "POST", "/crypto/usdt/withdraw", signIns.token(kAnn),
        {{"address", "x"}, {"network", "TRC20"}, {"receiveAmount", "19.8"}, {"withdrawAmount", "20"}});
    chinese.headers.emplace_back("GeneralParam", R"({"locale":"zh-Hans"})");
    sandbox.proveSession(signIns.token(kAnn));
    EXPECT_EQ(devserver::sandboxAnswer(sandbox, chinese)["msg"], "这不是 TRC20 地址，请检查后重试");
    EXPECT_EQ(sandbox.assetBalance(kAnn, "USDT"), "250.5");
}

} // namespace

// A deleted account's numbers go to no one else: the next sign-up gets another user number,
// other deposit addresses and other card ids, and a deposit that still arrives at one of the
// deleted account's addresses is refused, not credited to whoever came next.
#include "devserver/store/CodeStore.hpp"
#include "devserver/service/Sandbox.hpp"
#include "tests/devserver/SandboxCall.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace devserver {
namespace {

// Each step goes through the routes a client would call, so the deletion under test is the
// sandbox's own. The helpers share one sandbox and one clock, and time passes only when a helper
// raises now_.
class DeletedAccount : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lambda reads now_ through this, so a helper moves the sandbox's time just by adding
        // to it.
        sandbox_.setClockForTesting([this] { return now_; });
        // Product id 1 is the categoryId applyForACard sends, and its zero issuing fee lets an
        // account that holds nothing get a card.
        ASSERT_TRUE(sandbox_.setCardProducts(
            R"([{"id":1,"name":"Blue","currency":"USD","decimalPlaces":2,"feeIssuing":"0","type":"VIRTUAL"}])"));
    }

    struct SignedUp {
        std::int64_t userId = 0;
        std::string token;
    };
    // Registers with the code the sandbox reports as last sent. A refused sign-up comes back as
    // user id 0 with an empty token, which the test checks for Ann before going on.
    SignedUp signUp(const std::string& email)
    {
        // The clock would otherwise stand still, and Ann's address is sent three codes in this
        // test: each needs the resend wait behind it.
        now_ += CodeStore::kResendMilliseconds;
        EXPECT_EQ(callSandbox(sandbox_, "POST", "/user/vcode/send", "", {{"dest", email}, {"type", "EMAIL"}})["code"], 200);
        const auto data = callSandbox(sandbox_, "POST", "/user/auth/register", "",
                                      {{"email", email}, {"password", "pass-word"}, {"verificationCode", sandbox_.lastCode(email)}})["data"];
        return data.is_object() ? SignedUp{data["userId"], data["token"]} : SignedUp{};
    }
    // The addresses of the account's deposit addresses, and its first card's ids after applying.
    std::set<std::string> depositAddresses(const std::string& token)
    {
        std::set<std::string> addresses;
        const auto answer = callSandbox(sandbox_, "GET", "/crypto/usdt/depositInfo", token);
        for (const auto& info : answer["data"]) {
            addresses.insert(info["address"].get<std::string>());
        }
        return addresses;
    }
    // Returns the card id and the card asset id of the first card in the list, so the account must
    // have had no card before.
    std::pair<std::int64_t, std::int64_t> applyForACard(const std::string& email, const std::string& token)
    {
        EXPECT_EQ(callSandbox(sandbox_, "POST", "/card/apply", token,
                              {{"categoryId", "1"}, {"payAssetId", "1"}, {"issuingFee", "0"}})["code"],
                  200);
        const auto card = nlohmann::json::parse(sandbox_.cards(email)).at(0);
        return {card["cardId"], card["cardAssetId"]};
    }
    // Returns nothing because ASSERT macros need a void function; they end only this helper, so
    // the caller wraps it in ASSERT_NO_FATAL_FAILURE to stop as well.
    void destroy(const std::string& email, const std::string& token)
    {
        now_ += CodeStore::kResendMilliseconds;
        ASSERT_EQ(callSandbox(sandbox_, "POST", "/user/vcode/sendToCurrentUser", token, {{"type", "EMAIL"}})["code"], 200);
        ASSERT_EQ(callSandbox(sandbox_, "PUT", "/user/auth/destruction", token,
                              {{"verificationCode", sandbox_.lastCode(email)}})["code"],
                  200);
    }

    Sandbox sandbox_;
    std::int64_t now_ = 1'700'000'000'000;
};

TEST_F(DeletedAccount, ItsNumbersAndDepositAddressesGoToNoOneElse)
{
    const SignedUp ann = signUp("ann@example.com");
    ASSERT_NE(ann.userId, 0);
    const auto annsAddresses = depositAddresses(ann.token);
    // The helper collects into a set, so a size of three also proves that no two networks share an
    // address.
    ASSERT_EQ(annsAddresses.size(), 3u);
    const auto annsCard = applyForACard("ann@example.com", ann.token);
    ASSERT_NO_FATAL_FAILURE(destroy("ann@example.com", ann.token));

    // Cat signs up directly after the deletion, when a store that hands out freed numbers again
    // would give her Ann's.
    const SignedUp cat = signUp("cat@example.com");
    EXPECT_NE(cat.userId, ann.userId);
    for (const auto& address : depositAddresses(cat.token)) {
        EXPECT_EQ(annsAddresses.count(address), 0u) << address << " was Ann's";
    }
    const auto catsCard = applyForACard("cat@example.com", cat.token);
    EXPECT_NE(catsCard.first, annsCard.first) << "card id";
    EXPECT_NE(catsCard.second, annsCard.second) << "card asset id";
    const SignedUp annAgain = signUp("ann@example.com");
    EXPECT_NE(annAgain.userId, ann.userId) << "the same address signs up as a new account";
    EXPECT_NE(annAgain.userId, cat.userId);

    // The operator's deposit to an old address: refused with its own line, nothing credited.
    const std::string old = *annsAddresses.begin();
    EXPECT_EQ(sandbox_.operatorCommand("deposit " + old + " 5"),
              "error: the deposit address " + old + " belonged to a deleted account; nothing was credited");
    EXPECT_EQ(sandbox_.assetBalance("cat@example.com", "USDT"), "0");
    EXPECT_EQ(sandbox_.assetBalance("ann@example.com", "USDT"), "0");
    // An address that was never given out gets another line than a deleted one.
    EXPECT_EQ(sandbox_.operatorCommand("deposit Tnothing 5"), "error: no deposit address Tnothing");
    EXPECT_EQ(sandbox_.conservationProblems(), std::vector<std::string>{});
}

} // namespace
} // namespace devserver

// The sandbox's seeds keep a record only when the store can keep it whole: a key with no column,
// a value of another kind, a balance that is no decimal text or a second asset of one currency
// refuses the whole seed and leaves what was there.
#include "devserver/service/Sandbox.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

TEST(SandboxSeeds, ARecordTheStoreCannotKeepWholeRefusesTheSeed)
{
    struct Case {
        const char* name;
        bool cards; // else assets
        const char* json;
    };
    const Case cases[] = {
        {"a key no card record has", true, R"([{"cardId":2,"cardNo":"5236 **** 4081"}])"},
        {"an integer as text", true, R"([{"cardId":"2"}])"},
        {"a balance as a number", true, R"([{"cardId":2,"balance":12.5}])"},
        {"a balance that is no number", true, R"([{"cardId":2,"balance":"twelve"}])"},
        {"a flag as text", false, R"([{"assetId":2,"defaultAsset":"true"}])"},
        {"two assets of one currency", false, R"([{"assetId":2,"currency":"EUR"},{"assetId":3,"currency":"EUR"}])"},
        {"not an array of objects", false, R"({"assetId":2})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        devserver::Sandbox sandbox;
        ASSERT_TRUE(sandbox.setCards("ann@example.com", R"([{"cardId":1,"balance":"5"}])"));
        ASSERT_TRUE(sandbox.setAssets("ann@example.com", R"([{"assetId":1,"currency":"USD","balance":"7"}])"));
        EXPECT_FALSE(c.cards ? sandbox.setCards("ann@example.com", c.json) : sandbox.setAssets("ann@example.com", c.json));
        EXPECT_EQ(sandbox.cards("ann@example.com"), R"([{"balance":"5","cardId":1}])");
        EXPECT_EQ(sandbox.assets("ann@example.com"), R"([{"assetId":1,"balance":"7","currency":"USD"}])");
        EXPECT_FALSE(c.cards ? sandbox.setCards("bob@example.com", c.json) : sandbox.setAssets("bob@example.com", c.json));
        EXPECT_FALSE(sandbox.hasAccount("bob@example.com")) << "not even the account is made";
        EXPECT_EQ(sandbox.conservationProblems(), std::vector<std::string>{});
    }
}

// The card products are one list for every account, answered in the seed's order with the
// peer's own address in their pictures; a seed it cannot keep whole leaves the list as it was.
TEST(SandboxSeeds, CardProductsAreOneListForEveryAccount)
{
    devserver::Sandbox sandbox;
    sandbox.setPictureBase("http://127.0.0.1:4321");
    const std::string products =
        R"([{"id":2,"name":"Black","styleConfig":"{\"icon\":\"/files/cards/black.png\"}"},{"id":1,"name":"Blue","enableActivity":true}])";
    ASSERT_TRUE(sandbox.setCardProducts(products));
    const std::string sent =
        R"([{"id":2,"name":"Black","styleConfig":"{\"icon\":\"http://127.0.0.1:4321/files/cards/black.png\"}"},)"
        R"({"enableActivity":true,"id":1,"name":"Blue"}])";
    for (const char* email : {"ann@example.com", "bob@example.com"}) {
        SCOPED_TRACE(email);
        ReceivedRequest request;
        request.method = "GET";
        request.path = "/card/all/credit";
        request.headers = {{"Authorization", "Bearer " + sandbox.issueToken(email)}};
        const auto answer = nlohmann::json::parse(sandbox.answer(request).value_or(Answer{}).body, nullptr, false);
        EXPECT_EQ(answer.value("code", 0), 200);
        EXPECT_EQ(answer.value("data", nlohmann::json()), nlohmann::json::parse(sent));
    }
    for (const char* refused : {R"([{"id":3,"cardNo":"1"}])", R"([{"id":"3"}])", R"({"id":3})"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(sandbox.setCardProducts(refused));
        EXPECT_EQ(nlohmann::json::parse(sandbox.cardProducts()), nlohmann::json::parse(sent));
    }
}

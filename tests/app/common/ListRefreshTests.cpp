// The list refresh the stores share: what replaces a list, and the per-user lists' sign-out.
#include "app/account/UserManager.hpp"
#include "app/card/CardsManager.hpp"
#include "app/wallet/AssetsManager.hpp"
#include "app/wallet/CurrencyRateManager.hpp"
#include "tests/app/support/StoreTest.hpp"

#include <gtest/gtest.h>

namespace {

using Sandbox = devserver::Sandbox;

class ListRefreshTest : public StoreTest {};

// One of the three list caches, as a refresh and a size.
struct ListCache {
    const char* name;
    const char* path;
    // Puts the JSON list into the sandbox as what the server will answer, and returns whether that
    // worked. Rates are the same for all users, so their entry ignores the email.
    bool (*seed)(Sandbox&, const std::string& email, const std::string& json);
    // Plain function pointers are enough, since the lambdas in the table capture nothing and reach
    // the shared managers directly.
    void (*refresh)(std::function<void()> completion);
    std::size_t (*size)();
    const char* twoItems;
};

const ListCache kListCaches[] = {
    {"cards", "/card/all/list", [](Sandbox& s, const std::string& e, const std::string& j) { return s.setCards(e, j); },
     [](std::function<void()> c) { CardsManager::updateCards(std::move(c)); },
     [] { return CardsManager::manager().cards.size(); },
     R"([{"cardId":1,"cardAssetId":11,"balance":"5"},{"cardId":2,"cardAssetId":12,"balance":"6"}])"},
    {"assets", "/asset/list", [](Sandbox& s, const std::string& e, const std::string& j) { return s.setAssets(e, j); },
     [](std::function<void()> c) { AssetsManager::getAssets(std::move(c)); },
     [] { return AssetsManager::manager().assets.size(); },
     R"([{"assetId":1,"currency":"USD"},{"assetId":2,"currency":"USDT"}])"},
    {"rates", "/currency/allRates",
     [](Sandbox& s, const std::string&, const std::string& j) { return s.setCurrencyRates(j); },
     [](std::function<void()> c) { CurrencyRateManager::updateCurrencyRates(std::move(c)); },
     [] { return CurrencyRateManager::manager().currencyRates.size(); },
     R"([{"currencyFrom":"USD","currencyTo":"USDT","value":"1.0001"},{"currencyFrom":"USDT","currencyTo":"USD","value":"0.9999"}])"},
};

TEST_F(ListRefreshTest, ARefreshReplacesOnSuccessKeepsOnFailureAndAlwaysCompletes)
{
    // The seeds below are stored under this email, so the same user has to be signed in for the
    // refreshes to see them.
    signIn(email);
    Answer dropped;
    dropped.drop = true;
    for (const auto& cache : kListCaches) {
        SCOPED_TRACE(cache.name);
        int completions = 0;
        auto refresh = [&] {
            int expected = completions + 1;
            cache.refresh([&] { ++completions; });
            // Waits for this refresh's own completion before the caller looks at the size. A
            // failed ASSERT leaves only the lambda, so the expectations after it still run.
            ASSERT_TRUE(waitFor([&] { return completions == expected; }));
        };
        ASSERT_TRUE(cache.seed(sandbox(), email, cache.twoItems));
        refresh();
        EXPECT_EQ(cache.size(), 2u);

        // From here three refreshes fail in different ways: an error code, a dropped answer and
        // data of the wrong shape. The two items must outlast each of them.
        server.script("GET", cache.path, Answer::envelope(500, "busy"));
        refresh();
        EXPECT_EQ(cache.size(), 2u);
        server.script("GET", cache.path, dropped);
        refresh();
        EXPECT_EQ(cache.size(), 2u);
        server.script("GET", cache.path, Answer::envelope(200, "", R"({"id":1})")); // a record, not a list
        refresh();
        EXPECT_EQ(cache.size(), 2u);

        // An empty list is a valid answer and does replace the two items, unlike the failures
        // above.
        ASSERT_TRUE(cache.seed(sandbox(), email, "[]"));
        refresh();
        EXPECT_EQ(cache.size(), 0u);
        // One completion for each of the five refreshes, failed ones included, so a caller waiting
        // on it is not left hanging.
        EXPECT_EQ(completions, 5);
    }
}

TEST_F(ListRefreshTest, SignOutEmptiesCardsAndAssetsAndDropsTheirAnswersToEarlierRequests)
{
    // Seeded before sign-in because signing in already loads the assets; the cards are fetched by
    // the explicit refresh below.
    ASSERT_TRUE(sandbox().setCards(email, R"([{"cardId":1,"cardAssetId":11}])"));
    ASSERT_TRUE(sandbox().setAssets(email, R"([{"assetId":1}])"));
    ASSERT_TRUE(sandbox().setCurrencyRates(R"([{"currencyFrom":"USD","currencyTo":"USDT","value":"1"}])"));
    signIn(email);
    ASSERT_TRUE(refreshed(CardsManager::updateCards));
    ASSERT_EQ(CardsManager::manager().cards.size(), 1u);
    ASSERT_EQ(AssetsManager::manager().assets.size(), 1u);

    UserManager::manager().logout();
    EXPECT_TRUE(CardsManager::manager().cards.empty());
    EXPECT_TRUE(AssetsManager::manager().assets.empty());
    EXPECT_EQ(CurrencyRateManager::manager().currencyRates.size(), 1u); // the same for everyone

    // Ann's lists are on their way when she signs out and Bob signs in.
    signIn(email);
    Answer heldCards = Answer::envelope(200, "", R"([{"cardId":1,"cardAssetId":11}])");
    heldCards.hold = true;
    Answer heldAssets = Answer::envelope(200, "", R"([{"assetId":1}])");
    heldAssets.hold = true;
    server.script("GET", "/card/all/list", heldCards);
    server.script("GET", "/asset/list", heldAssets);
    int completions = 0;
    CardsManager::updateCards([&] { ++completions; });
    AssetsManager::getAssets([&] { ++completions; });
    // Both held requests must have reached the server before the sign-out. Cards count 2, the
    // earlier refresh and this one; assets count 3, one for each of the two sign-ins and this one.
    ASSERT_TRUE(waitFor([&] { return requestsTo("/card/all/list").size() == 2 && requestsTo("/asset/list").size() == 3; }));

    UserManager::manager().logout();
    const std::string bob = "bob@example.com";
    ASSERT_TRUE(sandbox().setAssets(bob, R"([{"assetId":7},{"assetId":8}])"));
    signIn(bob);
    // Bob's own list has arrived while Ann's answers are still held, so there is something for a
    // late answer to overwrite.
    ASSERT_EQ(AssetsManager::manager().assets.size(), 2u);

    server.releaseHeld();
    // The completions still run for dropped answers; only the data is thrown away.
    ASSERT_TRUE(waitFor([&] { return completions == 2; }));
    EXPECT_TRUE(CardsManager::manager().cards.empty());
    ASSERT_EQ(AssetsManager::manager().assets.size(), 2u);
    // Id 7 is Bob's first asset. Ann's late answer would have left a single asset with id 1.
    EXPECT_EQ(AssetsManager::manager().assets[0].assetId, 7);
}

} // namespace

// The cards cache: balances of one card, and finding a card by its number.
#include "app/card/CardsManager.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "tests/app/support/StoreTest.hpp"

#include <gtest/gtest.h>

namespace {

class CardsManagerTest : public StoreTest {};

TEST_F(CardsManagerTest, UpdateBalanceRescalesOnlyTheMatchingCard)
{
    signIn(email);
    // The two cards differ in decimalPlaces, so a balance rounded with the other card's scale
    // would show: 12.345 gives 12.35 at two places but 12 at none.
    ASSERT_TRUE(sandbox().setCards(email, R"([{"cardId":1,"cardAssetId":11,"balance":"1","decimalPlaces":2},
                                              {"cardId":2,"cardAssetId":12,"balance":"3","decimalPlaces":0}])"));
    ASSERT_TRUE(refreshed(CardsManager::updateCards));

    struct Case {
        std::int64_t cardAssetId;
        std::optional<std::string> serverBalance; // none: the server's own
        std::string expected;                     // the first card's balance afterwards
    };
    // The cases run in order on one cache, so the last one must leave the 7 written by the one
    // before it. That 7 also shows that no zeros are padded on.
    const Case cases[] = {
        {11, "12.345", "12.35"},
        {11, "7", "7"},
        {99, std::nullopt, "7"}, // the server knows no such card: refused
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cardAssetId);
        if (c.serverBalance) {
            ASSERT_TRUE(sandbox().setCardBalance(email, c.cardAssetId, *c.serverBalance));
        }
        bool done = false;
        // Awaited for the refused card 99 too: the callback has to run on a failure as well as on
        // a success.
        CardsManager::updateBalance(c.cardAssetId, [&] { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; }));
        const auto& cards = CardsManager::manager().cards;
        ASSERT_EQ(cards.size(), 2u);
        EXPECT_EQ(cards[0].balance, c.expected);
        EXPECT_EQ(cards[1].balance, "3");
    }

    // A balance for a card the cache does not hold changes nothing and still completes.
    server.script("GET", "/cardAsset/balance", Answer::envelope(200, "", R"("50")"));
    bool done = false;
    // The cached cards have cardAssetId 11 and 12, so the scripted 50 has nowhere to land.
    CardsManager::updateBalance(13, [&] { done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_EQ(CardsManager::manager().cards[0].balance, "7");
    // The unknown id is still asked of the server; it is the answer that goes unused.
    EXPECT_EQ(requestsTo("/cardAsset/balance").back().queryValue("cardAssetId"), "13");
}

TEST_F(CardsManagerTest, FindCardAnswersFromTheCacheElseReloadsOnceUnderTheWindowIndicator)
{
    signIn(email);
    // The card with cardId 0 is there for text without digits, which is looked up as 0.
    ASSERT_TRUE(sandbox().setCards(email, R"([{"cardId":5,"cardAssetId":50},{"cardId":0,"cardAssetId":60}])"));
    ASSERT_TRUE(refreshed(CardsManager::updateCards));
    // Counted after the first load, so that the later check sees only the reloads findCard causes.
    const std::size_t reloads = requestsTo("/card/all/list").size();

    struct Case {
        const char* text;
        std::int64_t cardAssetId; // of the card found at once
    };
    // The text is read leniently as a number: " 5x" gives 5 and finds asset 50, "abc" gives 0 and
    // finds asset 60.
    for (const Case& c : {Case{"5", 50}, Case{"abc", 60}, Case{" 5x", 50}}) {
        SCOPED_TRACE(c.text);
        // The outer optional tells whether the callback ran, the inner one whether a card was
        // found.
        std::optional<std::optional<CardModel>> answer;
        CardsManager::findCard(c.text, [&](const std::optional<CardModel>& card) { answer = card; });
        ASSERT_TRUE(answer.has_value()) << "answered at once";
        ASSERT_TRUE(answer->has_value());
        EXPECT_EQ((*answer)->cardAssetId, c.cardAssetId);
    }
    EXPECT_TRUE(ToastCenter::shared().activities().empty());

    std::optional<std::optional<CardModel>> missing;
    CardsManager::findCard("9", [&](const std::optional<CardModel>& card) { missing = card; });
    EXPECT_TRUE(showsLoading(window));
    ASSERT_TRUE(waitFor([&] { return missing.has_value(); }));
    EXPECT_FALSE(missing->has_value());
    EXPECT_FALSE(showsLoading(window));
    // One reload per miss: when the fresh list lacks card 9 too, the answer is none, with no
    // second try.
    EXPECT_EQ(requestsTo("/card/all/list").size(), reloads + 1);

    // An empty cache reloads, and finds a card the server has.
    CardsManager::manager().cards.clear();
    std::optional<std::optional<CardModel>> reloaded;
    CardsManager::findCard("5", [&](const std::optional<CardModel>& card) { reloaded = card; });
    ASSERT_TRUE(waitFor([&] { return reloaded.has_value(); }));
    ASSERT_TRUE(reloaded->has_value());
    EXPECT_EQ((*reloaded)->cardId, 5);
}

} // namespace

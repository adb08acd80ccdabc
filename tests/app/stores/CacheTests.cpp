/*
 * Checks that the cached lists of cards, assets and currency rates stay in step with the server,
 * and that calls report back through their completions. A typical test seeds the sandbox, signs
 * in, triggers a refresh and waits for its completion, then reads the managers' public vectors and
 * counts the requests the server received. Scripted answers stand in for the sandbox's own where a
 * failure, an odd body or a delay is needed. Order matters: signing in already loads assets and
 * rates, so data seeded before it is cached at once, while data seeded after it needs another
 * load.
 */
#include "app/account/UserManager.hpp"
#include "app/card/CardsManager.hpp"
#include "app/wallet/AssetsManager.hpp"
#include "app/wallet/CurrencyRateManager.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "tests/app/stores/StoreTest.hpp"

#include <gtest/gtest.h>

namespace {

using Sandbox = devserver::Sandbox;

class CacheTest : public StoreTest {};

// One of the three list caches, as a refresh and a size.
struct ListCache {
    const char* name;
    // Must be the path that refresh requests, because the scripted failures are attached to it.
    const char* path;
    // Returns whether the sandbox took the JSON. The rates entry ignores the email, since rates
    // belong to no account.
    bool (*seed)(Sandbox&, const std::string& email, const std::string& json);
    void (*refresh)(std::function<void()> completion);
    // Reads the manager's vector at the time of the call, so it can be asked again after each
    // refresh.
    std::size_t (*size)();
    // A JSON list of exactly two items; the test compares the cache size with 2.
    const char* twoItems;
};

// The lambdas capture nothing, which is what lets them convert to the plain function pointers in
// ListCache.
const ListCache listCaches[] = {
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

TEST_F(CacheTest, ARefreshReplacesOnSuccessKeepsOnFailureAndAlwaysCompletes)
{
    signIn(email);
    Answer dropped;
    dropped.drop = true;
    for (const auto& cache : listCaches) {
        SCOPED_TRACE(cache.name);
        int completions = 0;
        // A failed ASSERT inside this lambda leaves only the lambda, not the test. The total of
        // five completions checked at the end of the loop body therefore also catches a refresh
        // that never completed.
        auto refresh = [&] {
            int expected = completions + 1;
            cache.refresh([&] { ++completions; });
            ASSERT_TRUE(waitFor([&] { return completions == expected; }));
        };
        // Two items come first so that the failures below have something to preserve: a cache
        // wrongly cleared would show 0 instead of 2.
        ASSERT_TRUE(cache.seed(sandbox(), email, cache.twoItems));
        refresh();
        EXPECT_EQ(cache.size(), 2u);

        server.script("GET", cache.path, Answer::envelope(500, "busy"));
        refresh();
        EXPECT_EQ(cache.size(), 2u);
        server.script("GET", cache.path, dropped);
        refresh();
        EXPECT_EQ(cache.size(), 2u);
        server.script("GET", cache.path, Answer::envelope(200, "", R"({"id":1})")); // a record, not a list
        refresh();
        EXPECT_EQ(cache.size(), 2u);

        // An empty list is a valid success and must empty the cache, unlike the three failed
        // answers above. It comes from the sandbox again, as each scripted answer served one
        // request.
        ASSERT_TRUE(cache.seed(sandbox(), email, "[]"));
        refresh();
        EXPECT_EQ(cache.size(), 0u);
        EXPECT_EQ(completions, 5);
    }
}

TEST_F(CacheTest, AssetsAndRatesSendNothingWhileSignedOutAndCompleteAtOnce)
{
    // One placeholder element in each cache makes "left alone" distinguishable from "cleared",
    // which an empty cache could not show.
    AssetsManager::manager().assets.resize(1);
    CurrencyRateManager::manager().currencyRates.resize(1);
    bool assetsDone = false;
    bool ratesDone = false;
    AssetsManager::getAssets([&] { assetsDone = true; });
    CurrencyRateManager::updateCurrencyRates([&] { ratesDone = true; });
    // Checked before the run loop turns, so the completions must have run inside the calls
    // themselves.
    EXPECT_TRUE(assetsDone);
    EXPECT_TRUE(ratesDone);
    // Gives any queued work its chance to send a request before the server's log is checked.
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(server.received().empty());
    EXPECT_EQ(AssetsManager::manager().assets.size(), 1u);
    EXPECT_EQ(CurrencyRateManager::manager().currencyRates.size(), 1u);
}

TEST_F(CacheTest, UpdateBalanceRescalesOnlyTheMatchingCard)
{
    signIn(email);
    // The two cards differ in decimalPlaces and balance, so a wrong match or a wrong scale shows
    // up in the values.
    ASSERT_TRUE(sandbox().setCards(email, R"([{"cardId":1,"cardAssetId":11,"balance":"1","decimalPlaces":2},
                                              {"cardId":2,"cardAssetId":12,"balance":"3","decimalPlaces":0}])"));
    ASSERT_TRUE(refreshed(CardsManager::updateCards));

    struct Case {
        std::int64_t cardAssetId;
        std::optional<std::string> serverBalance; // none: the server's own
        std::string expected;                     // the first card's balance afterwards
    };
    // The cases build on each other. With two decimal places 12.345 rounds to 12.35, while 7 stays
    // "7" without padded zeros; the refused third case must leave that 7 in place.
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
        // Takes the cardAssetId, not the cardId: 11 addresses the card whose cardId is 1.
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
    CardsManager::updateBalance(13, [&] { done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_EQ(CardsManager::manager().cards[0].balance, "7");
    EXPECT_EQ(requestsTo("/cardAsset/balance").back().queryValue("cardAssetId"), "13");
}

TEST_F(CacheTest, FindCardAnswersFromTheCacheElseReloadsOnceUnderTheWindowIndicator)
{
    signIn(email);
    // The card with cardId 0 is there for text without a number, which is looked up as 0.
    ASSERT_TRUE(sandbox().setCards(email, R"([{"cardId":5,"cardAssetId":50},{"cardId":0,"cardAssetId":60}])"));
    ASSERT_TRUE(refreshed(CardsManager::updateCards));
    const std::size_t reloads = requestsTo("/card/all/list").size();

    struct Case {
        const char* text;
        std::int64_t cardAssetId; // of the card found at once
    };
    // The text is read as a leading integer: " 5x" skips the space and stops at the x, giving 5,
    // and "abc" gives 0, which finds the card with cardAssetId 60.
    for (const Case& c : {Case{"5", 50}, Case{"abc", 60}, Case{" 5x", 50}}) {
        SCOPED_TRACE(c.text);
        // The outer optional tells whether the completion ran, the inner one whether a card was
        // found. A single optional could not tell "not answered yet" from "no such card".
        std::optional<std::optional<CardModel>> answer;
        CardsManager::findCard(c.text, [&](const std::optional<CardModel>& card) { answer = card; });
        ASSERT_TRUE(answer.has_value()) << "answered at once";
        ASSERT_TRUE(answer->has_value());
        EXPECT_EQ((*answer)->cardAssetId, c.cardAssetId);
    }
    // Answers from the cache must not flash a loading indicator.
    EXPECT_TRUE(ToastCenter::shared().activities().empty());

    std::optional<std::optional<CardModel>> missing;
    CardsManager::findCard("9", [&](const std::optional<CardModel>& card) { missing = card; });
    EXPECT_TRUE(showsLoading(window));
    ASSERT_TRUE(waitFor([&] { return missing.has_value(); }));
    EXPECT_FALSE(missing->has_value());
    EXPECT_FALSE(showsLoading(window));
    // Exactly one more request: a card still missing after the reload is reported as missing, not
    // looked for again.
    EXPECT_EQ(requestsTo("/card/all/list").size(), reloads + 1);

    // An empty cache reloads, and finds a card the server has.
    CardsManager::manager().cards.clear();
    std::optional<std::optional<CardModel>> reloaded;
    CardsManager::findCard("5", [&](const std::optional<CardModel>& card) { reloaded = card; });
    ASSERT_TRUE(waitFor([&] { return reloaded.has_value(); }));
    ASSERT_TRUE(reloaded->has_value());
    EXPECT_EQ((*reloaded)->cardId, 5);
}

TEST_F(CacheTest, SetDefaultAssetReloadsOnSuccessAndDoesNothingElseOnRefusal)
{
    signIn(email);
    ASSERT_TRUE(sandbox().setAssets(email, R"([{"assetId":1,"defaultAsset":true},{"assetId":2,"defaultAsset":false}])"));
    ASSERT_TRUE(refreshed(AssetsManager::getAssets));
    // A reference into the manager, so the checks below see what the reload stored without
    // fetching the vector again.
    const auto& assets = AssetsManager::manager().assets;

    int completions = 0;
    // The argument is an index into the cached assets, not an asset id: index 1 is the asset with
    // id 2, the id the request must carry.
    AssetsManager::setDefaultAsset(1, [&] {
        ++completions;
        EXPECT_FALSE(showsLoading(window)); // hidden before the completion
    });
    EXPECT_TRUE(showsLoading(window));
    ASSERT_TRUE(waitFor([&] { return completions == 1; }));
    EXPECT_EQ(requestsTo("/asset/setDefaultAsset").back().field("assetId"), "2");
    ASSERT_EQ(assets.size(), 2u);
    EXPECT_FALSE(assets[0].defaultAsset);
    EXPECT_TRUE(assets[1].defaultAsset);

    // Refused (the server no longer has asset 2): indicator gone, no completion, no reload.
    ASSERT_TRUE(sandbox().setAssets(email, R"([{"assetId":1}])"));
    const std::size_t reloads = requestsTo("/asset/list").size();
    AssetsManager::setDefaultAsset(1, [&] { ++completions; });
    // Two answers, because the successful call above was the first. The run loop is then drained
    // so the refusal is fully handled before the checks.
    ASSERT_TRUE(waitForAnswers("/asset/setDefaultAsset", 2));
    RunLoop::main().runUntilIdle();
    EXPECT_FALSE(showsLoading(window));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(assets.size(), 2u);
    EXPECT_EQ(requestsTo("/asset/list").size(), reloads);
}

TEST_F(CacheTest, SetDefaultAssetOutsideTheAssetsDoesNothingButLogAnError)
{
    signIn(email);
    ASSERT_TRUE(sandbox().setAssets(email, R"([{"assetId":1},{"assetId":2}])"));
    ASSERT_TRUE(refreshed(AssetsManager::getAssets));

    // With two assets the valid indexes are 0 and 1, so 2 is the first one past the end.
    for (std::int64_t index : {2, -1, 1000}) {
        SCOPED_TRACE(index);
        const std::size_t errors = errorLines().size();
        bool completed = false;
        AssetsManager::setDefaultAsset(index, [&] { completed = true; });
        RunLoop::main().runUntilIdle();
        EXPECT_FALSE(completed);
        EXPECT_TRUE(ToastCenter::shared().activities().empty());
        EXPECT_EQ(errorLines().size(), errors + 1);
    }
    EXPECT_TRUE(requestsTo("/asset/setDefaultAsset").empty());
}

TEST_F(CacheTest, CurrencyAnswersFromAFilledCacheWithoutReloading)
{
    // Seeded before signing in, because the sign-in is what fills the cache here.
    ASSERT_TRUE(sandbox().setCurrencyRates(R"([{"currencyFrom":"USD","currencyTo":"USDT","value":"1.00012345"}])"));
    signIn(email); // loads the rates
    const std::size_t loads = requestsTo("/currency/allRates").size();

    struct Case {
        const char *from, *to;
        std::optional<std::string> value;
    };
    // A lookup needs the exact pair: case counts, and USDT to USD is not derived from the USD to
    // USDT rate. The value comes back with all eight decimals, unrounded.
    for (const Case& c : {Case{"USD", "USDT", "1.00012345"}, Case{"USD", "EUR", std::nullopt},
                          Case{"usd", "usdt", std::nullopt}, Case{"USDT", "USD", std::nullopt}}) {
        SCOPED_TRACE(std::string(c.from) + "/" + c.to);
        std::optional<std::optional<CurrencyRateModel>> answer;
        CurrencyRateManager::currency(c.from, c.to, [&](const std::optional<CurrencyRateModel>& r) { answer = r; });
        ASSERT_TRUE(answer.has_value()) << "answered at once";
        EXPECT_EQ(answer->has_value() ? std::optional<std::string>((*answer)->value) : std::nullopt, c.value);
    }
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(requestsTo("/currency/allRates").size(), loads);
    EXPECT_TRUE(ToastCenter::shared().activities().empty());
}

TEST_F(CacheTest, CurrencyOnAnEmptyCacheHidesTheIndicatorOnTheViewItWasShownOn)
{
    // Signing in before the rates are seeded leaves the cache empty, which forces the lookup below
    // to load them.
    signIn(email); // no rates yet
    ASSERT_TRUE(sandbox().setCurrencyRates(R"([{"currencyFrom":"USD","currencyTo":"USDT","value":"1"}])"));
    std::optional<std::optional<CurrencyRateModel>> answer;
    CurrencyRateManager::currency("USD", "USDT", [&](const std::optional<CurrencyRateModel>& r) { answer = r; });
    EXPECT_TRUE(showsLoading(screen->view()));
    EXPECT_FALSE(showsLoading(window));

    // Another screen goes on top while the request is under way. Hiding the indicator on whatever
    // is then in front would leave the first screen's spinner running.
    auto pushed = make<UIViewController>();
    navigation->pushViewController(pushed, false);
    ASSERT_TRUE(waitFor([&] { return answer.has_value(); }));
    ASSERT_TRUE(answer->has_value());
    EXPECT_EQ((*answer)->value, "1");
    EXPECT_FALSE(showsLoading(screen->view()));
    // Any activity still recorded must belong to the first screen, so nothing was shown or hidden
    // on the pushed one by mistake.
    for (const auto& record : ToastCenter::shared().activities()) {
        EXPECT_EQ(record.view.lock(), screen->view());
    }
}

TEST_F(CacheTest, SignOutEmptiesCardsAndAssetsAndDropsTheirAnswersToEarlierRequests)
{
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
    // The asset list counts three requests, one from each of the two sign-ins and one held; the
    // card list counts two, as signing in does not load cards.
    ASSERT_TRUE(waitFor([&] { return requestsTo("/card/all/list").size() == 2 && requestsTo("/asset/list").size() == 3; }));

    UserManager::manager().logout();
    const std::string bob = "bob@example.com";
    ASSERT_TRUE(sandbox().setAssets(bob, R"([{"assetId":7},{"assetId":8}])"));
    signIn(bob);
    ASSERT_EQ(AssetsManager::manager().assets.size(), 2u);

    // Ann's answers arrive only now, with Bob signed in. Both completions must still run, but her
    // card and asset 1 must not reach the caches: Bob has no cards, and his assets are 7 and 8.
    server.releaseHeld();
    ASSERT_TRUE(waitFor([&] { return completions == 2; }));
    EXPECT_TRUE(CardsManager::manager().cards.empty());
    ASSERT_EQ(AssetsManager::manager().assets.size(), 2u);
    EXPECT_EQ(AssetsManager::manager().assets[0].assetId, 7);
}

} // namespace

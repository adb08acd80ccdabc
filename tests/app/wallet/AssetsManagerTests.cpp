// The assets cache: the default asset, and nothing sent while signed out.
#include "app/wallet/AssetsManager.hpp"
#include "app/wallet/CurrencyRateManager.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "tests/app/support/StoreTest.hpp"

#include <gtest/gtest.h>

namespace {

// Drives the asset and rate caches against the server peer. Signed out, a load has to complete
// without a request; signed in, choosing a default asset posts its id and, if accepted, reloads
// the list. The caches are shared objects, so each test fills them first and then compares
// requests, completions or cached entries.
class AssetsManagerTest : public StoreTest {};

TEST_F(AssetsManagerTest, AssetsAndRatesSendNothingWhileSignedOutAndCompleteAtOnce)
{
    // One blank entry in each cache lets the size checks at the end tell an untouched cache from a
    // cleared one.
    AssetsManager::manager().assets.resize(1);
    CurrencyRateManager::manager().currencyRates.resize(1);
    bool assetsDone = false;
    bool ratesDone = false;
    AssetsManager::getAssets([&] { assetsDone = true; });
    CurrencyRateManager::updateCurrencyRates([&] { ratesDone = true; });
    EXPECT_TRUE(assetsDone);
    EXPECT_TRUE(ratesDone);
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(server.received().empty());
    EXPECT_EQ(AssetsManager::manager().assets.size(), 1u);
    EXPECT_EQ(CurrencyRateManager::manager().currencyRates.size(), 1u);
}

TEST_F(AssetsManagerTest, SetDefaultAssetReloadsOnSuccessAndDoesNothingElseOnRefusal)
{
    signIn(email);
    ASSERT_TRUE(sandbox().setAssets(email, R"([{"assetId":1,"defaultAsset":true},{"assetId":2,"defaultAsset":false}])"));
    ASSERT_TRUE(refreshed(AssetsManager::getAssets));
    // Refers to the manager's own list, so the checks below see a reload without reading it again.
    const auto& assets = AssetsManager::manager().assets;

    int completions = 0;
    // The argument is a position in the cached list, not an id: position 1 holds asset 2, hence
    // the "2" in the request.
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
    // The cached list still has two entries, so position 1 is accepted locally and the refusal has
    // to come from the server.
    AssetsManager::setDefaultAsset(1, [&] { ++completions; });
    // Two answers, because the successful call above already counts as one.
    ASSERT_TRUE(waitForAnswers("/asset/setDefaultAsset", 2));
    RunLoop::main().runUntilIdle();
    EXPECT_FALSE(showsLoading(window));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(assets.size(), 2u);
    EXPECT_EQ(requestsTo("/asset/list").size(), reloads);
}

TEST_F(AssetsManagerTest, SetDefaultAssetOutsideTheAssetsDoesNothingButLogAnError)
{
    signIn(email);
    ASSERT_TRUE(sandbox().setAssets(email, R"([{"assetId":1},{"assetId":2}])"));
    ASSERT_TRUE(refreshed(AssetsManager::getAssets));

    // With two assets the valid positions are 0 and 1: 2 is the first one past the end and -1 lies
    // below the start.
    for (std::int64_t index : {2, -1, 1000}) {
        SCOPED_TRACE(index);
        // Error lines pile up over the rounds, so each round compares with its own starting count.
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

} // namespace

// The rates cache: answers from the cache, and the indicator of a reload.
#include "app/wallet/CurrencyRateManager.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "tests/app/support/StoreTest.hpp"

#include <gtest/gtest.h>

namespace {

// Checks when a rate lookup is served from the cache and when it triggers a reload. The sandbox
// supplies the rates, signing in loads them, and each lookup reports through a callback that the
// test stores. Whether rates are set before or after the sign-in decides which of the two paths
// runs.
class CurrencyRateManagerTest : public StoreTest {};

TEST_F(CurrencyRateManagerTest, CurrencyAnswersFromAFilledCacheWithoutReloading)
{
    ASSERT_TRUE(sandbox().setCurrencyRates(R"([{"currencyFrom":"USD","currencyTo":"USDT","value":"1.00012345"}])"));
    signIn(email); // loads the rates
    // Baseline taken after the sign-in, whose own load must not count against the lookups.
    const std::size_t loads = requestsTo("/currency/allRates").size();

    struct Case {
        const char *from, *to;
        std::optional<std::string> value;
    };
    for (const Case& c : {Case{"USD", "USDT", "1.00012345"}, Case{"USD", "EUR", std::nullopt},
                          Case{"usd", "usdt", std::nullopt}, Case{"USDT", "USD", std::nullopt}}) {
        SCOPED_TRACE(std::string(c.from) + "/" + c.to);
        // The outer optional tells whether the callback ran, the inner one whether a rate was
        // found.
        std::optional<std::optional<CurrencyRateModel>> answer;
        CurrencyRateManager::currency(c.from, c.to, [&](const std::optional<CurrencyRateModel>& r) { answer = r; });
        ASSERT_TRUE(answer.has_value()) << "answered at once";
        EXPECT_EQ(answer->has_value() ? std::optional<std::string>((*answer)->value) : std::nullopt, c.value);
    }
    // A reload queued by a lookup would start only once the loop runs, so the loop is drained
    // before counting.
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(requestsTo("/currency/allRates").size(), loads);
    EXPECT_TRUE(ToastCenter::shared().activities().empty());
}

TEST_F(CurrencyRateManagerTest, CurrencyOnAnEmptyCacheHidesTheIndicatorOnTheViewItWasShownOn)
{
    signIn(email); // no rates yet
    ASSERT_TRUE(sandbox().setCurrencyRates(R"([{"currencyFrom":"USD","currencyTo":"USDT","value":"1"}])"));
    std::optional<std::optional<CurrencyRateModel>> answer;
    CurrencyRateManager::currency("USD", "USDT", [&](const std::optional<CurrencyRateModel>& r) { answer = r; });
    EXPECT_TRUE(showsLoading(screen->view()));
    EXPECT_FALSE(showsLoading(window));

    // Pushing while the load is in flight changes the top screen, so hiding the indicator must not
    // depend on which screen is on top.
    auto pushed = make<UIViewController>();
    navigation->pushViewController(pushed, false);
    ASSERT_TRUE(waitFor([&] { return answer.has_value(); }));
    ASSERT_TRUE(answer->has_value());
    EXPECT_EQ((*answer)->value, "1");
    EXPECT_FALSE(showsLoading(screen->view()));
    for (const auto& record : ToastCenter::shared().activities()) {
        EXPECT_EQ(record.view.lock(), screen->view());
    }
}

} // namespace

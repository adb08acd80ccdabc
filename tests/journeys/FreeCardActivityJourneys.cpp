// The free-card activity as the demo account takes it: the page of category 3 pushed on the card
// tab (no screen of the app opens it), its offer and steps, the poster saved with a code that
// reads back as the invitation link, then joining into the USDT deposit page; the participation
// is read back from the peer.
#include "app/card/free/FreeGetViewController.hpp"
#include "app/card/view/CardView.hpp"
#include "app/launcher/LocalServer.hpp"
#include "app/wallet/CryptoDepositViewController.hpp"
#include "devserver/service/Sandbox.hpp"
#include "platform/foundation/Date.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "tests/journeys/AccountJourney.hpp"
#include "tests/journeys/SavedPhotoCodes.hpp"
#include "tests/support/ui/ViewQueries.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace {

class FreeCardActivityJourney : public AccountJourney {
protected:
    // Pushes the activity page of category 3 on the card tab, as a step.
    StepResult openTheActivity()
    {
        return journey->act("push the activity page of category 3 on the card tab", [] {
            auto page = make<FreeGetViewController>();
            page->categoryId = 3;
            cardTab()->pushViewController(page, true);
            return StepResult::done();
        });
    }
    static std::int64_t nowInMilliseconds() { return static_cast<std::int64_t>(Date::now().timeIntervalSince1970 * 1000); }
};

TEST_F(FreeCardActivityJourney, TheDemoAccountSharesTheFreeCardPosterThenJoins)
{
    const std::string demo = localServerDemoEmail();
    const auto invitation = nlohmann::json::parse(server->sandbox().inviterData(demo));

    // 1: signed in as the demo account.
    ASSERT_NO_FATAL_FAILURE(signInAsTheDemoAccount());

    // 2: the offer of category 3: the card face, the steps and the button to join.
    ASSERT_TRUE(openTheActivity());
    EXPECT_NE(find<CardView>(cardTab()->topViewController()->view()), nullptr);
    for (const char* text : {"Process steps", "Verification complete",
                             "Recharging $50.00 within 24 hours, we will open the card for you for free.",
                             "Get it for free now", "Share this"}) {
        EXPECT_TRUE(journey->shows(text)) << text << "; " << journey->describe();
    }

    // 3: the poster with the demo's code, saved: its QR code reads back as the invitation link.
    ASSERT_TRUE(journey->tap("Share this"));
    EXPECT_TRUE(journey->shows(invitation["inviteCode"].get<std::string>())) << journey->describe();
    ASSERT_TRUE(journey->tap("Save to album"));
    EXPECT_TRUE(journey->saw("Successful")) << journey->describe();
    EXPECT_EQ(savedPhotoCodes(), std::vector<std::vector<std::string>>{{invitation["inviteAddress"].get<std::string>()}}) << "one picture, one code";

    // 4: back on the offer, joining: the USDT deposit page takes the activity page's place.
    ASSERT_TRUE(journey->back());
    const std::int64_t before = nowInMilliseconds();
    ASSERT_TRUE(journey->tap("Get it for free now"));
    const std::int64_t after = nowInMilliseconds();
    auto deposit = std::dynamic_pointer_cast<CryptoDepositViewController>(cardTab()->topViewController());
    ASSERT_TRUE(deposit) << journey->describe();
    EXPECT_TRUE(journey->shows("USDT-Deposit")) << journey->describe();
    for (const auto& screen : cardTab()->viewControllers()) {
        EXPECT_FALSE(std::dynamic_pointer_cast<FreeGetViewController>(screen)) << "the activity page left the stack";
    }

    // 5: the peer holds one running participation of category 3, started at the join.
    int running = 0;
    for (const auto& participation : nlohmann::json::parse(server->sandbox().freeCardParticipations(demo))) {
        if (participation["categoryId"] != 3) {
            continue;
        }
        ++running;
        EXPECT_EQ(participation["status"], "ONGOING");
        const std::int64_t started = std::stoll(participation["createTime"].get<std::string>());
        EXPECT_GE(started, before);
        EXPECT_LE(started, after);
    }
    EXPECT_EQ(running, 1);
}

} // namespace

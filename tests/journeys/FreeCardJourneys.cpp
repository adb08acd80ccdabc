// The free-card records as the demo account sees them: the activity page pushed on the card
// tab (no screen of the app opens it), its "Record" button, the three participations the peer
// holds with the running one counting down, and "To finish" on the way to the USDT deposit.
#include "app/card/free/FreeGetRecordViewController.hpp"
#include "app/card/free/FreeGetViewController.hpp"
#include "app/card/model/CardFreeActivityOngoingModel.hpp"
#include "app/shell/BaseTabBarController.hpp"
#include "app/launcher/LocalServer.hpp"
#include "app/wallet/CryptoDepositViewController.hpp"
#include "devserver/service/Sandbox.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "tests/journeys/AccountJourney.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class FreeCardJourney : public AccountJourney {
protected:
    // "<id> <status>" of each participation, in the order given.
    static std::vector<std::string> rows(const std::vector<CardFreeActivityOngoingModel>& participations)
    {
        std::vector<std::string> all;
        for (const auto& participation : participations) {
            all.push_back(std::to_string(participation.id) + " " + participation.status);
        }
        return all;
    }
};

TEST_F(FreeCardJourney, TheDemoAccountsFreeCardRecordsAndTheWayToFinishTheRunningOne)
{
    // 1: signed in as the demo account.
    ASSERT_NO_FATAL_FAILURE(signInAsTheDemoAccount());

    // 2: the activity page of category 3 on the card tab's stack, with its "Record" button.
    ASSERT_TRUE(journey->act("push the activity page of category 3 on the card tab", [] {
        auto page = make<FreeGetViewController>();
        page->categoryId = 3;
        cardTab()->pushViewController(page, true);
        return StepResult::done();
    }));
    EXPECT_TRUE(journey->shows("Record")) << journey->describe();

    // 3: the records: a success, the running one counting down with "To finish", an expired one.
    ASSERT_TRUE(journey->tap("Record"));
    for (const char* text : {"Success", "Ongoing", "To finish", "Expired", "12.5/30", "8/20"}) {
        EXPECT_TRUE(journey->shows(text)) << text << "; " << journey->describe();
    }
    EXPECT_NE(journey->describe().find("Time Left 2"), std::string::npos) << "almost a day left; " << journey->describe();
    const auto records = std::dynamic_pointer_cast<FreeGetRecordViewController>(cardTab()->topViewController());
    ASSERT_TRUE(records);
    std::vector<CardFreeActivityOngoingModel> shown;
    for (std::size_t i = 0; i < records->datas().size(); ++i) {
        shown.push_back(*records->data<CardFreeActivityOngoingModel>(i));
    }

    // 4: "To finish" opens the USDT deposit page.
    ASSERT_TRUE(journey->tap("To finish"));
    EXPECT_TRUE(std::dynamic_pointer_cast<CryptoDepositViewController>(cardTab()->topViewController()))
        << journey->describe();
    EXPECT_TRUE(journey->shows("USDT-Deposit")) << "the first crypto asset of the wallet; " << journey->describe();

    // 5: the rows shown are the demo account's participations as the peer holds them, in its order.
    const auto held = listFromJSON<CardFreeActivityOngoingModel>(
        Json::parse(server->sandbox().freeCardParticipations(localServerDemoEmail())).value_or(Json()));
    EXPECT_EQ(rows(shown), rows(held));
    EXPECT_EQ(rows(held).size(), 3u);
}
} // namespace

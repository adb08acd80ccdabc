// The demo account's address book, as a person uses it from the profile tab: a new address added
// on the form as the default, kept by the peer.
#include "app/account/UserManager.hpp"
#include "app/shell/LocalServer.hpp"
#include "devserver/RegionList.hpp"
#include "devserver/Sandbox.hpp"
#include "platform/ui/controls/UISwitch.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/journeys/AccountJourney.hpp"
#include "tests/support/ui/ViewQueries.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

class AddressJourney : public AccountJourney {
protected:
    nlohmann::json book() { return nlohmann::json::parse(server->sandbox().addresses(localServerDemoEmail())); }
    // The region the form offers first: the user's own, else the first of the list.
    nlohmann::json defaultRegion()
    {
        const auto regions = nlohmann::json::parse(devserver::regionListJson());
        const auto& user = UserManager::manager().user();
        for (const auto& region : regions) {
            if (user && region["code"] == user->regionCode) {
                return region;
            }
        }
        return regions[0];
    }
    // Types into the form's row of that title, scrolled into sight first.
    void fill(const std::string& title, const std::string& text)
    {
        if (journey->shows("Done")) {
            ASSERT_TRUE(journey->tap("Done")); // the keyboard out of the way
        }
        ASSERT_TRUE(journey->scrollTo(title)) << journey->describe();
        ASSERT_TRUE(journey->type(text, title)) << journey->describe();
    }
};

TEST_F(AddressJourney, AddADefaultAddressFromTheProfileTab)
{
    ASSERT_TRUE(journey->tap("Get Started"));
    ASSERT_NO_FATAL_FAILURE(signIn(localServerDemoEmail(), localServerDemoPassword()));
    ASSERT_EQ(book().size(), 1u) << "the demo account's saved address";

    ASSERT_TRUE(journey->tap("Me"));
    ASSERT_TRUE(journey->tap("Address"));
    const auto region = defaultRegion();
    const std::string code = "+" + region["phoneCode"].get<std::string>();
    EXPECT_TRUE(journey->shows("Add a new address")) << journey->describe();
    EXPECT_TRUE(journey->shows(region["desc"].get<std::string>())) << journey->describe();
    ASSERT_TRUE(journey->scrollTo("Phone Number"));
    EXPECT_TRUE(journey->shows(code + " ⌵")) << journey->describe();

    for (const auto& [title, text] : std::vector<std::pair<std::string, std::string>>{
             {"First Name", "Ann"},
             {"Last Name", "Lee"},
             {"State/Province/Region", "England"},
             {"City", "London"},
             {"Street address", "1 Upper Street"},
             {"Detailed address", "Flat 3"},
             {"Post code", "N1 9GU"},
             {"Phone Number", "7700900123"},
             {"Email", "ann@example.com"}}) {
        ASSERT_NO_FATAL_FAILURE(fill(title, text));
    }
    ASSERT_TRUE(journey->scrollTo("Make this my default address"));
    ASSERT_TRUE(journey->act("switch the default on", [] {
        auto toggle = find<UISwitch>(UIApplication::shared().keyWindow());
        if (!toggle) {
            return StepResult::failed("no switch in sight");
        }
        synthetic_touches::tap(toggle);
        return toggle->isOn() ? StepResult::done() : StepResult::failed("the switch stayed off");
    }));
    if (journey->shows("Done")) {
        ASSERT_TRUE(journey->tap("Done"));
    }
    ASSERT_TRUE(journey->tap("Submit")) << journey->describe();
    EXPECT_TRUE(journey->saw("This address has been added")) << journey->describe();
    EXPECT_FALSE(journey->shows("Add a new address")) << "the form is gone: " << journey->describe();

    const auto saved = book();
    ASSERT_EQ(saved.size(), 2u) << saved;
    EXPECT_EQ(saved[0]["default"], false);
    EXPECT_EQ(saved[1]["default"], true);
    EXPECT_EQ(saved[1]["mobile"], code + "-7700900123");
    EXPECT_EQ(saved[1]["country"], region["code"]);
}

} // namespace

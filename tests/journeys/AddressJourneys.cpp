// The demo account's address book, as a person uses it from the profile tab: a new address added
// on the form as the default, kept by the peer; and the list managed: an address added and
// edited, the default moved after a confirmation.
#include "app/address/view/AddressListCell.hpp"
#include "app/launcher/LocalServer.hpp"
#include "devserver/service/Sandbox.hpp"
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
    std::size_t requestsTo(const std::string& path) const
    {
        std::size_t count = 0;
        for (const auto& request : server->received()) {
            count += request.path == path;
        }
        return count;
    }
    std::vector<std::string> sentIds(const std::string& path) const
    {
        std::vector<std::string> ids;
        for (const auto& request : server->received()) {
            if (request.path == path) {
                ids.push_back(request.field("addressId").value_or(""));
            }
        }
        return ids;
    }
    // The address lines of the rows that show the "Default" badge.
    static std::vector<std::string> badgedNames();
};

std::vector<std::string> AddressJourney::badgedNames()
{
    std::vector<std::string> names;
    for (const auto& cell : findAll<AddressListCell>(UIApplication::shared().keyWindow())) {
        if (findLabel(cell, "Default")) {
            names.push_back(cell->model() ? cell->model()->detailedAddress : "");
        }
    }
    return names;
}

TEST_F(AddressJourney, AddADefaultAddressFromTheProfileTab)
{
    ASSERT_TRUE(journey->tap("Get Started"));
    ASSERT_NO_FATAL_FAILURE(signIn(localServerDemoEmail(), localServerDemoPassword()));
    ASSERT_EQ(book().size(), 2u) << "the demo account's saved addresses";

    ASSERT_TRUE(journey->tap("Me"));
    ASSERT_TRUE(journey->tapImage("icon_profile_setting"));
    ASSERT_TRUE(journey->tap("Address"));
    ASSERT_TRUE(journey->tap("Add a new address"));
    // The demo account's region is "GB".
    EXPECT_TRUE(journey->shows("Add a new address")) << journey->describe();
    EXPECT_TRUE(journey->shows("United Kingdom")) << journey->describe();
    ASSERT_TRUE(journey->scrollTo("+44 ⌵")) << "the phone row's region code, clear of the Required line";

    ASSERT_NO_FATAL_FAILURE(fillAddressForm("Ann"));
    ASSERT_NO_FATAL_FAILURE(doneTyping()); // the keyboard away, as a person puts it before scrolling on
    ASSERT_TRUE(journey->scrollTo("Make this my default address"));
    ASSERT_TRUE(journey->act("switch the default on", [] {
        auto toggle = find<UISwitch>(UIApplication::shared().keyWindow());
        if (!toggle) {
            return StepResult::failed("no switch in sight");
        }
        synthetic_touches::tap(toggle);
        return toggle->isOn() ? StepResult::done() : StepResult::failed("the switch stayed off");
    }));
    ASSERT_NO_FATAL_FAILURE(doneTyping());
    ASSERT_TRUE(journey->tap("Submit")) << journey->describe();
    EXPECT_TRUE(journey->saw("This address has been added")) << journey->describe();
    EXPECT_TRUE(journey->shows("Delivery Address")) << "back on the list: " << journey->describe();
    EXPECT_FALSE(journey->shows("Submit")) << journey->describe();

    const auto saved = book();
    ASSERT_EQ(saved.size(), 3u) << saved;
    EXPECT_EQ(saved[0]["default"], false);
    EXPECT_EQ(saved[1]["default"], false);
    EXPECT_EQ(saved[2]["default"], true);
    EXPECT_EQ(saved[2]["mobile"], "+44-7700900123");
    EXPECT_EQ(saved[2]["country"], "GB");
}

TEST_F(AddressJourney, ManageTheAddressBookAndMoveTheDefault)
{
    ASSERT_TRUE(journey->tap("Get Started"));
    ASSERT_NO_FATAL_FAILURE(signIn(localServerDemoEmail(), localServerDemoPassword()));

    // 1. The list of the demo account's two addresses, the badge on the first.
    ASSERT_TRUE(journey->tap("Me"));
    ASSERT_TRUE(journey->tapImage("icon_profile_setting"));
    ASSERT_TRUE(journey->tap("Address"));
    EXPECT_EQ(requestsTo("/user/address/all/list"), 1u);
    EXPECT_TRUE(journey->shows("Delivery Address")) << journey->describe();
    EXPECT_EQ(findAll<AddressListCell>(UIApplication::shared().keyWindow()).size(), 2u) << journey->describe();
    EXPECT_EQ(badgedNames(), std::vector<std::string>{"Flat 2, 221B Baker Street"});
    EXPECT_TRUE(journey->shows("Manage"));

    // 2. A new address: the list comes back, loads again and shows three rows.
    ASSERT_TRUE(journey->tap("Add a new address"));
    ASSERT_NO_FATAL_FAILURE(fillAddressForm("Ann"));
    ASSERT_NO_FATAL_FAILURE(doneTyping());
    ASSERT_TRUE(journey->tap("Submit")) << journey->describe();
    EXPECT_TRUE(journey->saw("This address has been added"));
    EXPECT_EQ(requestsTo("/user/address/all/list"), 2u);
    EXPECT_EQ(findAll<AddressListCell>(UIApplication::shared().keyWindow()).size(), 3u) << journey->describe();

    // 3. A row's name opens its edit form; confirmed, the list loads again.
    ASSERT_TRUE(journey->tap("Ann Lee"));
    EXPECT_TRUE(journey->shows("Edit your address")) << journey->describe();
    EXPECT_TRUE(journey->shows("Ann")) << journey->describe();
    ASSERT_TRUE(journey->tap("Confirm")) << journey->describe();
    EXPECT_TRUE(journey->saw("This address has been updated"));
    EXPECT_EQ(requestsTo("/user/address/update"), 1u);
    EXPECT_EQ(requestsTo("/user/address/all/list"), 3u);

    // 4. "Manage", then the default moved to the Manchester address after the confirmation.
    ASSERT_TRUE(journey->tap("Manage"));
    EXPECT_TRUE(journey->shows("Finish"));
    ASSERT_TRUE(journey->tap("Make this my default address"));
    EXPECT_TRUE(journey->shows("Are you sure you want to set the address as the default address?"))
        << journey->describe();
    ASSERT_TRUE(journey->tap("Confirm"));
    const auto book = this->book();
    EXPECT_EQ(sentIds("/user/address/set/default"),
              std::vector<std::string>{std::to_string(book[1]["id"].get<std::int64_t>())});
    EXPECT_EQ(requestsTo("/user/address/all/list"), 4u) << "reloaded";
    EXPECT_EQ(badgedNames(), std::vector<std::string>{"Unit 4, 1 Deansgate"}) << journey->describe();

    // 5. "Default address" on the default row: no popup, nothing sent.
    ASSERT_TRUE(journey->tap("Default address"));
    EXPECT_FALSE(journey->shows("Are you sure you want to set the address as the default address?"));
    EXPECT_EQ(requestsTo("/user/address/set/default"), 1u);

    // 6. The peer's book: three addresses, the default where step 4 put it.
    ASSERT_EQ(book.size(), 3u) << book;
    EXPECT_EQ(book[0]["default"], false);
    EXPECT_EQ(book[1]["default"], true);
    EXPECT_EQ(book[2]["default"], false);
}

} // namespace

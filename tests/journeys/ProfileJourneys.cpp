// The profile tab as the demo account uses it: the header and rows, copying the id, a new
// default currency, a new nickname and the customer-service list; both changes are kept by the
// peer and are there in a later run.
#include "app/account/UserManager.hpp"
#include "devserver/service/Sandbox.hpp"
#include "platform/device/UIPasteboard.hpp"
#include "tests/journeys/AccountJourney.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

class ProfileJourney : public AccountJourney {
protected:
    std::string storedDefault() const
    {
        for (const auto& asset : nlohmann::json::parse(server->sandbox().assets("demo@example.com"))) {
            if (asset.value("defaultAsset", false)) {
                return asset["currency"];
            }
        }
        return "";
    }
};

TEST_F(ProfileJourney, TheDemoAccountChangesItsCurrencyAndNicknameFromTheProfileTab)
{
    ASSERT_NO_FATAL_FAILURE(signInAsTheDemoAccount());
    ASSERT_TRUE(journey->tap("Me"));
    const std::string id = std::to_string(UserManager::manager().user()->id);
    for (const std::string& text : std::vector<std::string>{"Demo", "ID " + id, "+44-7700900123", "demo@example.com", "Unsubmitted", "USD"}) {
        EXPECT_TRUE(journey->shows(text)) << text << "; " << journey->describe();
    }

    ASSERT_TRUE(journey->tap("ID " + id));
    EXPECT_TRUE(journey->saw("Copied to clipboard!")) << journey->describe();
    EXPECT_EQ(UIPasteboard::general().string(), id);

    ASSERT_TRUE(journey->tap("Currency"));
    ASSERT_TRUE(journey->tap("USDT"));
    EXPECT_TRUE(journey->shows("USDT")) << journey->describe();
    EXPECT_FALSE(journey->shows("USD")) << "the row reads the new default; " << journey->describe();

    ASSERT_TRUE(journey->tap("Demo"));
    ASSERT_TRUE(journey->clear("Nickname"));
    ASSERT_TRUE(journey->type("Dana", "Nickname"));
    ASSERT_TRUE(journey->tap("Done")); // the keyboard's bar covers the button until the keyboard goes
    ASSERT_TRUE(journey->tap("Confirm")) << journey->describe();
    EXPECT_TRUE(journey->shows("Dana")) << "back on the tab with the new nickname; " << journey->describe();

    ASSERT_TRUE(journey->scrollTo("Customer Service")) << journey->describe();
    ASSERT_TRUE(journey->tap("Customer Service"));
    EXPECT_TRUE(journey->shows("Email us")) << journey->describe();
    ASSERT_TRUE(journey->tap("Email us"));
    EXPECT_TRUE(journey->saw("Email service is not activited")) << journey->describe();
    ASSERT_TRUE(journey->back());

    EXPECT_EQ(nlohmann::json::parse(server->sandbox().userInfo("demo@example.com"))["nickname"], "Dana");
    EXPECT_EQ(storedDefault(), "USDT");

    relaunch();
    ASSERT_TRUE(journey->tap("Me"));
    EXPECT_TRUE(journey->shows("Dana")) << journey->describe();
    EXPECT_TRUE(journey->shows("USDT")) << journey->describe();
}

} // namespace

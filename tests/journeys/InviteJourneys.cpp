// Invitations as people take them: a new account signs up with the demo account's invitation
// code; the demo account then finds it in its figures and its invitee list, saves its poster
// (whose code reads back as its invitation link) and filters the list to its card holders. What
// the screens showed is read back from the peer.
#include "app/extensions/StringOperation.hpp"
#include "app/launcher/LocalServer.hpp"
#include "app/resources/R.hpp"
#include "app/shell/router/Router.hpp"
#include "devserver/service/Sandbox.hpp"
#include "platform/device/UIActivityViewController.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "tests/journeys/AccountJourney.hpp"
#include "tests/journeys/SavedPhotoCodes.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

const std::string kInvitedFriend = "friend.of.demo@example.com";

class InviteJourney : public AccountJourney {
protected:
    nlohmann::json statistics() const { return nlohmann::json::parse(server->sandbox().inviterData(localServerDemoEmail())); }
    std::vector<std::string> invitees(bool cardholdersOnly) const
    {
        std::vector<std::string> names;
        for (const auto& record : nlohmann::json::parse(server->sandbox().invitees(localServerDemoEmail(), cardholdersOnly))) {
            names.push_back(record["name"]);
        }
        return names;
    }
    // Whether the texts show on screen, each below the one before.
    bool showsInOrder(const std::vector<std::string>& texts) const
    {
        CGFloat above = -1;
        for (const auto& text : texts) {
            const auto frame = journey->frameOf(text);
            if (!frame || frame->minY() <= above) {
                return false;
            }
            above = frame->minY();
        }
        return true;
    }
};

TEST_F(InviteJourney, ANewAccountSignsUpWithTheDemoCodeAndTheDemoAccountSeesIt)
{
    const std::string code = server->sandbox().inviteCode(localServerDemoEmail());
    const std::int64_t before = statistics()["inviteCount"];

    // 1. A new account signs up with the demo account's code.
    ASSERT_NO_FATAL_FAILURE(signUpWithInvitation(kInvitedFriend, "Friend#2024", code));

    // 2. Out through the app's sign-in link, and in as the demo account.
    Router::router(routerLink(RouterType::login));
    ASSERT_TRUE(journey->waitUntilIdle());
    ASSERT_NO_FATAL_FAILURE(signIn(localServerDemoEmail(), localServerDemoPassword()));

    // 3. The figures: one invitation more than before the sign-up.
    ASSERT_TRUE(journey->tap("Invite"));
    const auto figures = statistics();
    EXPECT_EQ(figures["inviteCount"], before + 1);
    const std::string address = figures["inviteAddress"];
    for (const std::string& text : {currency(figures["totalProfit"].get<std::string>()),
                                    figures["inviteSuccess"].dump() + "/" + figures["inviteCount"].dump(), code, address}) {
        // The link's box is the last of the list, above the button's own band: scrolled to.
        EXPECT_TRUE(journey->scrollTo(text)) << text << "; " << journey->describe();
    }

    // 4. The poster, saved: its code reads back as the invitation link.
    ASSERT_TRUE(journey->tap("Invite Friends"));
    ASSERT_TRUE(journey->tap("Save to album"));
    EXPECT_TRUE(journey->saw("Successful")) << journey->describe();
    EXPECT_EQ(savedPhotoCodes(), std::vector<std::vector<std::string>>{{address}}) << "one picture, one code";

    // 5. The invitee list: the new account first, registered.
    ASSERT_TRUE(journey->back());
    ASSERT_TRUE(journey->tap("Your invite history"));
    const auto all = invitees(false);
    ASSERT_EQ(all.size(), static_cast<std::size_t>(figures["inviteCount"].get<std::int64_t>()));
    EXPECT_EQ(all.front(), "friend.of.demo");
    EXPECT_TRUE(showsInOrder(all)) << journey->describe();
    EXPECT_TRUE(journey->shows("Registered")) << journey->describe();

    // 6. Only the card holders, with their reward.
    ASSERT_TRUE(journey->tap("Card holder"));
    const auto holders = invitees(true);
    ASSERT_EQ(holders.size(), static_cast<std::size_t>(figures["inviteSuccess"].get<std::int64_t>()));
    EXPECT_TRUE(showsInOrder(holders)) << journey->describe();
    EXPECT_TRUE(journey->shows("+$10.00")) << journey->describe();
    EXPECT_FALSE(journey->shows("friend.of.demo")) << journey->describe();

    // 7. The peer keeps it: the same figures and lists after the screens.
    EXPECT_EQ(statistics(), figures);
    EXPECT_EQ(invitees(false), all);
    EXPECT_EQ(invitees(true), holders);
}

// The tab asks for its figures each time it appears, at most once every few seconds: within a
// journey as in the window, since each step is a person's second, and after a wait.
TEST_F(InviteJourney, TheTabReloadsItsFiguresWhenShownAgainAfterAFewSeconds)
{
    ASSERT_NO_FATAL_FAILURE(signInAsTheDemoAccount());
    const auto asked = [this] { return requestsTo("/activity/invite/inviterData").size(); };
    ASSERT_TRUE(journey->tap("Invite"));
    const auto first = asked();
    ASSERT_GE(first, 1u);
    ASSERT_TRUE(journey->tap("Card"));
    ASSERT_TRUE(journey->tap("Invite"));
    EXPECT_EQ(asked(), first) << "shown again at once: what it has still holds";
    for (const char* tab : {"Wallet", "Me", "Card", "Invite"}) {
        ASSERT_TRUE(journey->tap(tab));
    }
    EXPECT_EQ(asked(), first + 1) << "shown again a few steps later";
    ASSERT_TRUE(journey->tap("Card"));
    ASSERT_TRUE(journey->waitFor(10));
    ASSERT_TRUE(journey->tap("Invite"));
    EXPECT_EQ(asked(), first + 2) << "shown again after a wait";
}

// The poster shared: the system's sheet over the poster page, in the device's language, with
// what is shared, its actions and Cancel. Cancel and back each close it as cancelled and leave
// the page working; Save Image puts the poster in the photo library.
TEST_F(InviteJourney, TheSharedPosterShowsTheShareSheetWhichCancelAndBackClose)
{
    ASSERT_NO_FATAL_FAILURE(signInAsTheDemoAccount());
    for (const bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "Chinese" : "English");
        if (chinese) {
            ASSERT_NO_FATAL_FAILURE(switchToChinese());
            relaunch();
            auto device = DeviceProfile::current();
            device.preferredLanguages = {"zh-Hans"};
            DeviceProfile::set(device);
        }
        const std::string copy = chinese ? "拷贝" : "Copy";
        const std::string saveImage = chinese ? "存储图像" : "Save Image";
        const std::string cancel = chinese ? "取消" : "Cancel";
        ASSERT_TRUE(journey->tap(RS::invite())) << journey->describe();
        ASSERT_TRUE(journey->tap(RS::invite_Friends())) << journey->describe();

        ASSERT_TRUE(journey->tap(RS::share_Poster()));
        for (const auto& text : {copy, saveImage, cancel}) {
            EXPECT_TRUE(journey->shows(text)) << text << "; " << journey->describe();
        }
        ASSERT_TRUE(journey->snapshot("share-sheet"));
        ASSERT_TRUE(journey->tap(cancel));
        EXPECT_FALSE(journey->shows(copy)) << journey->describe();
        EXPECT_EQ(UIActivityViewController::callLog().back(), "cancel");
        ASSERT_TRUE(journey->snapshot("after-cancel"));

        ASSERT_TRUE(journey->tap(RS::share_Poster()));
        ASSERT_TRUE(journey->back()) << "the desktop's Escape";
        EXPECT_FALSE(journey->shows(copy)) << journey->describe();
        const auto saved = savedPhotoCodes().size();
        ASSERT_TRUE(journey->tap(RS::save_To_Album())) << "the page answers again";
        EXPECT_TRUE(journey->saw(RS::msg_Successful())) << journey->describe();
        EXPECT_EQ(savedPhotoCodes().size(), saved + 1);

        ASSERT_TRUE(journey->tap(RS::share_Poster()));
        ASSERT_TRUE(journey->tap(saveImage));
        EXPECT_FALSE(journey->shows(copy)) << journey->describe();
        EXPECT_EQ(savedPhotoCodes().size(), saved + 2) << "the poster, through the sheet";
        ASSERT_TRUE(journey->back()) << "off the poster page";
    }
}

} // namespace

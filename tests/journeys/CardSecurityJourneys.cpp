// A sensitive card action behind the e-mail code, as a person meets it in the app: the demo
// account's first card locked through its link, the device unable to run the biometric check
// (and saying so), with a wrong code on the way; and the same lock from the card detail page's
// operation row.
#include "app/launcher/LocalServer.hpp"
#include "app/shell/router/Router.hpp"
#include "devserver/service/Sandbox.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "tests/journeys/AccountJourney.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

namespace {

class CardSecurityJourney : public AccountJourney {
protected:
    std::size_t requestsTo(const std::string& path) const
    {
        std::size_t count = 0;
        for (const auto& request : server->received()) {
            count += request.path == path;
        }
        return count;
    }
    std::string cardStatus(std::int64_t cardId)
    {
        const auto cards = nlohmann::json::parse(server->sandbox().cards(localServerDemoEmail()), nullptr, false);
        for (const auto& card : cards.is_array() ? cards : nlohmann::json::array()) {
            if (card.value("cardId", std::int64_t{0}) == cardId) {
                return card.value("status", std::string());
            }
        }
        return "none";
    }
    // One step that opens the link, as a tap on a link would.
    void openLink(const std::string& what, const std::string& link)
    {
        ASSERT_TRUE(journey->act("open the " + what + " link of card 1", [link] {
            Router::router(link);
            return StepResult::done();
        }));
    }
};

TEST_F(CardSecurityJourney, ALockBehindTheEmailCode)
{
    const std::string email = localServerDemoEmail();
    ASSERT_NO_FATAL_FAILURE(signInAsTheDemoAccount());
    ASSERT_EQ(cardStatus(1), "ACTIVE");

    // The device cannot run the biometric check: the code sheet asks for the e-mail code.
    ASSERT_NO_FATAL_FAILURE(openLink("lock", "zimbrook://vip.route/zimbrook/card/update/lock?cardId=1"));
    EXPECT_TRUE(journey->saw("设备不支持Face ID")) << "the check that cannot run says so; " << journey->describe();
    EXPECT_TRUE(journey->shows("Enter Verification Code")) << journey->describe();
    // The countdown runs from 59s; the step's toast (and, under load, its requests) take virtual
    // time before the step ends idle, so it may have counted a few seconds already.
    const auto texts = journey->visibleTexts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& text) {
        return text.size() == 3 && text[0] == '5' && std::isdigit(static_cast<unsigned char>(text[1])) && text[2] == 's';
    })) << journey->describe();
    const std::string code = this->code(email);
    ASSERT_EQ(code.size(), 6u) << "the peer issued a code for " << email;

    // A wrong code: the peer refuses it, the sheet says so, stays, and clears the code.
    const std::string wrong = code == "000000" ? "111111" : "000000";
    const auto toastsBefore = ToastCenter::shared().toasts().size();
    ASSERT_NO_FATAL_FAILURE(continueWithCode(wrong));
    const auto toasts = ToastCenter::shared().toasts();
    ASSERT_EQ(toasts.size(), toastsBefore + 1);
    EXPECT_EQ(toasts.back().text, "Verification code error");
    EXPECT_FALSE(journey->shows(wrong)) << journey->describe();
    EXPECT_TRUE(journey->shows("Enter Verification Code"));

    // The right code: the sheet goes, and the lock is confirmed.
    ASSERT_NO_FATAL_FAILURE(continueWithCode(code));
    EXPECT_FALSE(journey->shows("Enter Verification Code")) << journey->describe();
    ASSERT_TRUE(journey->tap("Confirm")) << journey->describe();

    EXPECT_EQ(cardStatus(1), "LOCKED");
    EXPECT_EQ(requestsTo("/user/vcode/verify"), 2u);
    EXPECT_EQ(requestsTo("/card/updateLockStatus"), 1u);
}

// The detail page lists card 1's operations; its lock row starts the same lock.
TEST_F(CardSecurityJourney, TheDetailPagesLockRowLocksTheCard)
{
    const std::string email = localServerDemoEmail();
    ASSERT_NO_FATAL_FAILURE(signInAsTheDemoAccount());
    ASSERT_NO_FATAL_FAILURE(openLink("detail", "zimbrook://vip.route/zimbrook/card/detail?cardId=1"));
    for (const char* title : {"Card Data", "Change PIN", "Lock Card"}) {
        EXPECT_TRUE(journey->shows(title)) << title << "\n" << journey->describe();
    }

    ASSERT_TRUE(journey->tap("Lock Card"));
    EXPECT_TRUE(journey->saw("设备不支持Face ID")) << journey->describe();
    EXPECT_TRUE(journey->shows("Enter Verification Code")) << journey->describe();
    ASSERT_NO_FATAL_FAILURE(continueWithCode(code(email)));
    ASSERT_TRUE(journey->tap("Confirm")) << journey->describe();

    EXPECT_EQ(cardStatus(1), "LOCKED");
    EXPECT_EQ(requestsTo("/card/updateLockStatus"), 1u);
}

} // namespace

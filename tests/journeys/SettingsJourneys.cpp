// Settings as a person uses them: switching the app to Chinese (the interface rebuilt, the next
// request carrying the new locale, the peer's texts in Chinese, a later run starting in
// Chinese), signing out to the welcome
// page for good, and deleting a new account behind its e-mail code.
#include "app/account/UserManager.hpp"
#include "app/resources/Localized.hpp"
#include "app/launcher/LocalServer.hpp"
#include "devserver/service/Sandbox.hpp"
#include "tests/journeys/AccountJourney.hpp"

#include <gtest/gtest.h>

namespace {

class SettingsJourney : public AccountJourney {
protected:
    // Me, then the settings button in its bar.
    void openSettings()
    {
        ASSERT_TRUE(journey->tap("Me"));
        ASSERT_TRUE(journey->tapImage("icon_profile_setting")) << journey->describe();
        ASSERT_TRUE(journey->shows("Log Out")) << journey->describe();
    }
};

TEST_F(SettingsJourney, SwitchTheAppToChineseAndKeepItAtTheNextRun)
{
    ASSERT_NO_FATAL_FAILURE(signInAsTheDemoAccount());
    ASSERT_NO_FATAL_FAILURE(openSettings());
    ASSERT_TRUE(journey->tap("Language"));
    ASSERT_TRUE(journey->tap("简体中文"));
    server->clearReceived();
    ASSERT_TRUE(journey->tap("Save"));
    EXPECT_TRUE(journey->shows("保存")) << "the language screen again, in Chinese; " << journey->describe();
    EXPECT_EQ(Localized::manager().currentLanguage(), "zh-Hans");
    ASSERT_TRUE(journey->back());
    EXPECT_TRUE(journey->shows("未提交")) << "the profile tab in Chinese; " << journey->describe();
    EXPECT_TRUE(journey->shows("钱包")) << journey->describe();

    bool carriesLocale = false;
    for (const auto& request : server->received()) {
        carriesLocale = carriesLocale ||
                        request.header("GeneralParam").value_or("").find(R"("locale":"zh-Hans")") != std::string::npos;
    }
    EXPECT_TRUE(carriesLocale) << "a request after the switch carries the new locale";

    relaunch();
    EXPECT_EQ(Localized::manager().currentLanguage(), "zh-Hans");
    EXPECT_TRUE(journey->shows("钱包")) << journey->describe();
}

// The peer speaks the app's language: after the switch to Chinese a refusal of the peer and the
// card tab's tiles (titled by the peer) read in Chinese.
TEST_F(SettingsJourney, TheChineseAppShowsThePeersRefusalsAndTilesInChinese)
{
    ASSERT_NO_FATAL_FAILURE(signInAsTheDemoAccount());
    ASSERT_NO_FATAL_FAILURE(switchToChinese());
    ASSERT_TRUE(journey->back());

    ASSERT_TRUE(journey->tapImage("icon_profile_setting"));
    ASSERT_TRUE(journey->tap("退出登录"));
    ASSERT_TRUE(journey->tap("确认"));
    ASSERT_TRUE(journey->tap("开始使用")) << journey->describe();
    ASSERT_TRUE(journey->shows(localServerDemoEmail())) << "the address kept; " << journey->describe();
    ASSERT_TRUE(journey->type("not-the-password", "密码"));
    ASSERT_TRUE(journey->tap("Done"));
    ASSERT_TRUE(journey->tap("登录")) << journey->describe();
    EXPECT_TRUE(journey->saw("账户或密码错误")) << journey->describe();
    EXPECT_FALSE(journey->saw("Incorrect account or password"));

    ASSERT_TRUE(journey->clear("密码"));
    ASSERT_TRUE(journey->type(localServerDemoPassword(), "密码"));
    ASSERT_TRUE(journey->tap("Done"));
    ASSERT_TRUE(journey->tap("登录")) << journey->describe();
    ASSERT_TRUE(journey->tap("卡片")) << journey->describe();
    for (const char* tile : {"充值", "提现", "锁定", "CVV"}) {
        EXPECT_TRUE(journey->shows(tile)) << tile << "; " << journey->describe();
    }
    EXPECT_FALSE(journey->shows("Withdraw")) << journey->describe();
    ASSERT_TRUE(journey->snapshot("the card tab in Chinese"));

    // The card's bills with the peer's titles in Chinese, a merchant's name as it is.
    ASSERT_TRUE(journey->scrollTo("从钱包充值")) << journey->describe();
    EXPECT_TRUE(journey->shows("Coffee Corner")) << journey->describe();
    EXPECT_FALSE(journey->saw("Top-up from wallet"));

    // The products' benefits in Chinese.
    ASSERT_TRUE(journey->tapImage("icon_add_round_circle"));
    for (const char* benefit : {"返现", "境外手续费", "机场贵宾厅", "客服"}) {
        EXPECT_TRUE(journey->shows(benefit)) << benefit << "; " << journey->describe();
    }
}

TEST_F(SettingsJourney, LogOutToTheWelcomePageForGood)
{
    ASSERT_NO_FATAL_FAILURE(signInAsTheDemoAccount());
    ASSERT_NO_FATAL_FAILURE(openSettings());
    ASSERT_TRUE(journey->tap("Log Out"));
    ASSERT_TRUE(journey->tap("Confirm"));
    EXPECT_TRUE(journey->shows("Get Started")) << journey->describe();
    EXPECT_FALSE(UserManager::isLogin());

    relaunch();
    EXPECT_FALSE(UserManager::isLogin());
    EXPECT_TRUE(journey->shows("Get Started")) << journey->describe();
}

TEST_F(SettingsJourney, DeleteANewAccountBehindItsEmailCode)
{
    const std::string email = "leaving@example.com";
    const std::string password = "Secret#2024";
    askForCode(email, password);
    ASSERT_TRUE(journey->typeIntoFocus(code(email)));
    ASSERT_TRUE(journey->tap("Verfiy"));
    ASSERT_TRUE(UserManager::isLogin());
    ASSERT_NO_FATAL_FAILURE(openSettings());

    ASSERT_TRUE(journey->tap("Cancel the account"));
    ASSERT_TRUE(journey->shows("Enter Verification Code")) << journey->describe();
    ASSERT_TRUE(journey->type(code(email), "Enter Verification Code"));
    if (journey->shows("Done")) {
        ASSERT_TRUE(journey->tap("Done"));
    }
    ASSERT_TRUE(journey->tap("Continue"));
    EXPECT_TRUE(journey->shows("Get Started")) << journey->describe();
    EXPECT_FALSE(UserManager::isLogin());
    EXPECT_FALSE(server->sandbox().hasAccount(email));

    ASSERT_TRUE(journey->tap("Get Started"));
    ASSERT_NO_FATAL_FAILURE(signIn(email, password));
    EXPECT_TRUE(journey->saw("Account does not exist")) << journey->describe();
}

} // namespace

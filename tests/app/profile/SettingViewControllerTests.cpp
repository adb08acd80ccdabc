// The settings screen in a signed-in window against the server peer: its rows and what they
// open, the logout behind its confirmation, and the account deletion behind the e-mail code, both
// ending on the welcome page with the old screens released.
#include "app/account/UserManager.hpp"
#include "app/address/AddressListViewController.hpp"
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/network/BaseUrl.hpp"
#include "app/popup/AlertActionPopupView.hpp"
#include "app/profile/developer/TestViewController.hpp"
#include "app/profile/language/LanguageViewController.hpp"
#include "app/profile/setting/SettingCell.hpp"
#include "app/profile/setting/SettingViewController.hpp"
#include "app/shell/SplashViewController.hpp"
#include "app/shell/router/Router.hpp"
#include "app/tools/Color.hpp"
#include "devserver/service/Sandbox.hpp"
#include "platform/net/HTTPClient.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/input/UITextField.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/support/ScreenTest.hpp"
#include "tests/support/ui/ReleaseWatch.hpp"

#include <gtest/gtest.h>

namespace {

// Puts a settings screen at the root of a navigation controller in a signed-in window and works it
// by touches on the texts it shows. SetUp() signs in, lays the screen out, lets the watch look at
// it and clears the toast records, so each test counts only its own toasts. Results are read from
// the navigation stack, the user manager, the requests the server got and the toast centre. Both
// ways out of the account end in expectWelcomePageAlone(), which gives up the fixture's `settings`
// pointer, so nothing after it may use that pointer.
const std::string kEmail = "ann@example.com";
constexpr const char* kDestruction = "/user/auth/destruction";

class SettingViewControllerTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(signInAs(kEmail));
        settings = make<SettingViewController>();
        window->setRootViewController(make<BaseNavigationViewController>(settings));
        drain();
        window->layoutIfNeeded();
        // The watch looks once the tree is laid out, so the rows' views are among those later
        // checked for release.
        watch.look(*window);
        // Cleared last, so that toasts shown while signing in do not enter the counts that the
        // tests make.
        ToastCenter::shared().clearRecords();
    }
    // Waits for requests only; a tap that starts one needs this instead of a bare drain().
    void settle()
    {
        EXPECT_TRUE(waitFor([] { return HTTPClient::shared().requestsInFlight() == 0; }));
        drain();
    }
    // The row's title and value, top to bottom.
    std::vector<std::pair<std::string, std::string>> rows() const
    {
        std::vector<std::pair<std::string, std::string>> texts;
        auto cells = findAll<SettingCell>(window);
        // Search order need not be screen order, so cells are sorted by their top edge. Frames are
        // relative to the superview, so this holds as long as the cells share one.
        std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a->frame().origin.y < b->frame().origin.y; });
        for (const auto& cell : cells) {
            auto labels = findAll<UILabel>(cell);
            std::sort(labels.begin(), labels.end(), [](const auto& a, const auto& b) { return a->frame().origin.x < b->frame().origin.x; });
            // After sorting by left edge, the title is label 0 and the value label 1. at() throws
            // if a cell has fewer than two labels, while a label without text gives an empty
            // string.
            texts.emplace_back(labels.at(0)->text().value_or(""), labels.at(1)->text().value_or(""));
        }
        return texts;
    }
    // Finds the row by its visible title and touches that label. It does not wait for the network,
    // so callers whose row sends a request follow it with settle().
    void tapRow(const std::string& title)
    {
        synthetic_touches::tap(findLabel(window, title));
        drain();
    }
    // The welcome page is the window's only screen, and nothing of the settings tree survives.
    void expectWelcomePageAlone()
    {
        auto stack = std::dynamic_pointer_cast<UINavigationController>(window->rootViewController());
        // These fatal assertions return from this helper only; the calling test carries on with
        // its next statement.
        ASSERT_TRUE(stack);
        ASSERT_EQ(stack->viewControllers().size(), 1u);
        EXPECT_TRUE(std::dynamic_pointer_cast<SplashViewController>(stack->viewControllers().front()));
        // The fixture's own pointer would keep the controller alive and make it a survivor, so it
        // is dropped before the count.
        settings.reset();
        drain();
        EXPECT_EQ(watch.survivors(*window), std::vector<std::string>{});
    }

    std::shared_ptr<SettingViewController> settings;
    ReleaseWatch watch;
};

TEST_F(SettingViewControllerTest, TheFiveRowsAndWhatTheyOpen)
{
    EXPECT_EQ(rows(), (std::vector<std::pair<std::string, std::string>>{{"Language", ""},
                                                                         {"Version", "v1.0.0"},
                                                                         {"About Us", ""},
                                                                         {"Test", "Test page"},
                                                                         {"Address", "Address page"}}));
    // Held in a local because the same stack is inspected after every push. Each pop is without
    // animation, so the settings rows can be tapped again straight after the drain.
    auto navigation = settings->navigationController();
    tapRow("Language");
    EXPECT_TRUE(std::dynamic_pointer_cast<LanguageViewController>(navigation->topViewController()));
    navigation->popViewController(false);
    drain();
    tapRow("Test");
    EXPECT_TRUE(std::dynamic_pointer_cast<TestViewController>(navigation->topViewController()));
    navigation->popViewController(false);
    drain();
    tapRow("Address");
    EXPECT_TRUE(std::dynamic_pointer_cast<AddressListViewController>(navigation->topViewController()));
    navigation->popViewController(false);
    // Waits here, not just drains, so that no request of the address screen is still under way
    // when the update check is counted.
    settle();

    tapRow("Version");
    settle();
    // The whole list is compared, so opening the earlier screens must not have left a toast
    // showing either.
    EXPECT_EQ(ToastCenter::shared().showingToastTexts(), std::vector<std::string>{"Already latest version"});
    EXPECT_EQ(requestsTo("/front/common/update").size(), 1u);

    tapRow("About Us");
    // This row is checked by the address handed to the router, not by the controller on top of the
    // stack.
    EXPECT_EQ(Router::lastRoutedUrlForTesting(), WebUrls::about());
}

TEST_F(SettingViewControllerTest, LogOutAsksFirstWithConfirmInTheCancelStyle)
{
    synthetic_touches::tap(findButton(window, "Log Out"));
    drain();
    auto popup = find<AlertActionPopupView>(window);
    ASSERT_TRUE(popup);
    auto confirm = findButton(popup, "Confirm");
    auto cancel = findButton(popup, "Cancel");
    ASSERT_TRUE(confirm && cancel);
    // The order and the colours are checked together: the confirming button stands left in the
    // border colour, and the cancelling one has the theme colour.
    EXPECT_LT(confirm->frame().origin.x, cancel->frame().origin.x) << "Confirm comes first";
    EXPECT_EQ(confirm->backgroundColor(), Color::border());
    EXPECT_EQ(cancel->backgroundColor(), Color::theme());

    synthetic_touches::tap(cancel);
    drain();
    EXPECT_TRUE(UserManager::isLogin());
    // Cancelling must leave the window's root untouched as well as the login.
    EXPECT_EQ(window->rootViewController(), settings->navigationController());

    synthetic_touches::tap(findButton(window, "Log Out"));
    drain();
    // The dialog and its button are looked up again, because the earlier variables belong to the
    // dialog already answered.
    synthetic_touches::tap(findButton(find<AlertActionPopupView>(window), "Confirm"));
    drain();
    EXPECT_FALSE(UserManager::isLogin());
    EXPECT_TRUE(requestsTo("/user/auth/logout").empty()) << "signing out here tells the server nothing";
    expectWelcomePageAlone();
}

// A refused code is the server's toast and nothing else; an accepted deletion closes the sheet,
// signs out, leaves for the welcome page and says so.
TEST_F(SettingViewControllerTest, CancelTheAccountBehindTheEmailCodeEndsOnTheWelcomePage)
{
    synthetic_touches::tap(findButton(window, "Cancel the account"));
    // Waiting matters here: the server must have issued its code before lastCode() reads it below.
    settle();
    ASSERT_TRUE(findLabel(window, "Enter Verification Code"));
    // Empties the field one character at a time before pasting, since a refused code may still
    // stand there and the new one would be joined to it.
    const auto enter = [&](const std::string& code) {
        auto field = find<UITextField>(window);
        while (!field->text().value_or("").empty()) {
            field->deleteBackwardForTesting();
        }
        field->pasteForTesting(code);
        synthetic_touches::tap(findButton(window, "Continue"));
        settle();
    };
    const std::string code = server.sandbox().lastCode(kEmail);
    // Picks a code sure to be wrong: normally "000000", but "111111" if the real code happens to
    // be "000000".
    enter(code == "000000" ? "111111" : "000000");
    // The wrong code does reach the server, so the refusal is the server's and not a check made on
    // the screen.
    ASSERT_EQ(requestsTo(kDestruction).size(), 1u);
    EXPECT_EQ(ToastCenter::shared().toasts().size(), 1u);
    EXPECT_TRUE(UserManager::isLogin());
    EXPECT_TRUE(findLabel(window, "Enter Verification Code"));

    enter(code);
    ASSERT_EQ(requestsTo(kDestruction).size(), 2u);
    // Index 0 is the refused attempt, so the accepted one is at index 1.
    EXPECT_EQ(requestsTo(kDestruction)[1].field("verificationCode"), code);
    EXPECT_FALSE(UserManager::isLogin());
    EXPECT_FALSE(findLabel(window, "Enter Verification Code"));
    EXPECT_FALSE(server.sandbox().hasAccount(kEmail));
    expectWelcomePageAlone();
    // The records still hold the refusal's toast from the first attempt, so the deletion's toast
    // is the second.
    ASSERT_EQ(ToastCenter::shared().toasts().size(), 2u);
    EXPECT_EQ(ToastCenter::shared().toasts()[1].text, "Account deleted");
    EXPECT_TRUE(ToastCenter::shared().toasts()[1].showing) << "in sight over the welcome page";
}

} // namespace

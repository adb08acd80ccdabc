// The language screen in the launched app: the mark follows the pending code, Back applies
// nothing, and Save applies the language and, one second later, rebuilds the signed-in interface
// on the profile tab with a new language screen on top, releasing the old tree, every tab keeping
// its label and the id pill its whole id; the next request carries the new "locale".
#include "app/account/UserManager.hpp"
#include "app/profile/language/LanguageCell.hpp"
#include "app/profile/language/LanguageViewController.hpp"
#include "app/profile/setting/SettingViewController.hpp"
#include "app/resources/Localized.hpp"
#include "app/resources/R.hpp"
#include "app/shell/AppDelegate.hpp"
#include "app/shell/BaseTabBarController.hpp"
#include "app/tools/runinfo/DeviceInfo.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/net/HTTPClient.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controllers/UINavigationItem.hpp"
#include "platform/ui/controllers/UITabBarItem.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/shell/ShellTest.hpp"
#include "tests/support/ui/ReleaseWatch.hpp"
#include "tests/support/ui/ViewQueries.hpp"

#include <gtest/gtest.h>

namespace {

// Tests begin signed in, with the launch's first requests already answered, so leftovers of the
// launch do not mix with what a test does.
class LanguageViewControllerTest : public ShellTest {
protected:
    // The order matters: signing in comes before launch(), so that the tab bar becomes the root
    // screen, which openLanguage() casts to without checking. ASSERT_NO_FATAL_FAILURE ends the
    // set-up if signIn() fails fatally, instead of launching without a user.
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(signIn());
        launch();
        ASSERT_TRUE(waitFor([] { return HTTPClient::shared().requestsInFlight() == 0; }));
        // Comes after the wait, so that work queued by the answers has run before a test starts.
        drain();
    }
    // Settings, then the language screen, pushed on the profile tab.
    std::shared_ptr<LanguageViewController> openLanguage()
    {
        auto tabBar = std::dynamic_pointer_cast<BaseTabBarController>(rootScreen());
        // Indexes start at 0, so 3 is the fourth tab, the one labelled RS::me() in the expected
        // titles further down.
        tabBar->setSelectedIndex(3);
        auto navigation = std::dynamic_pointer_cast<UINavigationController>(tabBar->selectedViewController());
        navigation->pushViewController(make<SettingViewController>(), false);
        auto language = make<LanguageViewController>();
        // Both pushes are unanimated, leaving profile, settings and language on the stack. The
        // Save test relies on these three when it later finds a stack of two.
        navigation->pushViewController(language, false);
        drain();
        // The rows have to be laid out before marked() can find their cells and tapRow() their
        // labels.
        keyWindow()->layoutIfNeeded();
        return language;
    }
    // The names of the marked rows.
    std::vector<std::string> marked() const
    {
        std::vector<std::string> names;
        // A cell counts as marked when it holds an image view showing "icon_checkmark". Unmarked
        // cells add nothing, so comparing the result with a list of one name also proves that no
        // second row is marked.
        for (const auto& cell : findAll<LanguageCell>(keyWindow())) {
            if (find<UIImageView>(cell, [](const UIImageView& v) { return v.image() && v.image()->name() == "icon_checkmark"; })) {
                names.push_back(find<UILabel>(cell)->text().value_or(""));
            }
        }
        return names;
    }
    void tapRow(const std::string& name)
    {
        // Finds the row by its visible text, so the tests do not depend on the order of the
        // languages.
        synthetic_touches::tap(findLabel(keyWindow(), name));
        drain();
    }
    bool indicatorShows() const { return ToastCenter::shared().toastActivityView(*keyWindow()) != nullptr; }
};

TEST_F(LanguageViewControllerTest, TheMarkFollowsTheTapsAndBackAppliesNothing)
{
    // The returned controller is dropped at once: the navigation stack keeps the screen alive.
    openLanguage();
    EXPECT_EQ(marked(), std::vector<std::string>{"English"});
    tapRow("简体中文");
    EXPECT_EQ(marked(), std::vector<std::string>{"简体中文"});
    // A second tap on the marked row must leave the mark where it is, not toggle it off.
    tapRow("简体中文");
    EXPECT_EQ(marked(), std::vector<std::string>{"简体中文"});
    auto navigation = std::dynamic_pointer_cast<UINavigationController>(
        std::dynamic_pointer_cast<BaseTabBarController>(rootScreen())->selectedViewController());
    // Leaves without Save while 简体中文 is still marked, so the pending choice has to be lost: the
    // language below is still "en".
    navigation->popViewController(false);
    drain();
    EXPECT_EQ(Localized::manager().currentLanguage(), "en");
    EXPECT_FALSE(indicatorShows());
}

TEST_F(LanguageViewControllerTest, SaveRebuildsTheInterfaceInChineseAfterOneSecond)
{
    // Held weakly, because a strong reference would keep the old tree alive and defeat the release
    // check at the end of this test.
    const std::weak_ptr<UIViewController> oldRoot = rootScreen();
    ReleaseWatch watch;
    {
        // No variable keeps the screen here either, since the language screen belongs to the tree
        // that must be released.
        openLanguage();
        RunLoop::main().advance(10); // the launch's toasts and delays are over
        drain();
        // Takes note of the old window content while it is complete, after the toasts have gone
        // and before the tap that starts the change. survivors() is asked about it after the swap.
        watch.look(*keyWindow());
    }
    tapRow("简体中文");
    synthetic_touches::tap(findButton(keyWindow(), "Save"));
    drain();
    EXPECT_EQ(Localized::manager().currentLanguage(), "zh-Hans");
    // Read straight after Save: the language and the "locale" sent with requests change at once,
    // and the interface follows a second later.
    const Parameters info = DeviceInfo::sharedInfo().info();
    const auto* locale = info.find("locale");
    ASSERT_TRUE(locale);
    EXPECT_EQ(parameterText(*locale), "zh-Hans");
    EXPECT_TRUE(indicatorShows());

    // Checks both sides of the limit: at 0.99 s the old root must still be there, and the next
    // 0.01 s completes the second and triggers the swap.
    RunLoop::main().advance(0.99);
    EXPECT_EQ(rootScreen(), oldRoot.lock()) << "nothing swapped yet";
    RunLoop::main().advance(0.01);
    drain();
    auto tabBar = std::dynamic_pointer_cast<BaseTabBarController>(rootScreen());
    ASSERT_TRUE(tabBar);
    EXPECT_EQ(tabBar->selectedIndex(), 3u) << "the profile tab";
    auto navigation = std::dynamic_pointer_cast<UINavigationController>(tabBar->selectedViewController());
    // Settings lay between the two before Save, so the old stack had three screens. The rebuilt
    // one goes from the profile straight to the language screen.
    ASSERT_EQ(navigation->viewControllers().size(), 2u) << "profile, then the language screen";
    auto language = std::dynamic_pointer_cast<LanguageViewController>(navigation->topViewController());
    ASSERT_TRUE(language);
    EXPECT_TRUE(language->hidesBottomBarWhenPushed);
    // The fallback "-" tells a missing title from an empty one: an unset title would read "-" and
    // fail, so the title must be set and be "".
    EXPECT_EQ(navigation->viewControllers().front()->navigationItem()->title().value_or("-"), "");
    std::vector<std::string> tabTitles;
    for (const auto& tab : tabBar->viewControllers()) {
        tabTitles.push_back(tab->tabBarItem()->title().value_or(""));
    }
    // The expected labels are asked of RS at this point, after the language change, rather than
    // written out here.
    EXPECT_EQ(tabTitles, (std::vector<std::string>{RS::card(), RS::wallet(), RS::invite(), RS::me()}))
        << "the emptied navigation title leaves the profile tab its label";
    EXPECT_EQ(language->title(), "语言");
    EXPECT_FALSE(indicatorShows());
    // The language screen is a new object, so its rows need a layout pass before marked() can read
    // them.
    keyWindow()->layoutIfNeeded();
    EXPECT_EQ(marked(), std::vector<std::string>{"简体中文"});

    drain();
    // Runs after another drain(), so that queued work which still holds parts of the old tree can
    // finish first. An empty list means nothing noted before Save is still alive.
    EXPECT_EQ(watch.survivors(*keyWindow()), std::vector<std::string>{});

    // Back on the rebuilt profile tab, the id pill holds the whole id.
    navigation->popViewController(false);
    drain();
    keyWindow()->layoutIfNeeded();
    auto id = findLabel(keyWindow(), "ID " + std::to_string(UserManager::manager().user()->id));
    ASSERT_TRUE(id);
    // Compares the width the label got with the width it would take if given plenty of room. The
    // 0.5 allows for rounding: a label 80 wide that wants 80.4 passes, one that wants 81 counts as
    // cut.
    EXPECT_GE(id->frame().width() + 0.5, id->sizeThatFits({10000, 10000}).width) << "not cut to \"ID 1…\"";

    // Empties the record first, so that front() below is a request sent after the language change.
    server.clearReceived();
    UserManager::updateUserInfo();
    // Waits until a request has arrived, not until it is answered, since the header is all that
    // gets checked.
    ASSERT_TRUE(waitFor([&] { return !server.received().empty(); }));
    const auto general = server.received().front().header("GeneralParam").value_or("");
    EXPECT_NE(general.find(R"("locale":"zh-Hans")"), std::string::npos) << general;
}

} // namespace

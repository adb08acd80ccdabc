// Finding the screen on display and moving from it: pushes, push-or-pop, stack clean-ups, the
// back button, the bar's colours and the sign-in gate.
#include "app/account/UserManager.hpp"
#include "app/extensions/CommonNavigation.hpp"
#include "app/extensions/UIViewControllerNavigation.hpp"
#include "app/login/LoginViewController.hpp"
#include "app/tools/UserDefaultsKeys.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/ui/controllers/UIBarButtonItem.hpp"
#include "platform/ui/controllers/UINavigationBar.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controllers/UINavigationItem.hpp"
#include "platform/ui/controllers/UISplitViewController.hpp"
#include "platform/ui/controllers/UITabBarController.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "tests/support/PlatformTest.hpp"

namespace {

class WelcomeScreen : public UIViewController {};
class SignInScreen : public UIViewController {};
class QuickSignInScreen : public SignInScreen {};
class RegisterScreen : public UIViewController {};
class TransferScreen : public UIViewController {};

class NavigationTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        window = make<UIWindow>();
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        window.reset();
        PlatformTest::TearDown();
    }

    // A navigation controller as the window's root, holding `screens`, transitions done.
    std::shared_ptr<UINavigationController> showStack(const UINavigationController::Stack& screens)
    {
        auto navigation = make<UINavigationController>(screens.front());
        navigation->setViewControllers(screens, false);
        window->setRootViewController(navigation);
        drain();
        return navigation;
    }

    static void drain() { RunLoop::main().runUntilIdle(); }

    // Signed in as the sign-in state finds it at its creation.
    static void signIn() { UserDefaults::standard().set(std::string("token-1"), defaultsKey(UserDefaultsKeys::token)); }

    std::shared_ptr<UIWindow> window;
};

using Stack = UINavigationController::Stack;

TEST_F(NavigationTest, ScreenOnDisplayDescendsThroughContainersButNotIntoPresentedScreens)
{
    window.reset();
    EXPECT_EQ(Common::currentViewController(), nullptr); // no key window
    Common::push(make<UIViewController>());             // nothing to push from

    window = make<UIWindow>();
    window->makeKeyAndVisible();
    EXPECT_EQ(Common::currentViewController(), nullptr); // no root screen

    auto plain = make<UIViewController>();
    window->setRootViewController(plain);
    EXPECT_EQ(Common::currentViewController(), plain);

    auto first = make<UIViewController>();
    auto second = make<UIViewController>();
    auto navigation = make<UINavigationController>(first);
    navigation->pushViewController(second, false);
    auto tabs = make<UITabBarController>();
    tabs->setViewControllers({make<UIViewController>(), navigation});
    tabs->setSelectedIndex(1);
    window->setRootViewController(tabs);
    drain();
    EXPECT_EQ(Common::currentViewController(), second);

    second->present(make<UIViewController>(), false);
    drain();
    EXPECT_EQ(Common::currentViewController(), second);

    tabs->setViewControllers({});
    EXPECT_EQ(Common::currentViewController(), nullptr); // a tab bar without a selected screen
}

TEST_F(NavigationTest, ASplitViewLeadsToItsLastChild)
{
    auto split = make<UISplitViewController>();
    window->setRootViewController(split);
    EXPECT_EQ(Common::currentViewController(), split); // no children: the split view itself

    auto list = make<UIViewController>();
    auto detail = make<UIViewController>();
    auto detailNavigation = make<UINavigationController>(make<UIViewController>());
    detailNavigation->pushViewController(detail, false);
    split->setViewControllers({list, detailNavigation});
    drain();
    EXPECT_EQ(Common::currentViewController(), detail);
    EXPECT_EQ(list->parent(), split);

    split->setViewControllers({list});
    EXPECT_EQ(Common::currentViewController(), list);
    EXPECT_EQ(detailNavigation->parent(), nullptr);
}

TEST_F(NavigationTest, PushNewOrPopExistGoesBackToTheScreenOfTheStaticClassNearestTheRoot)
{
    auto welcome = make<WelcomeScreen>();
    auto signIn = make<SignInScreen>();
    auto registration = make<RegisterScreen>();
    auto navigation = showStack({welcome, signIn, registration});

    // The target's static type counts: a quick sign-in screen passed as a sign-in screen.
    std::shared_ptr<SignInScreen> target = make<QuickSignInScreen>();
    pushNewOrPopExist(*registration, target);
    drain();
    EXPECT_EQ(navigation->viewControllers(), (Stack{welcome, signIn}));

    // Nothing of the class on the stack: the target is pushed.
    navigation->setViewControllers({welcome, registration}, false);
    drain();
    auto fresh = make<SignInScreen>();
    pushNewOrPopExist(*registration, fresh, false);
    drain();
    EXPECT_EQ(navigation->viewControllers(), (Stack{welcome, registration, fresh}));

    // Two of the class: the one nearer the root; and from the screen on display.
    auto later = make<SignInScreen>();
    navigation->setViewControllers({welcome, signIn, registration, later, make<RegisterScreen>()}, false);
    drain();
    Common::pushNewOrPopExist(make<SignInScreen>());
    drain();
    EXPECT_EQ(navigation->viewControllers(), (Stack{welcome, signIn}));
}

TEST_F(NavigationTest, FinishedFlowsLeaveTheStack)
{
    auto home = make<UIViewController>();
    auto form = make<UIViewController>();
    auto confirm = make<UIViewController>();
    auto navigation = showStack({home, form, confirm});
    auto result = make<UIViewController>();
    push(*confirm, result);
    removeCurrentInStack(*confirm);
    drain();
    EXPECT_EQ(navigation->viewControllers(), (Stack{home, form, result}));
    EXPECT_EQ(Common::currentViewController(), result);

    // The transfer flow: wallet, transfer, confirm, result -> wallet, result.
    auto wallet = make<UIViewController>();
    auto transfer = make<TransferScreen>();
    auto transferConfirm = make<TransferScreen>(); // of the class itself: it stays until it removes itself
    navigation = showStack({wallet, transfer, transferConfirm});
    auto transferResult = make<UIViewController>();
    push(*transferConfirm, transferResult);
    removeClassInStackExceptSelf(*transferConfirm, AnyClass::of<TransferScreen>());
    EXPECT_EQ(navigation->viewControllers(), (Stack{wallet, transferConfirm, transferResult}));
    removeCurrentInStack(*transferConfirm);
    drain();
    EXPECT_EQ(navigation->viewControllers(), (Stack{wallet, transferResult}));

    // Without a navigation controller nothing happens.
    auto alone = make<UIViewController>();
    removeCurrentInStack(*alone);
    push(*alone, make<UIViewController>());
    pop(*alone);
    popToRoot(*alone);
}

TEST_F(NavigationTest, PopAndPopToRoot)
{
    auto root = make<UIViewController>();
    auto middle = make<UIViewController>();
    auto top = make<UIViewController>();
    auto navigation = showStack({root, middle, top});
    pop(*top, false);
    drain();
    EXPECT_EQ(navigation->viewControllers(), (Stack{root, middle}));
    push(*middle, top, false);
    popToRoot(*top);
    drain();
    EXPECT_EQ(navigation->viewControllers(), (Stack{root}));
}

// (The button images are not among the app's images yet: the items have no image, and a test
// plays a tap through the item, as its button does.)
TEST_F(NavigationTest, BackButtonRunsItsActionOrPops)
{
    auto root = make<UIViewController>();
    auto screen = make<UIViewController>();
    auto navigation = showStack({root, screen});

    int actions = 0;
    createBackButton(*screen, CommonBackButtonStyle::close, [&] { ++actions; });
    auto item = screen->navigationItem()->leftBarButtonItem();
    ASSERT_NE(item, nullptr);
    EXPECT_NE(navigation->navigationBar()->viewForItem(*item), nullptr); // shown in place of "Back"
    EXPECT_EQ(navigation->navigationBar()->backButton(), nullptr);
    item->performAction();
    drain();
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(navigation->viewControllers(), (Stack{root, screen}));

    // Without an action it pops; a style whose image is missing still gives a working button.
    createBackButton(*screen, CommonBackButtonStyle::back_line);
    EXPECT_NE(screen->navigationItem()->leftBarButtonItem(), item); // replaced
    item = screen->navigationItem()->leftBarButtonItem();
    EXPECT_EQ(item->image(), nullptr);
    item->performAction();
    drain();
    EXPECT_EQ(navigation->viewControllers(), (Stack{root}));
    EXPECT_EQ(actions, 1);

    EXPECT_EQ(fromRaw<CommonBackButtonStyle>(std::string_view("icon_back")), CommonBackButtonStyle::back);
    EXPECT_EQ(fromRaw<CommonBackButtonStyle>(std::string_view("Icon_back")), std::nullopt);
}

TEST_F(NavigationTest, BarColoursGoToTheStandardAndScrollEdgeAppearances)
{
    auto screen = make<UIViewController>();
    auto navigation = showStack({screen});
    const auto red = UIColor::fromRGB(0xDB3E5C);
    changeNavigationBarBackgroundColor(*screen, red);
    const TextAttributes attributes{.foregroundColor = UIColor::white()};
    changeNavigationBarTextAttributes(*screen, attributes);

    const auto& bar = navigation->navigationBar();
    EXPECT_EQ(bar->standardAppearance().backgroundColor, red);
    EXPECT_EQ(bar->standardAppearance().titleTextAttributes, attributes);
    ASSERT_TRUE(bar->scrollEdgeAppearance().has_value());
    EXPECT_EQ(*bar->scrollEdgeAppearance(), bar->standardAppearance());

    auto alone = make<UIViewController>();
    changeNavigationBarBackgroundColor(*alone, red); // no bar: nothing
}

TEST_F(NavigationTest, AddPutsTheViewOnTopOfTheScreen)
{
    auto screen = make<UIViewController>();
    screen->view()->addSubview(make<UIView>());
    auto banner = make<UIView>();
    add(*screen, banner);
    EXPECT_EQ(screen->view()->subviews().back(), banner);
}

TEST_F(NavigationTest, SignInGatePushesTheSignInScreenOnlyWhenSignedOut)
{
    auto root = make<UIViewController>();
    auto navigation = showStack({root});
    int completions = 0;

    signIn();
    toLogin(*root);
    Common::judgeOrLogin(nullptr, [&] { ++completions; });
    drain();
    EXPECT_EQ(navigation->viewControllers(), (Stack{root}));
    EXPECT_EQ(completions, 1);

    UserManager::manager().logout();
    Common::judgeOrLogin(nullptr, [&] { ++completions; });
    drain();
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_NE(std::dynamic_pointer_cast<LoginViewController>(navigation->topViewController()), nullptr);
    EXPECT_EQ(completions, 1);

    auto alone = make<UIViewController>();
    toLogin(*alone); // signed out, but nowhere to push
    Common::judgeOrLogin(alone, [&] { ++completions; });
    EXPECT_EQ(completions, 1);
}

} // namespace

// The sign-in screen against the server peer: the way in from the welcome page, the enable rule,
// what each answer does, the links and the layout.
#include "app/account/UserManager.hpp"
#include "app/login/ForgetPwdViewController.hpp"
#include "app/login/LoginViewController.hpp"
#include "app/login/RegisterViewController.hpp"
#include "app/login/view/TitleView.hpp"
#include "app/resources/Localized.hpp"
#include "app/resources/R.hpp"
#include "app/shell/BaseTabBarController.hpp"
#include "app/shell/router/Router.hpp"
#include "app/shell/web/WebViewController.hpp"
#include "app/tools/CocoaTextField.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/NotificationKeys.hpp"
#include "devserver/service/PasswordChecks.hpp"
#include "devserver/service/Sandbox.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/net/NetworkReachabilityManager.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/core/CALayer.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/lists/UITableView.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "platform/web/ScriptedWebEngine.hpp"
#include "platform/web/WKWebView.hpp"
#include "tests/app/shell/ShellTest.hpp"
#include "tests/app/support/FaultTable.hpp"
#include "tests/app/support/SignInNotices.hpp"
#include "tests/devserver/SandboxCall.hpp"
#include "tests/support/RealTimeBound.hpp"
#include "tests/support/ui/ViewQueries.hpp"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

// Runs the sign-in screen inside the launched app against the server peer. open() goes through the
// welcome page and keeps the screen's views; signInWith() types, closes the keyboard, taps the
// button and waits until the answer is handled; the tests then read the toasts, the root screen
// and UserManager. A scripted answer has to be in place before the tap that asks for it. The kept
// pointers are strong, so a test that checks whether the screen has been released must first drop
// its own.
class LoginTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The service always offers card products: a user signed in here without a card is
        // offered them in the card tab (with neither, that tab would show its empty state).
        ASSERT_TRUE(server.sandbox().setCardProducts(R"([{"id":1,"name":"Vorlix Blue"}])"));
    }
    // The app launched signed out, the welcome page's "Get Started" tapped: the sign-in screen
    // on top of the welcome page's stack.
    std::shared_ptr<UINavigationController> openFromWelcomePage()
    {
        NetworkReachabilityManager::setAbsentForTesting(true);
        launch();
        drain();
        auto navigation = std::dynamic_pointer_cast<UINavigationController>(rootScreen());
        if (!navigation) {
            // A launch that finds somebody signed in has a tab bar as its root, not a navigation
            // stack. The null then fails the first assertion of keepTopScreen() instead of
            // crashing here.
            return nullptr;
        }
        synthetic_touches::tap(findButton(navigation->view(), "Get Started"));
        drain();
        return navigation;
    }
    // Opens the sign-in screen and keeps its views for the test.
    void open()
    {
        navigation_ = openFromWelcomePage();
        // A fatal assertion only returns from the function it stands in. Callers of these helpers
        // wrap them in the same way, or a test would go on with null views.
        ASSERT_NO_FATAL_FAILURE(keepTopScreen());
    }
    // Keeps the views of the sign-in screen on top of navigation_.
    void keepTopScreen()
    {
        ASSERT_TRUE(navigation_);
        screen_ = std::dynamic_pointer_cast<LoginViewController>(navigation_->topViewController());
        ASSERT_TRUE(screen_);
        auto fields = findAll<CocoaTextField>(screen_->view());
        // The fields are told apart by their order alone, e-mail first and password second, so a
        // third field or a changed order must be noticed here.
        ASSERT_EQ(fields.size(), 2u);
        email_ = fields[0];
        password_ = fields[1];
        signIn_ = findButton(screen_->view(), "Sign In");
        ASSERT_TRUE(signIn_);
    }
    // Types into both fields, closes the keyboard with a tap on the title (it covers the
    // button), then taps "Sign In".
    void typeAndTapSignIn(const std::string& email, const std::string& password)
    {
        email_->typeForTesting(email);
        password_->typeForTesting(password);
        synthetic_touches::tap(find<TitleView>(screen_->view()));
        drain();
        ASSERT_FALSE(password_->isFirstResponder());
        // The tap reports the view that took it. Comparing that with the button shows that
        // nothing, such as the keyboard, lay over it.
        ASSERT_EQ(synthetic_touches::tap(signIn_), signIn_);
    }
    // The same, then waits for the answer to be handled.
    void signInWith(const std::string& email, const std::string& password)
    {
        // Counted before the tap, so that a later sign-in in the same test waits for its own
        // answer: with one already answered, it waits for the second.
        const auto before = answered("/user/auth/login");
        ASSERT_NO_FATAL_FAILURE(typeAndTapSignIn(email, password));
        ASSERT_TRUE(waitForAnswers("/user/auth/login", before + 1));
        drain();
    }
    static Lines toastsOn(const std::shared_ptr<UIView>& view)
    {
        Lines texts;
        for (const auto& toast : ToastCenter::shared().toasts()) {
            // A toast holds its view weakly. Once that view is gone the lock gives null, which
            // matches no living view.
            if (toast.view.lock() == view) {
                texts.push_back(toast.text);
            }
        }
        return texts;
    }
    static std::size_t indicatorsShownOn(const std::shared_ptr<UIView>& view)
    {
        std::size_t count = 0;
        for (const auto& activity : ToastCenter::shared().activities()) {
            // The records stay after an indicator is hidden, so this counts how many were ever
            // shown on the view. toastActivityView() tells whether one is showing now.
            count += activity.view.lock() == view ? 1 : 0;
        }
        return count;
    }

    std::shared_ptr<UINavigationController> navigation_;
    std::shared_ptr<LoginViewController> screen_;
    std::shared_ptr<CocoaTextField> email_;
    std::shared_ptr<CocoaTextField> password_;
    std::shared_ptr<UIButton> signIn_;
};

TEST_F(LoginTest, SignsInFromTheWelcomePageAndStaysSignedInAtTheNextLaunch)
{
    sandbox().addAccount("ann@example.com", "pw1");
    ASSERT_NO_FATAL_FAILURE(open());
    std::weak_ptr<UINavigationController> oldStack = navigation_;
    std::weak_ptr<LoginViewController> oldScreen = screen_;
    // Kept apart from the screen, because the indicator records are matched by view and are read
    // after the screen itself is gone.
    auto view = screen_->view();
    ASSERT_NO_FATAL_FAILURE(signInWith("ann@example.com", "pw1"));
    // Each of these strong pointers could keep part of the old stack alive, so all of them go
    // before the expiry checks. Only the bare view remains, and it must not hold its controller.
    navigation_.reset();
    screen_.reset();
    email_.reset();
    password_.reset();
    signIn_.reset();
    drain();
    EXPECT_TRUE(std::dynamic_pointer_cast<BaseTabBarController>(rootScreen()));
    EXPECT_TRUE(UserManager::isLogin());
    EXPECT_TRUE(oldStack.expired());
    EXPECT_TRUE(oldScreen.expired());
    // Together with the next check: one indicator was shown during the request, and none is left
    // after it.
    EXPECT_EQ(indicatorsShownOn(view), 1u);
    EXPECT_EQ(ToastCenter::shared().toastActivityView(*view), nullptr);
    const auto sent = requestsTo("/user/auth/login");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].field("email"), "ann@example.com");
    EXPECT_EQ(sent[0].field("password"), "pw1");

    // Once the user record has loaded, its e-mail prefills the next sign-in screen.
    ASSERT_TRUE(waitFor([] { return UserManager::manager().loginEmail() == "ann@example.com"; }));
    drain();
    restart();
    ASSERT_TRUE(launch());
    drain();
    EXPECT_TRUE(std::dynamic_pointer_cast<BaseTabBarController>(rootScreen())) << "a new launch starts signed in";
    // Made directly, since this launch went to the tab bar and there is no welcome page to come
    // through.
    auto next = make<LoginViewController>();
    auto fields = findAll<CocoaTextField>(next->view());
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0]->text(), "ann@example.com");
    EXPECT_EQ(fields[1]->text(), "");
    auto button = findButton(next->view(), "Sign In");
    ASSERT_TRUE(button);
    // The prefilled e-mail is not enough to enable the button while the password is empty.
    EXPECT_FALSE(button->isEnabled());
}

// A page of the app's own, opened by its route link before signing in, hears of the sign-in
// made on the screen above it, with the token the server issued.
TEST_F(LoginTest, TheAppsOwnPageUnderneathHearsOfTheSignIn)
{
    sandbox().addAccount("ann@example.com", "pw1");
    NetworkReachabilityManager::setAbsentForTesting(true);
    launch();
    drain();
    // The steps of openFromWelcomePage() are not used here, because the web page has to be on the
    // stack before the sign-in screen is pushed over it.
    navigation_ = std::dynamic_pointer_cast<UINavigationController>(rootScreen());
    ASSERT_TRUE(navigation_);
    Router::router("zimbrook://vip.route/zimbrook/web?url=" + server.baseURL() + "/mobile_web/page.html");
    drain();
    auto browser = std::dynamic_pointer_cast<WebViewController>(navigation_->topViewController());
    ASSERT_TRUE(browser);
    // The test's pointers to the browser and the stack keep this page alive after the sign-in has
    // replaced the root, so its notices can still be read.
    const auto page = ScriptedWebEngine::of(*browser->webview());
    navigation_->pushViewController(make<LoginViewController>(), false);
    drain();
    ASSERT_NO_FATAL_FAILURE(keepTopScreen());

    ASSERT_NO_FATAL_FAILURE(signInWith("ann@example.com", "pw1"));
    const auto token = UserManager::manager().token();
    // Without this check an empty stored token would equal an empty one in the notice, and the
    // comparison below would prove nothing.
    ASSERT_FALSE(token.empty());
    const auto notices = signInNotices(*page);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(tokenOfNotice(notices[0]), token);
}

TEST_F(LoginTest, SignInIsEnabledWhileBothFieldsHoldACharacter)
{
    ASSERT_NO_FATAL_FAILURE(open());
    struct Case {
        const char* email;
        const char* password;
        bool enabled;
    };
    // A single space in each field enables the button: only the length counts, and nothing is
    // trimmed.
    for (const auto& c : {Case{"", "", false}, Case{"a", "", false}, Case{"", "p", false}, Case{" ", " ", true},
                          Case{"a@b.c", "pw", true}}) {
        SCOPED_TRACE(testing::Message() << "'" << c.email << "' '" << c.password << "'");
        // Typing adds to what is there, so both fields are emptied first. Otherwise the "a" of the
        // second case would still stand in the e-mail field in the third, and the button would be
        // enabled with "p" beside it.
        email_->setText("");
        password_->setText("");
        email_->typeForTesting(c.email);
        password_->typeForTesting(c.password);
        EXPECT_EQ(signIn_->isEnabled(), c.enabled);
    }
    // Clearing either field after both were filled disables it again.
    password_->deleteBackwardForTesting();
    // The last case left "pw" in the password field, so it takes two deletions to empty it.
    password_->deleteBackwardForTesting();
    EXPECT_FALSE(signIn_->isEnabled());
    password_->typeForTesting("p");
    EXPECT_TRUE(signIn_->isEnabled());
    for (int i = 0; i < 5; ++i) {
        email_->deleteBackwardForTesting();
    }
    EXPECT_FALSE(signIn_->isEnabled());
}

TEST_F(LoginTest, SendsTheTextsAsTypedAfterTheKeyboardHasClosed)
{
    sandbox().addAccount(" ann@example.com ", " pw ");
    ASSERT_NO_FATAL_FAILURE(open());
    // Starts at a number unlike the expected count, so that a handler that never ran shows up as a
    // mismatch.
    std::size_t builtWhenEditingEnded = 99;
    password_->addAction(UIControlEvents::editingDidEnd,
                         [&](UIControl&) { builtWhenEditingEnded = requestsBuilt(); });
    const auto before = requestsBuilt();
    email_->typeForTesting(" ann@example.com ");
    password_->typeForTesting(" pw ");
    ASSERT_TRUE(password_->isFirstResponder());
    // Sent straight to the button, because the open keyboard covers it and a synthetic tap would
    // not reach it.
    signIn_->sendActions(UIControlEvents::touchUpInside); // a tap while the keyboard is up
    // When editing ended, no new request had been built yet: the keyboard closes first, and only
    // then are the texts sent.
    EXPECT_EQ(builtWhenEditingEnded, before);
    EXPECT_FALSE(password_->isFirstResponder());
    ASSERT_TRUE(waitForAnswers("/user/auth/login", 1));
    drain();
    const auto sent = requestsTo("/user/auth/login");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].field("email"), " ann@example.com ");
    EXPECT_EQ(sent[0].field("password"), " pw ");
    EXPECT_TRUE(std::dynamic_pointer_cast<BaseTabBarController>(rootScreen()));
}

TEST_F(LoginTest, ARefusalShowsTheServersMessageAndKeepsTheForm)
{
    sandbox().addAccount("ann@example.com", "pw1");
    struct Case {
        const char* name;
        const char* email;
        // With nullopt the peer judges the sign-in itself; otherwise this answer is given in its
        // place.
        std::optional<Answer> scripted;
        Lines toasts;
    };
    const Case cases[] = {
        {"wrong password", "ann@example.com", std::nullopt, {"Incorrect account or password"}},
        {"unknown address", "bob@example.com", std::nullopt, {"Account does not exist"}},
        // Never a silent failure: the app's own words when the server gives none.
        {"a refusal without a message", "ann@example.com", Answer::envelope(603, ""), {RS::net_Error()}},
        // Signed out there is no session to end: the request layer says nothing, the screen does.
        {"an expired session", "ann@example.com", Answer::envelope(402, "Your session has ended"),
         {"Your session has ended"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case launches the app anew, so that toasts and texts of the case before cannot
        // count in this one.
        restart();
        ASSERT_NO_FATAL_FAILURE(open());
        if (c.scripted) {
            server.script("PUT", "/user/auth/login", *c.scripted);
        }
        // The same wrong password serves all the cases. In the scripted ones it has no effect on
        // the answer, but it must still be in the field afterwards.
        ASSERT_NO_FATAL_FAILURE(signInWith(c.email, "wrong"));
        // The whole list is compared, so a message shown twice, by the screen and by the request
        // layer, would fail as well as a missing one.
        EXPECT_EQ(toastsOn(screen_->view()), c.toasts);
        EXPECT_EQ(navigation_->topViewController(), screen_);
        EXPECT_EQ(rootScreen(), navigation_);
        EXPECT_EQ(email_->text(), c.email);
        EXPECT_EQ(password_->text(), "wrong");
        EXPECT_TRUE(signIn_->isEnabled());
        EXPECT_EQ(ToastCenter::shared().toastActivityView(*screen_->view()), nullptr);
        EXPECT_FALSE(UserManager::isLogin());
    }
}

// Strangers guessed the password ten times within a quarter of an hour: the peer tells the
// wait before it compares a password, the right one included, and the page tells that wait as
// the peer words it, in the app's language; nobody is signed in.
TEST_F(LoginTest, TooManyWrongPasswordsAreToldAsAWaitInTheAppsLanguage)
{
    sandbox().addAccount("ann@example.com", "pass-one1");
    // The wrong guesses go straight to the peer and not through the screen, as another person's
    // would. Each one, the last included, still gets the ordinary refusal 603; the wait is told
    // from the next attempt on.
    for (int wrong = 0; wrong < devserver::kWrongPasswordsPerQuarter; ++wrong) {
        ASSERT_EQ(devserver::callSandbox(sandbox(), "PUT", "/user/auth/login", "",
                                         {{"email", "ann@example.com"}, {"password", "a-guess-" + std::to_string(wrong)}})["code"],
                  603);
    }
    struct Case {
        const char* language;
        Lines toasts;
    };
    const Case cases[] = {
        {"en", {"Too many wrong passwords for this account; try again in 15 minutes"}},
        {"zh-Hans", {"该账户密码错误次数过多，请 15 分钟后再试"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        restart();
        ASSERT_NO_FATAL_FAILURE(open());
        // Set only after open(), because the welcome and sign-in buttons are found there by their
        // English titles.
        Localized::manager().setLanguage(c.language); // the page's requests say the language
        // This is the right password, so only the wait can refuse it. The peer keeps its count
        // through restart(), so the second language meets the same refusal.
        ASSERT_NO_FATAL_FAILURE(signInWith("ann@example.com", "pass-one1"));
        EXPECT_EQ(toastsOn(screen_->view()), c.toasts);
        EXPECT_EQ(navigation_->topViewController(), screen_);
        EXPECT_FALSE(UserManager::isLogin());
    }
}

TEST_F(LoginTest, ATransportFailureShowsTheAppsNetworkError)
{
    ASSERT_NO_FATAL_FAILURE(open());
    // Stopped only once the screen is open, so that the sign-in request is the one that meets the
    // dead server.
    server.stop();
    // signInWith() would wait for an answer that cannot come. The toast is waited for instead, as
    // the sign that the failure has been handled.
    ASSERT_NO_FATAL_FAILURE(typeAndTapSignIn("ann@example.com", "pw1"));
    ASSERT_TRUE(waitFor([&] { return !toastsOn(screen_->view()).empty(); }));
    EXPECT_EQ(toastsOn(screen_->view()), Lines{RS::net_Error()}) << "the app's words, not the transport's";
    EXPECT_FALSE(UserManager::isLogin());
    EXPECT_EQ(navigation_->topViewController(), screen_);
}

TEST_F(LoginTest, ASuccessWithoutATokenSignsNobodyIn)
{
    // The empty string stands for an answer with no data at all, as the script call below shows.
    // The others have data but no usable token; the last adds a user id, which must not count as a
    // sign-in.
    for (const char* data : {"", "{}", R"({"token": ""})", R"({"token": "", "userId": 7})"}) {
        SCOPED_TRACE(data);
        restart();
        ASSERT_NO_FATAL_FAILURE(open());
        std::size_t notices = 0;
        // Counts the app-wide sign-in notifications, since a screen that stays put does not prove
        // that nobody else was told of a sign-in.
        auto observer = NotificationCenter::defaultCenter().addObserver(
            toNotificationName(NotificationKeys::login), nullptr, nullptr, [&](const Notification&) { ++notices; });
        server.script("PUT", "/user/auth/login",
                      *data ? Answer::envelope(200, "", std::string(data)) : Answer::envelope(200, ""));
        ASSERT_NO_FATAL_FAILURE(signInWith("ann@example.com", "pw1"));
        EXPECT_FALSE(UserManager::isLogin());
        EXPECT_EQ(notices, 0u);
        EXPECT_EQ(rootScreen(), navigation_);
        EXPECT_EQ(navigation_->topViewController(), screen_);
        EXPECT_EQ(ToastCenter::shared().toastActivityView(*screen_->view()), nullptr);
        // Removed at the end of each round, because its block refers to the notices counter, which
        // lives only for that round.
        NotificationCenter::defaultCenter().removeObserver(observer);
    }
}

TEST_F(LoginTest, TheHandOffCompletesAfterTheScreenIsGone)
{
    ASSERT_NO_FATAL_FAILURE(open());
    const std::string token = server.issueToken("ann@example.com"); // the user record then loads
    Answer held = Answer::envelope(200, "", R"({"token": ")" + token + R"(", "userId": 3})");
    // The peer keeps this answer back until releaseHeld(), which leaves time to remove the screen
    // while its request is still under way.
    held.hold = true;
    server.script("PUT", "/user/auth/login", held);
    ASSERT_NO_FATAL_FAILURE(typeAndTapSignIn("ann@example.com", "pw1"));
    // Waits until the request has reached the server. Popping the screen earlier might test a
    // request that was never sent.
    ASSERT_TRUE(server.waitForReceived(1, kRealTimeBoundDuration));
    navigation_->popViewController(false);
    drain();
    std::weak_ptr<LoginViewController> gone = screen_;
    // After the pop this is the test's last pointer to the screen. Its expiry shows that the
    // waiting request does not keep the screen alive, so what follows the answer cannot depend on
    // it.
    screen_.reset();
    EXPECT_TRUE(gone.expired());
    server.releaseHeld();
    ASSERT_TRUE(waitForAnswers("/user/auth/login", 1));
    drain();
    EXPECT_EQ(UserManager::manager().token(), token);
    EXPECT_TRUE(std::dynamic_pointer_cast<BaseTabBarController>(rootScreen()));
}

TEST_F(LoginTest, WithoutAKeyWindowTheTokenIsStoredAndNoRootIsSet)
{
    ASSERT_NO_FATAL_FAILURE(open());
    const std::string token = server.issueToken("ann@example.com"); // the user record then loads
    Answer held = Answer::envelope(200, "", R"({"token": ")" + token + R"(", "userId": 3})");
    held.hold = true;
    server.script("PUT", "/user/auth/login", held);
    ASSERT_NO_FATAL_FAILURE(typeAndTapSignIn("ann@example.com", "pw1"));
    ASSERT_TRUE(server.waitForReceived(1, kRealTimeBoundDuration));
    // Kept here because keyWindow() gives null after the next step, and the old window's root is
    // still to be checked.
    auto window = keyWindow();
    make<UIWindow>()->makeKeyAndVisible(); // key, then gone at once
    ASSERT_FALSE(keyWindow());
    server.releaseHeld();
    ASSERT_TRUE(waitForAnswers("/user/auth/login", 1));
    drain();
    // The token is stored although there is no window to show the tab bar in, and the old window
    // keeps its sign-in stack.
    EXPECT_EQ(UserManager::manager().token(), token);
    EXPECT_EQ(window->rootViewController(), navigation_);
}

TEST_F(LoginTest, FieldBordersFollowTheFocus)
{
    ASSERT_NO_FATAL_FAILURE(open());
    email_->typeForTesting("a");
    EXPECT_EQ(email_->layer()->borderColor, Color::text());
    // Typing in the password field takes the focus from the e-mail field, which starts the end of
    // editing checked below.
    password_->typeForTesting("p");
    EXPECT_EQ(password_->layer()->borderColor, Color::text());
    RunLoop::main().advance(1); // the end of editing animates the field's own look
    // The field's deactivation puts back its own border colour first, then the screen's
    // delegate sets Color::subText(), which stays.
    EXPECT_EQ(email_->layer()->borderColor, Color::subText());
}

TEST_F(LoginTest, LinksPushForgottenPasswordAndGoBackToSignUp)
{
    ASSERT_NO_FATAL_FAILURE(open());
    auto forget = findButton(screen_->view(), "Forget Password?");
    ASSERT_TRUE(forget);
    std::shared_ptr<UIViewController> first;
    // On the first round the earlier page is null and any page differs from it; the second round
    // is the real comparison. The pointer also keeps the first page alive, so a new one cannot
    // appear at the same address and look equal.
    for (int tap = 0; tap < 2; ++tap) {
        synthetic_touches::tap(forget);
        drain();
        auto top = navigation_->topViewController();
        EXPECT_TRUE(std::dynamic_pointer_cast<ForgetPwdViewController>(top));
        EXPECT_NE(top, first) << "a new one at every tap";
        first = top;
        navigation_->popViewController(false);
        drain();
    }

    auto signUp = findButton(screen_->view(), "Don’t have an account? Sign Up");
    ASSERT_TRUE(signUp);
    auto registered = make<RegisterViewController>();
    // The stack is now welcome page, sign-up, sign-in. The link must go back to the sign-up page
    // already there, leaving two screens, and not push a second one.
    navigation_->setViewControllers({navigation_->viewControllers().front(), registered, screen_});
    drain();
    synthetic_touches::tap(signUp);
    drain();
    EXPECT_EQ(navigation_->topViewController(), registered);
    ASSERT_EQ(navigation_->viewControllers().size(), 2u);

    // With no sign-up page in the stack there is nothing to go back to, so the same link has to
    // push a new one.
    navigation_->setViewControllers({navigation_->viewControllers().front(), screen_});
    drain();
    synthetic_touches::tap(signUp);
    drain();
    auto pushed = navigation_->topViewController();
    EXPECT_TRUE(std::dynamic_pointer_cast<RegisterViewController>(pushed));
    EXPECT_NE(pushed, registered);
}

TEST_F(LoginTest, LaysOutTheFormUnderTheTitleAndTheSignUpLinkAboveTheSafeArea)
{
    ASSERT_NO_FATAL_FAILURE(open());
    auto table = find<UITableView>(screen_->view());
    ASSERT_TRUE(table);
    auto header = table->tableHeaderView();
    ASSERT_TRUE(header);
    auto title = find<TitleView>(header);
    ASSERT_TRUE(title);
    // With a title 100 high the header is 485: the title runs from 32 to 132, the e-mail field
    // from 177 to 233, and the button ends at 485, level with the header's bottom.
    EXPECT_DOUBLE_EQ(header->frame().size.height, title->frame().size.height + 385);
    EXPECT_DOUBLE_EQ(title->frame().minY(), 32);
    EXPECT_DOUBLE_EQ(email_->frame().minY(), title->frame().maxY() + 45);
    // The field is 327 wide, 48 less than the 375 of the screen.
    EXPECT_EQ(email_->frame().size, (CGSize{375 - 48, 56}));
    EXPECT_DOUBLE_EQ(signIn_->frame().maxY(), header->frame().size.height);

    auto signUp = findButton(screen_->view(), "Don’t have an account? Sign Up");
    ASSERT_TRUE(signUp);
    // The link is a direct child of the screen's view and not of the table, so it does not scroll
    // with the form.
    EXPECT_EQ(signUp->superview(), screen_->view());
    const CGRect link = signUp->convertRect(signUp->bounds(), keyWindow().get());
    // The bottom safe area takes 34 and the gap 16, so the link ends at 762 and, being 20 high,
    // starts at 742.
    EXPECT_DOUBLE_EQ(link.maxY(), 812 - 34 - 16);
    EXPECT_DOUBLE_EQ(link.size.height, 20);
    EXPECT_DOUBLE_EQ(link.midX(), 375.0 / 2);
}

// Whatever the server or the network does to the sign-in request, the screen ends in a state the
// person understands.
class LoginFaultTest : public FaultTest<LoginTest> {};

// Runs once for each fault in the table. The steps are handed over as functions, so that checkRule
// decides when each one happens, and the good answer issues its token only when it is asked for.
TEST_P(LoginFaultTest, EndsInAStateThePersonUnderstands)
{
    checkRule({
        .method = "PUT",
        .path = "/user/auth/login",
        .good = [&] { return Answer::envelope(200, "", R"({"token":")" + server.issueToken("ann@example.com") + R"("})"); },
        .setUp =
            [&] {
                open();
                email_->typeForTesting("ann@example.com");
                password_->typeForTesting("pw1");
                synthetic_touches::tap(find<TitleView>(screen_->view())); // closes the keyboard
            },
        .tap = [&] { synthetic_touches::tap(signIn_); },
        .state =
            [&] {
                // The form counts as usable only if both texts are still there and the button can
                // be tapped again. The fixture's pointers keep these views alive, so they can be
                // read even after a sign-in has replaced the screen.
                return ScreenState{.usable = email_->text() == "ann@example.com" && password_->text() == "pw1" && signIn_->isEnabled(),
                                   .succeeded = UserManager::isLogin()};
            },
    });
}
VORLIX_FAULT_TABLE(LoginFaultTest);

} // namespace

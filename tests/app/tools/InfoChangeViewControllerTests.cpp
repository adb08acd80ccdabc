// The nickname editor against the server peer, on a window with the tab bar: what it shows, when
// "Confirm" is on, what it sends, the stored record, the delayed pop, and what a refusal says.
#include "app/account/UserManager.hpp"
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/network/API.hpp"
#include "app/resources/Localized.hpp"
#include "app/resources/R.hpp"
#include "app/tools/CocoaTextField.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/InfoChangeViewController.hpp"
#include "app/tools/NotificationKeys.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/controllers/UITabBarController.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/support/ServerTest.hpp"

#include <filesystem>

namespace {

using Lines = std::vector<std::string>;
constexpr char kUpdatePath[] = "/user/info/update";

// Puts a tab bar, a navigation stack and a plain root screen into a key window and opens the
// editor on top of them. The helpers sign in with a known nickname, retype the field and confirm,
// so that each test can concentrate on what follows the answer.
class InfoChangeTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        DeviceProfile::set(DeviceProfile::notchedPhone());
        setBundle(make<Bundle>(std::filesystem::path(VORLIX_SOURCE_DIR) / "app" / "Resources"));
        window = make<UIWindow>();
        profile = make<UIViewController>();
        // The plain controller stands for the screen the editor was opened from; a pop must end
        // there.
        navigation = make<BaseNavigationViewController>(profile);
        tabs = make<UITabBarController>();
        tabs->setViewControllers({navigation});
        window->setRootViewController(tabs);
        window->makeKeyAndVisible();
        drain();
    }

    void TearDown() override
    {
        // Queued work runs while the window and controllers still exist. They are then released
        // before the base fixture takes down what lies beneath them.
        drain();
        tabs.reset();
        navigation.reset();
        profile.reset();
        window.reset();
        ServerTest::TearDown();
    }

    static void drain() { RunLoop::main().runUntilIdle(); }

    static bool loadingShows()
    {
        // Looks at the latest activity only; earlier ones stay in the records after they are
        // hidden.
        const auto activities = ToastCenter::shared().activities();
        return !activities.empty() && activities.back().showing;
    }

    // Signs in and gives the account the nickname through the server's own update.
    void signInAs(const std::string& nickname)
    {
        UserManager::manager().update(server.issueToken("ann@example.com"));
        // The token alone is not enough: the user record arrives later, and the nickname update
        // has to wait for it.
        ASSERT_TRUE(waitFor([] { return UserManager::manager().user().has_value(); }));
        bool done = false;
        API::updateInfo("", nickname, "").apiRequest<CommonResponse>(
            [&](const APIModel<CommonResponse>&, std::int64_t, const std::string&) { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; }));
        UserManager::updateUserInfo();
        // Waits for the nickname itself, since a record with the old name is already there while
        // the new one is being read.
        ASSERT_TRUE(waitFor([&] {
            const auto& user = UserManager::manager().user();
            return user && user->nickname == nickname;
        }));
        drain();
        // Forgets the requests made so far, so that requestsTo finds the editor's own and not the
        // update used for signing in.
        server.clearReceived();
        // The count of handled answers is remembered instead, and waitForUpdates adds to it:
        // waiting for 1 means one answer beyond the one used here.
        seedUpdates = answered(kUpdatePath);
    }

    // Waits until the app has handled `count` answers of the editor's own updates.
    bool waitForUpdates(std::size_t count) { return waitForAnswers(kUpdatePath, seedUpdates + count); }

    std::shared_ptr<InfoChangeViewController> openEditor()
    {
        auto editor = make<InfoChangeViewController>();
        // Set before the push, so the type is in place by the time the view loads and fills in its
        // title and text.
        editor->type = InfoChangeType::nickname;
        navigation->pushViewController(editor, false);
        drain();
        editor->view()->layoutIfNeeded();
        return editor;
    }

    // Replaces the field's text as a user would.
    static void retype(InfoChangeViewController& editor, const std::string& text)
    {
        auto& field = *editor.field();
        // With the whole text selected, the delete key clears the field in one step and a paste
        // replaces it.
        field.selectForTesting({0, field.text().value_or("").size()});
        if (text.empty()) {
            field.deleteBackwardForTesting();
        } else {
            field.pasteForTesting(text);
        }
    }

    // The keyboard goes (a touch outside the field), then "Confirm" is tapped.
    static void confirm(InfoChangeViewController& editor)
    {
        editor.view()->endEditing(true);
        drain();
        // The tap returns the view it hit, so this also fails when something covers the button. A
        // disabled button would let a test go on without sending anything.
        ASSERT_EQ(synthetic_touches::tap(editor.button()), editor.button());
    }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIViewController> profile;
    std::shared_ptr<UINavigationController> navigation;
    std::shared_ptr<UITabBarController> tabs;
    std::size_t seedUpdates = 0;
};

TEST_F(InfoChangeTest, ConfirmIsOnOnlyForANewNonEmptyText)
{
    signInAs("Ann");
    auto editor = openEditor();
    EXPECT_EQ(editor->title(), "Nickname");
    EXPECT_EQ(editor->field()->text(), "Ann");
    EXPECT_EQ(editor->field()->placeholder(), "Nickname");
    EXPECT_FALSE(editor->button()->isEnabled());
    EXPECT_EQ(editor->button()->currentTitle(), "Confirm");

    struct Case {
        const char* text;
        bool enabled;
    };
    // The text is compared exactly as typed: two blanks count as a text, and "Ann " differs from
    // "Ann" by its trailing blank. Only an empty field and the current nickname turn the button
    // off.
    for (const auto& c : {Case{"", false}, Case{"Bob", true}, Case{"Ann", false}, Case{"  ", true}, Case{"Ann ", true}}) {
        retype(*editor, c.text);
        EXPECT_EQ(editor->button()->isEnabled(), c.enabled) << '"' << c.text << '"';
        // The free function must give the same verdict as the button on screen.
        EXPECT_EQ(info_change::buttonEnabled(InfoChangeType::nickname, c.text), c.enabled) << '"' << c.text << '"';
    }

    // Without a user record: no current value, any text will do.
    UserManager::manager().update(std::optional<UserModel>{});
    // A missing record reads as an empty nickname, so "Ann" is new again, while an empty text
    // stays refused.
    EXPECT_EQ(info_change::text(InfoChangeType::nickname), "");
    EXPECT_TRUE(info_change::buttonEnabled(InfoChangeType::nickname, "Ann"));
    EXPECT_FALSE(info_change::buttonEnabled(InfoChangeType::nickname, ""));
}

TEST_F(InfoChangeTest, FieldAndButtonLayOutUnderTheBar)
{
    signInAs("Ann");
    auto editor = openEditor();
    const CGRect view = editor->view()->bounds();
    const CGRect button = editor->button()->frame();
    const CGRect field = editor->field()->frame();
    EXPECT_DOUBLE_EQ(button.height(), 46);
    EXPECT_DOUBLE_EQ(button.minX(), 24);
    EXPECT_DOUBLE_EQ(view.width() - button.maxX(), 24);
    // The button keeps 24 from the lower edge as well as from the sides, and the field shares its
    // left edge and width.
    EXPECT_DOUBLE_EQ(view.height() - button.maxY(), 24);
    EXPECT_DOUBLE_EQ(field.minY(), 16);
    EXPECT_DOUBLE_EQ(field.height(), 56);
    EXPECT_DOUBLE_EQ(field.minX(), button.minX());
    EXPECT_DOUBLE_EQ(field.width(), button.width());
    // The border darkens while editing.
    editor->field()->becomeFirstResponder();
    EXPECT_EQ(editor->field()->layer()->borderColor, Color::text());
    editor->field()->resignFirstResponder();
    // After editing the border returns to the grey of the secondary text, not to the palette's
    // border colour.
    EXPECT_EQ(editor->field()->layer()->borderColor, Color::subText());
}

TEST_F(InfoChangeTest, ASavedNicknameIsSentStoredAndTheEditorLeavesHalfASecondLater)
{
    signInAs("Ann");
    std::vector<std::string> posted;
    auto observer = NotificationCenter::defaultCenter().addObserver(
        "userInfoChangedNotification", nullptr, nullptr, [&](const Notification&) {
            // Reads the record from inside the notification, which shows that the new nickname is
            // stored before observers are told. A notification sent too early would record "Ann".
            posted.push_back(UserManager::manager().user()->nickname);
        });
    // The editor is held weakly from here on, so that the end of the test can show that the
    // delayed pop released it.
    std::weak_ptr<InfoChangeViewController> weak;
    {
        auto editor = openEditor();
        weak = editor;
        retype(*editor, "Bob");
        ASSERT_TRUE(editor->button()->isEnabled());
        // Clears what signing in and opening the editor may have recorded, so the count of one
        // below belongs to this save.
        ToastCenter::shared().clearRecords();
        confirm(*editor);
    }
    ASSERT_TRUE(waitForUpdates(1));
    drain();
    const auto sent = requestsTo(kUpdatePath);
    ASSERT_EQ(sent.size(), 1u);
    // Just the changed field is sent; the update's other fields are left out and not sent empty.
    EXPECT_EQ(sent[0].fields, (ReceivedRequest::Pairs{{"nickname", "Bob"}}));
    // The key window's indicator came and went.
    const auto activities = ToastCenter::shared().activities();
    ASSERT_EQ(activities.size(), 1u);
    // The indicator is attached to the window, not to the editor's view.
    EXPECT_EQ(activities[0].view.lock(), window);
    EXPECT_FALSE(activities[0].showing);
    EXPECT_EQ(posted, Lines{"Bob"});
    EXPECT_EQ(UserManager::manager().user()->nickname, "Bob");

    // Still on screen until half a second has passed.
    EXPECT_FALSE(weak.expired());
    // Time is moved by hand: at 0.4 seconds the editor must still be on top, and the further 0.1
    // reaches the half second.
    RunLoop::main().advance(0.4);
    EXPECT_EQ(navigation->topViewController(), weak.lock());
    RunLoop::main().advance(0.1);
    drain();
    EXPECT_EQ(navigation->topViewController(), profile);
    EXPECT_TRUE(weak.expired());
    // The observer's block refers to a local vector, so it is removed before the test ends.
    NotificationCenter::defaultCenter().removeObserver(observer);

    // The server keeps it: the user record read again says "Bob".
    bool reloaded = false;
    UserManager::updateUserInfo([&](const std::optional<UserModel>&, bool) { reloaded = true; });
    ASSERT_TRUE(waitFor([&] { return reloaded; }));
    EXPECT_EQ(UserManager::manager().user()->nickname, "Bob");
}

TEST_F(InfoChangeTest, ARefusalSaysWhyUnlessTheRequestLayerAlreadyDid)
{
    signInAs("Ann");
    auto editor = openEditor();
    retype(*editor, "Bob");
    struct Case {
        const char* name;
        Answer answer;
        Lines toasts;
    };
    Answer dropped;
    dropped.drop = true;
    // For code 610 the editor has to show the message itself, with a general text when the message
    // is empty. For 401 and 500 the request layer has already shown it, so a second toast from the
    // editor would break the comparison with a single line.
    const Case cases[] = {
        {"taken", Answer::envelope(610, "Nickname already taken"), {"Nickname already taken"}},
        {"no message", Answer::envelope(610, ""), {RS::net_Error()}}, // never a silent failure
        {"parameter error", Answer::envelope(401, "Nickname too long"), {"Nickname too long"}}, // the layer's own
        {"server error", Answer::envelope(500, "Busy"), {"Busy"}},                              // the layer's own
    };
    std::size_t answers = 0;
    for (const auto& c : cases) {
        // Lets the previous case's toast run out, since the check below compares all toasts that
        // are showing.
        RunLoop::main().advance(ToastCenter::defaultDuration);
        server.script("PUT", kUpdatePath, c.answer);
        confirm(*editor);
        ASSERT_TRUE(waitForUpdates(++answers)) << c.name;
        drain();
        EXPECT_EQ(ToastCenter::shared().showingToastTexts(), c.toasts) << c.name;
        EXPECT_FALSE(loadingShows()) << c.name;
        EXPECT_EQ(navigation->topViewController(), editor) << c.name;
        // The typed text and the enabled button survive a refusal, so the user can try again at
        // once, as the next case does.
        EXPECT_EQ(editor->field()->text(), "Bob") << c.name;
        EXPECT_TRUE(editor->button()->isEnabled()) << c.name;
    }
    // None of the refusals may reach the stored record.
    EXPECT_EQ(UserManager::manager().user()->nickname, "Ann");

    // A lost connection says what went wrong, as every screen does for a request without an
    // answer: in the app's own words and language, never the transport's English sentence.
    server.handle("PUT", kUpdatePath, [dropped](const ReceivedRequest&) { return dropped; });
    for (const auto& [language, text] : {std::pair{"en", "Network error, please tray again later"},
                                         std::pair{"zh-Hans", "网络错误，请稍后重试"}}) {
        Localized::manager().setLanguage(language);
        RunLoop::main().advance(ToastCenter::defaultDuration);
        confirm(*editor);
        // There is no answer to count here, so the wait is for the toast itself.
        ASSERT_TRUE(waitFor([&] { return !ToastCenter::shared().showingToastTexts().empty(); })) << language;
        EXPECT_EQ(ToastCenter::shared().showingToastTexts(), Lines{text}) << language;
        EXPECT_EQ(navigation->topViewController(), editor);
    }
}

TEST_F(InfoChangeTest, LeavingBeforeTheAnswerStillStoresAndPopsNothingElse)
{
    signInAs("Ann");
    Answer held = Answer::envelope(200);
    held.hold = true;
    // The answer is held back so that the editor can leave while the save is still pending.
    server.script("PUT", kUpdatePath, held);
    {
        auto editor = openEditor();
        retype(*editor, "Bob");
        confirm(*editor);
        confirm(*editor); // a second tap sends again
    }
    // Both requests must have arrived before the pop, otherwise the test would not cover answers
    // that come after the editor has gone.
    ASSERT_TRUE(waitFor([&] { return requestsTo(kUpdatePath).size() == 2; }));
    navigation->popViewController(false);
    drain();
    server.releaseHeld();
    ASSERT_TRUE(waitForUpdates(2));
    drain();
    // Goes well past the half second, so a pop left over from the closed editor would have
    // happened by now.
    RunLoop::main().advance(1);
    drain();
    // Storing the nickname does not depend on the editor being alive.
    EXPECT_EQ(UserManager::manager().user()->nickname, "Bob");
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(navigation->topViewController(), profile);
}

TEST_F(InfoChangeTest, TwoTapsSendTwiceAndTheStackEndsAtTheTabsRoot)
{
    signInAs("Ann");
    {
        auto editor = openEditor();
        retype(*editor, "Bob");
        confirm(*editor);
        confirm(*editor);
    }
    ASSERT_TRUE(waitForUpdates(2));
    drain();
    EXPECT_EQ(requestsTo(kUpdatePath).size(), 2u);
    // Both saves succeed and each may ask for a delayed pop. The two steps give both of them time
    // to run; a second pop must not take the root screen away.
    RunLoop::main().advance(0.5);
    drain();
    RunLoop::main().advance(0.5);
    drain();
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(navigation->topViewController(), profile);
    EXPECT_EQ(UserManager::manager().user()->nickname, "Bob");
}

TEST_F(InfoChangeTest, WithoutAUserRecordNothingIsStoredAndTheEditorStillLeaves)
{
    signInAs("Ann");
    auto editor = openEditor();
    retype(*editor, "Bob");
    // The record is removed after the typing and before the tap, so the button is already on and
    // the answer arrives with nothing to update.
    UserManager::manager().update(std::optional<UserModel>{});
    confirm(*editor);
    ASSERT_TRUE(waitForUpdates(1));
    drain();
    // The answer must not create a record out of the nickname alone.
    EXPECT_FALSE(UserManager::manager().user().has_value());
    RunLoop::main().advance(0.5);
    drain();
    // Leaving depends on the server's success, not on whether there was a record to change.
    EXPECT_EQ(navigation->topViewController(), profile);
}

} // namespace

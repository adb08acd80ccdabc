/*
 * Checks how the user manager moves between signed out and signed in, against a scripted server
 * peer. Updating the token drives everything: it announces the sign-in, sends the asset, rate and
 * user requests, and asks for the identity status once the user has loaded. The tests follow that
 * chain through the answers counted per path, the paths received and the notifications posted. The
 * manager is shared, so the tests wait for the chain to finish before they clear the record or
 * script another answer. Sign-out, failed loads and token renewal are then checked for what they
 * keep and what they drop.
 */
#include "app/account/UserManager.hpp"
#include "devserver/service/Sandbox.hpp"
#include "platform/foundation/Bundle.hpp"
#include "app/tools/NotificationKeys.hpp"
#include "app/tools/UserDefaultsKeys.hpp"
#include "platform/device/AttributionClient.hpp"
#include "platform/foundation/ConsoleLogger.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "tests/app/support/ServerTest.hpp"

#include <algorithm>
#include <filesystem>
#include <set>

namespace {

// Adds to the server fixture a sign-in that waits for its whole chain, and a record of
// notifications in the order they were posted.
class UserManagerTest : public ServerTest {
protected:
    UserManager& users() { return UserManager::manager(); }

    // Signs in with a token the server knows and waits for the user and the status to load.
    std::string signIn(const std::string& email = "a@x.com")
    {
        // A sign-in also loads the assets and the rates: wait for those answers too, so that none
        // of them reaches the server after a test has cleared its record.
        const std::size_t assets = answered("/asset/list");
        // Earlier counts are kept so that a second sign-in in the same test waits for its own
        // answers; fixed counts would already be met by the first.
        const std::size_t rates = answered("/currency/allRates");
        const std::size_t identity = answered("/user/info/identity/status");
        std::string token = server.issueToken(email);
        users().update(token);
        // The status is the last link of the chain, so its answer also means that the user record
        // has come back.
        EXPECT_TRUE(waitForAnswers("/user/info/identity/status", identity + 1));
        EXPECT_TRUE(waitForAnswers("/asset/list", assets + 1));
        EXPECT_TRUE(waitForAnswers("/currency/allRates", rates + 1));
        return token;
    }

    std::vector<std::string> posted;
    // Tests keep the returned observer in a local for as long as they want notifications recorded.
    // The optional callback runs inside the notification, which lets a test see the manager's
    // state at that very moment.
    std::shared_ptr<NotificationObserver> observe(NotificationKeys key, std::function<void()> also = nullptr)
    {
        return NotificationCenter::defaultCenter().addObserver(
            toNotificationName(key), nullptr, nullptr, [this, key, also](const Notification&) {
                posted.push_back(toNotificationName(key));
                if (also) {
                    also();
                }
            });
    }
};

TEST_F(UserManagerTest, StartsFromWhatTheDefaultsHold)
{
    EXPECT_EQ(users().token(), "");
    EXPECT_FALSE(UserManager::isLogin());
    EXPECT_EQ(users().loginEmail(), "");

    UserDefaults::standard().set("t-1", "kUserTokenKey");
    UserDefaults::standard().set("a@x.com", "kLoginEmailKey");
    // The defaults are written first because the manager reads them when it starts. Only the token
    // and the e-mail come back; the user record stays empty until it is loaded.
    restart();
    EXPECT_TRUE(UserManager::isLogin());
    EXPECT_EQ(users().token(), "t-1");
    EXPECT_EQ(users().loginEmail(), "a@x.com");
    EXPECT_FALSE(users().user());
}

TEST_F(UserManagerTest, SigningInAnnouncesItRefreshesCachesThenLoadsTheUser)
{
    std::string tokenSeenByObserver;
    auto login = observe(NotificationKeys::login, [&] { tokenSeenByObserver = users().token(); });
    auto info = observe(NotificationKeys::userInfo);

    std::string token = signIn();
    // The observer already sees the new token, so the manager stores it before announcing the
    // sign-in.
    EXPECT_EQ(tokenSeenByObserver, token);
    EXPECT_EQ(posted, (std::vector<std::string>{"loginStateChangedNotification", "userInfoChangedNotification"}));
    // The first three are sent in that order and travel side by side (the server may see them in
    // any order); the status is asked for only once the user has come back.
    ASSERT_TRUE(waitForAnswers("/asset/list", 1));
    ASSERT_TRUE(waitForAnswers("/currency/allRates", 1));
    auto paths = receivedPaths();
    // The waits above come first because the requests travel side by side; counting earlier could
    // miss one still on its way.
    ASSERT_EQ(paths.size(), 4u);
    EXPECT_EQ(std::multiset<std::string>(paths.begin(), paths.end()),
              (std::multiset<std::string>{"/asset/list", "/currency/allRates", "/user/info",
                                          "/user/info/identity/status"}));
    EXPECT_LT(std::find(paths.begin(), paths.end(), "/user/info"),
              std::find(paths.begin(), paths.end(), "/user/info/identity/status"));
    EXPECT_EQ(users().user()->email, "a@x.com");
    EXPECT_EQ(users().kyc()->status, "UNSUBMITTED");
    EXPECT_EQ(users().loginEmail(), "a@x.com");
    EXPECT_EQ(AttributionClient::shared().customerUserID(), std::to_string(users().user()->id));
    EXPECT_EQ(requestsTo("/user/info")[0].header("Authorization"), "Bearer " + token);

    restart(); // the token is kept across launches
    EXPECT_EQ(UserManager::manager().token(), token);
}

TEST_F(UserManagerTest, ANewTokenWhileSignedInOnlyReloadsTheUser)
{
    signIn();
    server.clearReceived();
    posted.clear();
    auto login = observe(NotificationKeys::login);

    users().update(server.issueToken("a@x.com"));
    // The count is 2 although the record was cleared: clearing empties the received paths, not the
    // number of answers, and signIn had already brought one.
    ASSERT_TRUE(waitForAnswers("/user/info/identity/status", 2));
    EXPECT_TRUE(posted.empty());
    // No asset or rate request appears here. Those belong to the change from signed out to signed
    // in, not to a change of token.
    EXPECT_EQ(receivedPaths(), (std::vector<std::string>{"/user/info", "/user/info/identity/status"}));
}

TEST_F(UserManagerTest, SignOutForgetsTheUserButKeepsTheEmail)
{
    signIn();
    int resets = 0;
    users().addSignOutReset([&] { ++resets; });
    auto generation = users().signInGeneration();
    server.clearReceived();
    bool clearedBeforeTheNotification = false;
    // Read inside the notification, this shows that the status is gone and the reset has run
    // before observers are told.
    auto info = observe(NotificationKeys::userInfo, [&] { clearedBeforeTheNotification = !users().kyc() && resets == 1; });

    users().logout();
    EXPECT_TRUE(clearedBeforeTheNotification);
    EXPECT_FALSE(UserManager::isLogin());
    // Sign-out removes the key altogether, unlike an update with an empty token, which stores an
    // empty text.
    EXPECT_FALSE(UserDefaults::standard().objectForKey("kUserTokenKey"));
    EXPECT_FALSE(users().user());
    EXPECT_FALSE(users().kyc());
    EXPECT_EQ(users().loginEmail(), "a@x.com");
    EXPECT_EQ(resets, 1);
    EXPECT_GT(users().signInGeneration(), generation);
    EXPECT_EQ(posted, std::vector<std::string>{"userInfoChangedNotification"});
    // Running the loop first gives any request queued by the sign-out a chance to show up in the
    // record.
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(server.received().empty());

    // Signing out again with no record held keeps the remembered e-mail.
    users().logout();
    EXPECT_EQ(users().loginEmail(), "a@x.com");
    EXPECT_EQ(UserDefaults::standard().stringForKey("kLoginEmailKey"), "a@x.com");
}

TEST_F(UserManagerTest, AnEmptyTokenWhileSignedOutAnnouncesASignInButSendsNothing)
{
    auto login = observe(NotificationKeys::login);
    users().update("");
    RunLoop::main().runUntilIdle();
    // The announcement depends on having been signed out before the update, not on the new token
    // being usable; isLogin stays false because the token is empty.
    EXPECT_EQ(posted, std::vector<std::string>{"loginStateChangedNotification"});
    EXPECT_FALSE(UserManager::isLogin());
    EXPECT_EQ(UserDefaults::standard().stringForKey("kUserTokenKey"), "");
    EXPECT_TRUE(server.received().empty());
}

TEST_F(UserManagerTest, AnswersThatArriveAfterSignOutAreDropped)
{
    users().update(server.issueToken("a@x.com"));
    users().logout(); // before the user record has come back
    // The request was already under way, so its answer still arrives after sign-out. The loop is
    // then run so that a late handler would have had its chance to store the user.
    ASSERT_TRUE(waitForAnswers("/user/info", 1));
    RunLoop::main().runUntilIdle();
    EXPECT_FALSE(users().user());
    EXPECT_FALSE(users().kyc());
}

TEST_F(UserManagerTest, UpdateUserInfoReportsWhatItLoaded)
{
    // The outer optional tells whether the callback has run, apart from the user and the loaded
    // flag it reports.
    std::optional<std::pair<std::optional<UserModel>, bool>> result;
    auto record = [&](const std::optional<UserModel>& user, bool loaded) { result.emplace(user, loaded); };

    UserManager::updateUserInfo(record); // signed out: at once, no request
    // There is no wait here on purpose: the callback must have run before updateUserInfo returned.
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->first);
    EXPECT_FALSE(result->second);

    signIn();
    result.reset();
    server.script("GET", "/user/info", Answer::envelope(500, "down"));
    UserManager::updateUserInfo(record);
    ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
    EXPECT_EQ(result->first, users().user()); // the record held so far
    EXPECT_FALSE(result->second);

    result.reset();
    auto kycBefore = users().kyc();
    // This time the user loads and only the status fails. The result still counts as loaded, and
    // the status held before is kept.
    server.script("GET", "/user/info/identity/status", Answer::envelope(500, "down"));
    UserManager::updateUserInfo(record);
    ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
    EXPECT_TRUE(result->second);
    EXPECT_EQ(users().kyc()->status, kycBefore->status);
}

TEST_F(UserManagerTest, TheIdentityStatusIsTheSignedInAccountsOwn)
{
    // The real resources are needed for the status text, which desc looks up.
    setBundle(make<Bundle>(std::filesystem::path(VORLIX_SOURCE_DIR) / "app" / "Resources"));
    // The status is set before signing in, because the sign-in is what fetches it.
    server.sandbox().setIdentityStatus("a@x.com", "REJECTED", "The photo is blurred");
    signIn("a@x.com");
    ASSERT_TRUE(users().kyc());
    EXPECT_EQ(users().kyc()->status, "REJECTED");
    EXPECT_EQ(users().kyc()->rejectReason, "The photo is blurred");
    EXPECT_EQ(users().kyc()->kyc_status(), CommonKycStatus::rejected);
    EXPECT_EQ(desc(users().kyc()->kyc_status()), "Rejected");

    users().logout();
    // The refusal and its reason must not carry over from the account that signed out.
    signIn("b@x.com"); // another account, which never submitted
    EXPECT_EQ(users().kyc()->status, "UNSUBMITTED");
    EXPECT_EQ(users().kyc()->rejectReason, "");
}

TEST_F(UserManagerTest, TokenRenewal)
{
    signIn();
    std::string renewed = server.issueToken("a@x.com");
    struct Case {
        const char* what;
        std::optional<std::string> data;
        bool renewed;
    };
    // Only a non-empty text counts as a token; every other kind of data leaves the current one in
    // place, even with a success code.
    const Case cases[] = {
        {"a new token", "\"" + renewed + "\"", true},
        {"an empty text", R"("")", false},
        {"a number", "5", false},
        {"an object", "{}", false},
        {"no data", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken anew for each row: after the first row this is the renewed token, which the later
        // rows must leave alone.
        std::string before = users().token();
        server.script("PUT", "/user/auth/token/refresh", Answer::envelope(200, "", c.data));
        // A new capture for each row keeps the first row's log line from counting for the rows
        // after it.
        ConsoleLogCapture log;
        std::size_t renewals = answered("/user/auth/token/refresh");
        std::size_t reloads = answered("/user/info/identity/status");
        UserManager::refreshToken();
        ASSERT_TRUE(waitForAnswers("/user/auth/token/refresh", renewals + 1));
        EXPECT_EQ(users().token(), c.renewed ? renewed : before);
        if (c.renewed) {
            // Waiting for the reload here keeps its requests from running on into the next row.
            ASSERT_TRUE(waitForAnswers("/user/info/identity/status", reloads + 1)); // the reload it starts
        }
        EXPECT_TRUE(UserManager::isLogin());
        bool logged = false;
        for (auto& line : log.messages()) {
            // The log may show the first four characters followed by an ellipsis, enough to tell
            // tokens apart.
            logged |= line.find("new token is " + renewed.substr(0, 4) + "…") != std::string::npos;
            EXPECT_EQ(line.find(renewed), std::string::npos) << line; // never the whole token
        }
        EXPECT_EQ(logged, c.renewed);
    }

    // Unlike unusable data in a successful answer, which changes nothing, this code in the answer
    // signs the user out.
    server.script("PUT", "/user/auth/token/refresh", Answer::envelope(402, "expired"));
    UserManager::refreshToken();
    ASSERT_TRUE(waitFor([] { return !UserManager::isLogin(); }));
}
} // namespace

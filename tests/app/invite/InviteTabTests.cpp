// The invite tab in the launched app's tab bar against the server peer: the statistics loaded
// once, the cards, the way to the invitee list and to the poster (also from
// Common::showInviteShare without a record), and that tap under every fault of the server.
#include "app/account/UserManager.hpp"
#include "app/base/ImageTextView.hpp"
#include "app/base/view/TitleValueLabelView.hpp"
#include "app/invite/CommonInviteShare.hpp"
#include "app/invite/InviteCodeView.hpp"
#include "app/invite/InviteHistoryView.hpp"
#include "app/common/ReloadThrottle.hpp"
#include "app/invite/InviteViewController.hpp"
#include "app/invite/records/InviteRecordsViewController.hpp"
#include "app/invite/share/InviteShareViewController.hpp"
#include "app/shell/BaseTabBarController.hpp"
#include "app/tools/copy/TitleValueCopyView.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/net/HTTPClient.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/controllers/UIBarButtonItem.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controllers/UINavigationItem.hpp"
#include "platform/ui/controllers/UITabBar.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/lists/UITableView.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/shell/ShellTest.hpp"
#include "tests/app/support/FaultTable.hpp"
#include "tests/support/ui/ViewQueries.hpp"

#include <gtest/gtest.h>

namespace {

// Drives the invite screen with synthetic taps and compares the text and frames of its views with
// answers scripted for one statistics path. launchTabBar() finds the controllers that the other
// helpers read, so it has to run before them. showInvite() calls it, then scripts the answer
// before selecting the tab, because showing the tab is what sends the request. Tests that look at
// the waiting state hold the answer back, check the screen, then release it. The last fixture
// reuses the same helpers to put the Invite Friends tap through the shared fault table.
const std::string kInviterPath = "/activity/invite/inviterData";
// The profit arrives as text and is formatted only for display: "1234.5" is expected as
// "$1,234.50". The two counts are joined with the successes first, so 3 and 7 read "3/7".
const char* const kStatistics = R"({"inviteCode":"AB12CD","inviteAddress":"https://pay.example.test/r/AB12CD",)"
                                R"("inviteCount":7,"inviteSuccess":3,"totalProfit":"1234.5","bind":false,"kyc":false})";

// The controllers are null until launchTabBar() has run. The fixture then co-owns them, which
// keeps them alive even after the window lets go of them.
class InviteTabTest : public ShellTest {
protected:
    // Signed in, the tab bar at the root with the launch's own requests answered; the invite tab
    // not yet shown.
    void launchTabBar()
    {
        // Skipped when a session is already there, so the helper can run again within one test, as
        // the looping tests do after restart().
        if (!UserManager::isLogin()) {
            signIn();
        }
        launch();
        // Waits out the launch's own traffic, so that its requests and messages do not mix with
        // those of the tab under test.
        EXPECT_TRUE(waitFor([] { return HTTPClient::shared().requestsInFlight() == 0; }));
        drain();
        tabBar = std::dynamic_pointer_cast<BaseTabBarController>(rootScreen());
        ASSERT_TRUE(tabBar);
        // The invite screen is the root of the navigation stack at index 2, the same index that
        // selectTab(2) taps.
        navigation = std::dynamic_pointer_cast<UINavigationController>(tabBar->viewControllers().at(2));
        invite = std::dynamic_pointer_cast<InviteViewController>(navigation->viewControllers().front());
        ASSERT_TRUE(invite);
        keyWindow()->layoutIfNeeded();
    }
    // Goes through a touch on the tab bar's item rather than setting the selection, so the bar's
    // own handling is exercised too. An index past the last item throws from at().
    void selectTab(std::size_t index)
    {
        synthetic_touches::tap(tabBar->tabBar()->itemViews().at(index));
        drain();
    }
    // The invite tab shown with `answer` to its request, waited for.
    void showInvite(Answer answer)
    {
        launchTabBar();
        server.script("GET", kInviterPath, std::move(answer));
        // Counted before the tap, so the wait below is for one answer more than before, whatever
        // this path has answered already.
        const std::size_t before = answered(kInviterPath);
        // The baseline lets a test tell a message of the tab from those left by the launch.
        toastsBeforeTheTab = ToastCenter::shared().toasts().size();
        selectTab(2);
        EXPECT_TRUE(waitForAnswers(kInviterPath, before + 1));
        drain();
    }

    // These readers take the text of the labels on screen, not the model. A label without text and
    // one with empty text both read as "".
    std::string earned() const { return invite->historyView()->totolEarned()->topLabel()->text().value_or(""); }
    std::string complete() const { return invite->historyView()->complete()->topLabel()->text().value_or(""); }
    std::string code() const { return invite->codeView()->codeView()->valueLabel()->text().value_or(""); }
    std::string link() const { return invite->codeView()->linkView()->valueLabel()->text().value_or(""); }
    std::shared_ptr<UIViewController> top() const { return navigation->topViewController(); }
    bool windowShowsLoading() const { return ToastCenter::shared().toastActivityView(*keyWindow()) != nullptr; }
    // A failed assertion here returns from this helper only; the calling test carries on.
    void tapInviteFriends() { ASSERT_TRUE(synthetic_touches::tap(findButton(invite->view(), "Invite Friends"))); }

    std::shared_ptr<BaseTabBarController> tabBar;
    std::shared_ptr<UINavigationController> navigation;
    std::shared_ptr<InviteViewController> invite;
    std::size_t toastsBeforeTheTab = 0;
};

// Follows one launch through three stages: the placeholders while the answer is held, the figures
// once it is released, and the reload after the throttle's interval has passed.
TEST_F(InviteTabTest, TheStatisticsLoadWhenTheTabShowsAtMostOnceEveryFewSeconds)
{
    launchTabBar();
    EXPECT_EQ(requestsTo(kInviterPath).size(), 0u) << "nothing before the tab shows";
    server.script("GET", kInviterPath, Answer::envelope(200, "", kStatistics).held());
    selectTab(2);
    // Waits for the request to reach the server, not for its answer, so the placeholders are read
    // while the load is still pending.
    ASSERT_TRUE(waitFor([&] { return requestsTo(kInviterPath).size() == 1; }));
    drain();
    EXPECT_EQ(earned(), "$0");
    EXPECT_EQ(complete(), "0/0");
    EXPECT_EQ(code(), "");
    EXPECT_EQ(link(), "");

    server.releaseHeld();
    ASSERT_TRUE(waitForAnswers(kInviterPath, 1));
    drain();
    EXPECT_EQ(earned(), "$1,234.50");
    EXPECT_EQ(invite->historyView()->totolEarned()->bottomLabel()->text(), "Total earned");
    EXPECT_EQ(complete(), "3/7");
    EXPECT_EQ(invite->historyView()->complete()->bottomLabel()->text(), "Complete");
    EXPECT_EQ(code(), "AB12CD");
    EXPECT_EQ(link(), "https://pay.example.test/r/AB12CD");
    EXPECT_TRUE(findLabel(invite->view(), "When your friend apply a card by your referral code, you will earn $10"));

    selectTab(1);
    selectTab(2);
    // A second request would need time to arrive, so the count is taken only when nothing is in
    // flight.
    waitFor([] { return HTTPClient::shared().requestsInFlight() == 0; });
    EXPECT_EQ(requestsTo(kInviterPath).size(), 1u) << "not again on showing the tab again within seconds";

    // A friend signs up meanwhile: the tab, shown again later, shows it.
    server.script("GET", kInviterPath, Answer::envelope(200, "", R"({"inviteCode":"AB12CD","inviteCount":8,"inviteSuccess":3,"totalProfit":"1234.5"})"));
    // Moves the main run loop's time on by the interval instead of sleeping. The tab must then be
    // left and shown again, since showing it is what asks for the load.
    RunLoop::main().advance(ReloadThrottle::interval);
    selectTab(1);
    selectTab(2);
    ASSERT_TRUE(waitForAnswers(kInviterPath, 2));
    drain();
    EXPECT_EQ(requestsTo(kInviterPath).size(), 2u);
    EXPECT_EQ(complete(), "3/8");
}

// The button over the code card hid the link's title at the first display; it stands in a band
// of its own below the list, at the first layout as after any scrolling.
TEST_F(InviteTabTest, InviteFriendsNeverLiesOverTheCodeCard)
{
    showInvite(Answer::envelope(200, "", kStatistics));
    keyWindow()->layoutIfNeeded();
    auto button = findButton(invite->view(), "Invite Friends");
    auto link = invite->codeView()->linkView();
    ASSERT_TRUE(button);
    const auto list = invite->table();
    // Checks both ends of the scroll range: the top, and the offset at which the end of the
    // content meets the list's lower edge.
    for (const CGFloat offset : {0.0, list->contentSize().height - list->bounds().height()}) {
        // Content shorter than the list would give a negative offset: 500 points in a list of 600
        // gives -100, which is raised to 0.
        list->setContentOffset({0, std::max<CGFloat>(0, offset)});
        keyWindow()->layoutIfNeeded();
        SCOPED_TRACE(offset);
        EXPECT_FALSE(overlapOnScreen(*button, *list)) << "the button is drawn over the list";
        const CGRect linkShown = frameInWindow(*link).intersection(frameInWindow(*list)); // the list clips it
        EXPECT_TRUE(frameInWindow(*button).intersection(linkShown).isEmpty()) << "the button covers the link";
    }
    // The loop has left the list at its last offset, which this check relies on. Half a point is
    // allowed for rounding.
    EXPECT_LE(frameInWindow(*link).maxY(), frameInWindow(*list).maxY() + 0.5) << "scrolled to the end, the link shows whole";
}

// Covers a successful answer whose data is null and a refusal with a message. Both must look like
// a tab that has not loaded yet.
TEST_F(InviteTabTest, AnswersWithoutARecordLeaveThePlaceholdersSilently)
{
    struct Case {
        const char* name;
        Answer answer;
    };
    const Case cases[] = {
        {"no statistics", Answer::envelope(200, "", "null")},
        {"refused", Answer::envelope(603, "Not now")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts the app afresh, so nothing shown or loaded in the first can stand in
        // for the second.
        restart();
        showInvite(c.answer);
        EXPECT_EQ(earned(), "$0");
        EXPECT_EQ(complete(), "0/0");
        EXPECT_EQ(code(), "");
        EXPECT_EQ(ToastCenter::shared().toasts().size(), toastsBeforeTheTab) << "no message of the tab's own";
    }
}

// Feeds the history view directly, without launching the tab or asking the server.
TEST_F(InviteTabTest, TheFiguresOfARecord)
{
    struct Case {
        InviterModel model;
        const char* earned;
        const char* complete;
    };
    auto history = make<InviteHistoryView>();
    // An empty profit reads "--", unlike the "$0" shown before any record arrives, and "0.5" is
    // filled out to two decimals.
    for (const Case& c : {Case{{.inviteCount = 0, .inviteSuccess = 0, .totalProfit = ""}, "--", "0/0"},
                          Case{{.inviteCount = 12, .inviteSuccess = 10, .totalProfit = "0.5"}, "$0.50", "10/12"}}) {
        history->setModel(c.model);
        EXPECT_EQ(history->totolEarned()->topLabel()->text(), c.earned);
        EXPECT_EQ(history->complete()->topLabel()->text(), c.complete);
    }
    // The view is shared by both cases, so it still holds the second one's figures when it is
    // given no record.
    history->setModel(std::nullopt);
    EXPECT_EQ(history->complete()->topLabel()->text(), "10/12") << "no record changes nothing";
}

TEST_F(InviteTabTest, TheHeadersGeometryOnA375PointPhone)
{
    showInvite(Answer::envelope(200, "", kStatistics));
    auto header = invite->tableHeaderView;
    ASSERT_TRUE(header);
    const auto banner = header->subviews().front();
    EXPECT_DOUBLE_EQ(banner->frame().height(), 160);
    EXPECT_EQ(banner->frame().width(), 327);
    EXPECT_DOUBLE_EQ(invite->historyView()->totolEarned()->frame().width(), 127.5);
    EXPECT_DOUBLE_EQ(invite->historyView()->complete()->frame().width(), 127.5);
    // The spacer closes the header. Its 76 points equal the button's height of 56 plus the 20
    // points left below it, both checked at the end of this test.
    const auto spacer = header->subviews().back();
    EXPECT_EQ(spacer->frame().height(), 76);
    EXPECT_EQ(spacer->frame().maxY(), header->frame().height());
    const auto titleItem = invite->navigationItem()->leftBarButtonItem();
    ASSERT_TRUE(titleItem && titleItem->customView());
    EXPECT_EQ(titleItem->customView()->frame().size, (CGSize{155, 24}));
    const auto button = findButton(invite->view(), "Invite Friends");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->frame().height(), 56);
    EXPECT_EQ(button->frame().maxY(), invite->view()->frame().height() - 20);
}

// Runs once with a loaded record and once after a refusal. The list opens either way, and its
// optional model is set only in the first case.
TEST_F(InviteTabTest, TheHistoryRowOpensTheInviteeListWithTheTabsRecord)
{
    for (bool answered : {false, true}) {
        SCOPED_TRACE(answered);
        restart();
        showInvite(answered ? Answer::envelope(200, "", kStatistics) : Answer::envelope(603, "Not now"));
        synthetic_touches::tap(invite->historyView()->titleView());
        drain();
        auto records = std::dynamic_pointer_cast<InviteRecordsViewController>(top());
        ASSERT_TRUE(records);
        EXPECT_EQ(records->model.has_value(), answered);
        if (answered) {
            // The record is passed on as received: the raw "1234.5", not the formatted
            // "$1,234.50".
            EXPECT_EQ(records->model->totalProfit, "1234.5");
        }
    }
}

// Takes both ways to the poster in turn: from the tab, which holds a record, and from the shared
// function called with none.
TEST_F(InviteTabTest, InviteFriendsOpensThePosterAtOnceWithARecordElseLoadsOne)
{
    showInvite(Answer::envelope(200, "", kStatistics));
    tapInviteFriends();
    drain();
    auto poster = std::dynamic_pointer_cast<InviteShareViewController>(top());
    ASSERT_TRUE(poster);
    EXPECT_EQ(poster->model->inviteCode, "AB12CD");
    // The one request counted is the tab's own load.
    EXPECT_EQ(requestsTo(kInviterPath).size(), 1u) << "no request with a record";

    // Without a record (as the profile's invite row opens it), from the screen on display.
    navigation->popViewController(false);
    drain();
    server.script("GET", kInviterPath,
                  Answer::envelope(200, "", R"({"inviteCode":"ZZ99ZZ","inviteAddress":"https://pay.example.test/r/ZZ99ZZ"})").held());
    Common::showInviteShare(std::nullopt);
    ASSERT_TRUE(waitFor([&] { return requestsTo(kInviterPath).size() == 2; }));
    drain();
    // While the answer is held, the loading indicator is up and the invite screen stays on top;
    // the poster is pushed only once a record is there.
    EXPECT_TRUE(windowShowsLoading());
    EXPECT_EQ(top(), invite);
    server.releaseHeld();
    ASSERT_TRUE(waitForAnswers(kInviterPath, 2));
    drain();
    EXPECT_FALSE(windowShowsLoading());
    poster = std::dynamic_pointer_cast<InviteShareViewController>(top());
    ASSERT_TRUE(poster);
    EXPECT_EQ(poster->model->inviteCode, "ZZ99ZZ");
    EXPECT_EQ(code(), "AB12CD") << "the record is not handed back to the tab";
}

TEST_F(InviteTabTest, AnAnswerAfterTheTabBarHasGoneChangesNothing)
{
    launchTabBar();
    server.script("GET", kInviterPath, Answer::envelope(200, "", kStatistics).held());
    selectTab(2);
    ASSERT_TRUE(waitFor([&] { return requestsTo(kInviterPath).size() == 1; }));
    // Watches the controller without owning it, so its release can be observed.
    std::weak_ptr<InviteViewController> gone = invite;
    // The fixture's own references have to go first. Any one of them left could keep the
    // controller alive, and the check for its release would fail.
    invite.reset();
    navigation.reset();
    tabBar.reset();
    keyWindow()->setRootViewController(make<UIViewController>());
    drain();
    EXPECT_TRUE(gone.expired());
    // The answer now arrives for a screen that no longer exists, and the test passes if handling
    // it does no harm.
    server.releaseHeld();
    EXPECT_TRUE(waitForAnswers(kInviterPath, 1));
    drain();
}

class InviteFriendsFaultTest : public FaultTest<InviteTabTest> {};

TEST_P(InviteFriendsFaultTest, WithoutARecordEndsInAStateThePersonUnderstands)
{
    checkRule({
        .method = "GET",
        .path = kInviterPath,
        .good = [] { return Answer::envelope(200, "", kStatistics); },
        // The tab's own load is refused (it tells nothing), so the tap has no record; the peer
        // starts again on its port, so that the tap's request goes out on a new connection and
        // the dropped row drops the one request it sent.
        .setUp =
            [&] {
                showInvite(Answer::envelope(603, "Not now"));
                // Read before the stop, so that the server can be started again on the same port.
                const int port = server.port();
                server.stop();
                ASSERT_EQ(server.start(port), port);
            },
        .tap = [&] { tapInviteFriends(); },
        .state =
            [&] {
                const bool poster = std::dynamic_pointer_cast<InviteShareViewController>(top()) != nullptr;
                // Staying on the invite screen counts as usable but not succeeded; only the poster
                // is success. A loading indicator still showing makes either screen unusable.
                return ScreenState{.usable = !windowShowsLoading() && (poster || top() == invite), .succeeded = poster};
            },
    });
}
// A TEST_P runs only for the parameters it is instantiated with, and this line supplies them.
VORLIX_FAULT_TABLE(InviteFriendsFaultTest);

} // namespace

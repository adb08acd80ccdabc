// The free-card activity page against the peer over loopback, pushed with a category as an opener
// would: the offer and its steps, the rules, the main button by the user's state, joining and
// continuing into the deposit page, the countdown on the virtual clock (ended at once when no
// time is left or the start is unreadable), sharing into the poster page, the guards that send
// one join and one share load per tap, and the fault table.
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/base/view/EdgeLabel.hpp"
#include "app/card/free/FreeGetRecordViewController.hpp"
#include "app/card/free/FreeGetShareViewController.hpp"
#include "app/card/free/FreeGetViewController.hpp"
#include "app/card/view/CardView.hpp"
#include "app/wallet/AssetsManager.hpp"
#include "app/wallet/CryptoDepositViewController.hpp"
#include "devserver/service/Sandbox.hpp"
#include "platform/foundation/Date.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/net/HTTPClient.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/controllers/UIBarButtonItem.hpp"
#include "platform/ui/controllers/UINavigationItem.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/support/FaultTable.hpp"
#include "tests/app/support/FundingTest.hpp"
#include "tests/app/support/ToastTexts.hpp"
#include "tests/support/ui/ReleaseWatch.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Pushes the activity page onto a fresh navigation stack and compares what it shows, sends and
// opens with the answers the server was told to give. The JSON helpers build a detail answer,
// which a test hands to server.script() or, for participations, to the sandbox before it calls
// open(), because the page reads its detail once. Request counts run on for the whole test, so
// helpers compare with a count taken before the tap. The countdown moves only when a test advances
// the run loop's clock. The closing fixture runs the join through the shared fault rule.
const char* kDetail = "/activity/cardFree/detail";
const char* kJoin = "/activity/cardFree/join";
const char* kInviter = "/activity/invite/inviterData";

// Milliseconds since 1970 of `secondsAgo` before the virtual clock's now, as text.
std::string activityStartedAgo(std::int64_t secondsAgo)
{
    // A negative argument gives a start in the future: -100 adds 100,000 milliseconds to now.
    return std::to_string(static_cast<std::int64_t>(Date::now().timeIntervalSince1970 * 1000) - secondsAgo * 1000);
}

// A detail answer: the terms as given, and "on" when a participation is given.
std::string detailJson(const nlohmann::json& terms, const std::optional<nlohmann::json>& on = std::nullopt)
{
    // The card is put in even when the terms are null, so such an answer still carries a record
    // and lacks just its "activityInfo".
    nlohmann::json detail{{"card", {{"id", 3}, {"name", "Vorlix Free"}, {"type", "VIRTUAL"}}}};
    if (!terms.is_null()) {
        detail["activityInfo"] = terms;
    }
    if (on) {
        detail["on"] = *on;
    }
    return detail.dump();
}

// The amount travels as text and the limit in seconds: the default 86400 is what the page words as
// 24 hours.
nlohmann::json terms(std::int64_t timeLimit = 86400, const std::string& required = "50")
{
    return {{"cardId", 3}, {"currency", "USDT"}, {"requiredAmount", required}, {"timeLimit", timeLimit}};
}

// The amounts differ from those of terms() on purpose of telling them apart: 100 - 30.5 leaves
// 69.50, while the 50 of the terms would leave 19.50.
nlohmann::json running(const std::string& createTime, std::int64_t timeLimit, const std::string& status = "ONGOING")
{
    return {{"categoryId", 3},       {"createTime", createTime}, {"timeLimit", timeLimit},
            {"requiredAmount", "100"}, {"rechargedAmount", "30.5"}, {"status", status}};
}

// The first label under `root` whose text holds `fragment`.
std::shared_ptr<UILabel> labelContaining(const std::shared_ptr<UIView>& root, const std::string& fragment)
{
    // A label without text is searched as an empty string, so it cannot match a fragment that has
    // characters.
    return find<UILabel>(root, [&](const UILabel& label) { return label.text().value_or("").find(fragment) != std::string::npos; });
}

// Keeps a stack of the opener with the page above it, so a test can tell a page that was replaced
// from one that was covered.
class FreeGetTest : public FundingTest {
protected:
    void SetUp() override
    {
        // The test framework calls just this override, so the base's preparation has to be run
        // from here, and before the window is used below.
        FundingTest::SetUp();
        opener = make<UIViewController>();
        navigation = make<BaseNavigationViewController>(opener);
        window->setRootViewController(navigation);
        drain();
        // The toast list is shared by the whole process; emptied here, it holds only what the test
        // itself brings up.
        ToastCenter::shared().clearRecords();
    }

    // Pushes the page for the category; waits for its detail when it asks for one.
    void open(std::optional<std::int64_t> categoryId = 3)
    {
        page = make<FreeGetViewController>();
        // Set before the push, since loading the view is what sends the detail request.
        page->categoryId = categoryId;
        navigation->pushViewController(page, false);
        // Waits for no request in flight instead of counting answers: without a category nothing
        // is sent, and a count would never be reached.
        ASSERT_TRUE(waitFor([] { return HTTPClient::shared().requestsInFlight() == 0; })) << "the detail answered";
        drain();
        // Frames are settled before a test taps a button or measures one.
        window->layoutIfNeeded();
    }
    // Back to the screen before the page.
    void leave()
    {
        navigation->popToRootViewController(false);
        drain();
    }
    // The user's participations at the peer become these.
    void participate(const std::vector<nlohmann::json>& participations)
    {
        // The vector becomes one JSON array, which replaces what the peer held for this user. It
        // has to come before open(), as an open page does not ask again.
        ASSERT_TRUE(server.sandbox().setFreeCardParticipations(email, nlohmann::json(participations).dump()));
    }
    std::shared_ptr<UIButton> button(const std::string& title) const { return findButton(page->view(), title); }
    std::shared_ptr<UIButton> recordButton() const
    {
        auto item = page->navigationItem()->rightBarButtonItem();
        // Null both when there is no item on the right and when its view is not a button.
        return item ? std::dynamic_pointer_cast<UIButton>(item->customView()) : nullptr;
    }
    std::shared_ptr<EdgeLabel> badge() const { return find<EdgeLabel>(page->view()); }
    // An empty string stands for a missing badge, which lets the table of cases write "no badge"
    // as a text like the others.
    std::string badgeText() const { return badge() ? badge()->text().value_or("") : ""; }
    std::shared_ptr<UILabel> tip() const
    {
        // Matched by its opening words, because the amount that follows changes with the
        // participation.
        return find<UILabel>(page->view(), [](const UILabel& label) {
            return label.text().value_or("").starts_with("You still need");
        });
    }
    bool indicatorOnPage() const { return ToastCenter::shared().toastActivityView(*page->view()) != nullptr; }
    // A header view without subviews counts as not built, so an empty placeholder does not pass
    // for the offer.
    bool headerBuilt() const { return page->tableHeaderView && !page->tableHeaderView->subviews().empty(); }
    // Counts from the start of the test across the pages it opened, not for the current page
    // alone.
    std::size_t sent(const char* path) const { return requestsTo(path).size(); }
    // Taps the button (its title) and waits for the answers to `path` it asked for.
    void tapAndSettle(const std::string& title, const char* path, std::size_t taps = 1)
    {
        // The answers are counted before the first tap; a count taken afterwards could already
        // include the one being waited for.
        const std::size_t before = answered(path);
        for (std::size_t i = 0; i < taps; ++i) {
            synthetic_touches::tap(button(title));
        }
        ASSERT_TRUE(waitForAnswers(path, before + 1));
        drain();
    }
    // Taps the button twice while the server holds its answer, then refuses with "Service busy".
    void tapTwiceAndRefuse(const std::string& title, const char* method, const char* path)
    {
        const std::size_t before = answered(path);
        server.script(method, path, Answer::envelope(500, "Service busy").held());
        synthetic_touches::tap(button(title));
        synthetic_touches::tap(button(title));
        // Measured from zero, so it waits only for a path that the test has not asked before.
        ASSERT_TRUE(waitFor([&] { return sent(path) > 0; }));
        // Gives a second request, had one been started, the chance to show up in the count before
        // the answer is let go.
        drain();
        server.releaseHeld();
        ASSERT_TRUE(waitForAnswers(path, before + 1));
        drain();
    }
    std::shared_ptr<CryptoDepositViewController> depositOnTop() const
    {
        return std::dynamic_pointer_cast<CryptoDepositViewController>(navigation->topViewController());
    }
    // Read together with depositOnTop(): a deposit page on top with this false means it took the
    // page's place.
    bool pageInStack() const
    {
        const auto stack = navigation->viewControllers();
        return std::find(stack.begin(), stack.end(), page) != stack.end();
    }

    std::shared_ptr<UIViewController> opener;
    std::shared_ptr<BaseNavigationViewController> navigation;
    // A strong reference that outlives a pop, so a test about the page's release has to clear it
    // first.
    std::shared_ptr<FreeGetViewController> page;
};

TEST_F(FreeGetTest, TheOfferItsStepsAndRulesThenJoiningPutsTheDepositPageInItsPlace)
{
    page = make<FreeGetViewController>();
    page->categoryId = 3;
    // Asking for the view loads it and starts the request, so the indicator can be seen while the
    // answer is still out. open() would return only after the answer.
    page->view();
    EXPECT_TRUE(indicatorOnPage()) << "the detail loads under the page's indicator";
    navigation->pushViewController(page, false);
    ASSERT_TRUE(waitForAnswers(kDetail, 1));
    drain();
    window->layoutIfNeeded();
    ASSERT_EQ(sent(kDetail), 1u);
    EXPECT_EQ(requestsTo(kDetail)[0].queryValue("categoryId"), "3");
    EXPECT_FALSE(indicatorOnPage());

    EXPECT_NE(find<CardView>(page->view()), nullptr);
    EXPECT_NE(button("Process steps"), nullptr);
    EXPECT_NE(findLabel(page->view(), "Verification complete"), nullptr);
    // The texts come from the terms the peer gives by itself: an amount of 50 is written $50.00,
    // and 86400 seconds are 24 hours.
    EXPECT_NE(findLabel(page->view(), "Recharging $50.00 within 24 hours, we will open the card for you for free."), nullptr);
    ASSERT_NE(button("Get it for free now"), nullptr);
    EXPECT_TRUE(button("Get it for free now")->isEnabled());
    for (const char* title : {"Process steps", "Share this"}) {
        auto placed = button(title);
        ASSERT_NE(placed, nullptr);
        // The picture has to start at or beyond the point where the title ends, the reverse of a
        // button's usual order.
        EXPECT_GE(placed->imageView()->frame().minX(), placed->titleLabel()->frame().maxX()) << title << ": image after title";
    }
    // The steps' icon, a larger square than its 34-point button, is shown in proportion inside it.
    const auto stepIcon = button("Process steps")->imageView();
    ASSERT_NE(stepIcon->image(), nullptr);
    const CGSize picture = stepIcon->image()->size();
    const CGRect shown = contentModeRect(stepIcon->contentMode, picture, stepIcon->bounds());
    EXPECT_LE(shown.height(), 34);
    // Compares the two proportions by cross-multiplying, which needs no division. A picture of 68
    // by 68 shown at 34 by 34 gives 34 * 68 on both sides.
    EXPECT_NEAR(shown.width() * picture.height, shown.height() * picture.width, 1e-6);
    // The tip and the badge belong to a running participation, and this user has none yet.
    EXPECT_EQ(tip(), nullptr);
    EXPECT_EQ(badge(), nullptr);

    synthetic_touches::tap(button("Process steps"));
    drain();
    ASSERT_NE(popupOnScreen(), nullptr);
    EXPECT_NE(labelContaining(popupOnScreen(),
                              " \n2. The validity period of the recharge is 24H, and it will be cleared when it expires. \n"),
              nullptr);
    EXPECT_NE(findLabel(popupOnScreen(), "Tips"), nullptr);
    tapBackdrop();
    EXPECT_EQ(popupOnScreen(), nullptr);

    tapAndSettle("Get it for free now", kJoin);
    ASSERT_EQ(sent(kJoin), 1u);
    EXPECT_EQ(requestsTo(kJoin)[0].field("categoryId"), "3");
    auto deposit = depositOnTop();
    ASSERT_NE(deposit, nullptr);
    ASSERT_TRUE(deposit->asset.has_value());
    EXPECT_EQ(deposit->asset->assetId, 1) << "the first crypto asset";
    EXPECT_FALSE(pageInStack());
    EXPECT_FALSE(indicatorOnPage());
    EXPECT_EQ(toastTexts(), std::vector<std::string>{});

    // Reads the peer's own records, so the join is known to have been carried out there and not
    // merely to have been answered.
    const auto kept = nlohmann::json::parse(server.sandbox().freeCardParticipations(email));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0]["categoryId"], 3);
    EXPECT_EQ(kept[0]["status"], "ONGOING");

    // The deposit page replaced the activity page, so one pop has to reach the opener.
    navigation->popViewController(false);
    drain();
    EXPECT_EQ(navigation->topViewController(), opener) << "back leads to the screen before the page";
}

// Opens a new page for every state and checks the title, the tip with its badge, and what a tap on
// the button does.
TEST_F(FreeGetTest, TheMainButtonFollowsTheUsersState)
{
    struct Case {
        const char* status; // none: no participation
        const char* title;
        bool enabled;
        bool tipAndBadge;
    };
    const std::vector<Case> cases{
        {nullptr, "Get it for free now", true, false},
        {"ONGOING", "Continue recharging", true, true},
        {"SUCCESS", "Success", false, false},
        {"EXPIRED", "Expired", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Each participation has 7200 - 60 = 7140 seconds left. A missing badge in the SUCCESS and
        // EXPIRED cases is therefore due to the status and not to the time having run out.
        server.script("GET", kDetail,
                      Answer::envelope(200, "", detailJson(terms(), c.status ? std::optional(running(activityStartedAgo(60), 7200, c.status))
                                                                              : std::nullopt)));
        open();
        auto main = button(c.title);
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(main->isEnabled(), c.enabled);
        EXPECT_EQ(tip() != nullptr, c.tipAndBadge);
        EXPECT_EQ(badge() != nullptr, c.tipAndBadge);

        // Taken per case because the count carries over: the first case sends a join, and the
        // later ones must leave it at that number.
        const std::size_t joins = sent(kJoin);
        if (c.status == nullptr) {
            tapAndSettle(c.title, kJoin);
        } else {
            // No join is expected in these states, so waiting for an answer as above would run
            // into the time limit.
            synthetic_touches::tap(main);
            drain();
        }
        EXPECT_EQ(sent(kJoin), joins + (c.status == nullptr ? 1 : 0)) << "only joining sends";
        EXPECT_EQ(depositOnTop() != nullptr, c.enabled) << "joining and continuing lead to the deposit page";
        // The enabled button leads to the deposit page in the activity page's place; the disabled
        // one leaves the activity page where it was.
        EXPECT_EQ(pageInStack(), !c.enabled);
        leave();
    }
}

TEST_F(FreeGetTest, ARunningParticipationShowsWhatIsLeftAndCountsDownToAParkedZero)
{
    // Half of the limit is used up: 7200 - 3600 = 3600 seconds, one hour.
    participate({running(activityStartedAgo(3600), 7200)});
    open();
    ASSERT_NE(tip(), nullptr);
    EXPECT_EQ(tip()->text(), "You still need $69.50 to get it for free");
    EXPECT_NE(button("Continue recharging"), nullptr);
    EXPECT_EQ(badgeText(), "Time Left 00:59:59") << "01:00:00, and the first tick at once";
    // The badge sits on the button itself, so it has to be a direct subview of it.
    EXPECT_EQ(badge()->superview(), button("Continue recharging"));

    RunLoop::main().advance(1);
    EXPECT_EQ(badgeText(), "Time Left 00:59:58");

    // The last seconds of another participation: down to 0, then hidden and still.
    leave();
    // 7200 - 7197 leaves 3 seconds. The tick made on opening shows 2, the next one 1, and the one
    // after that reaches 0.
    participate({running(activityStartedAgo(7197), 7200)});
    open();
    EXPECT_EQ(badgeText(), "Time Left 00:00:02");
    RunLoop::main().advance(1);
    EXPECT_EQ(badgeText(), "Time Left 00:00:01");
    RunLoop::main().advance(1);
    EXPECT_EQ(badge(), nullptr) << "hidden at 0";
    // Ten more seconds must not bring the badge back or count below zero.
    RunLoop::main().advance(10);
    EXPECT_EQ(badge(), nullptr);
    EXPECT_NE(button("Continue recharging"), nullptr) << "the button stays as it was";
    EXPECT_EQ(sent(kDetail), 2u) << "nothing reloads: one detail per page";
}

TEST_F(FreeGetTest, TheBadgeStartsFromTheTimeLeftAndEndsAtOnceWhenNoneIsLeft)
{
    struct Case {
        const char* name;
        std::int64_t secondsAgo; // when the participation started, before now
        std::int64_t timeLimit;
        const char* afterFirstTick; // empty: no badge
        const char* createTime = nullptr; // as sent, instead of secondsAgo
    };
    // The time left is start plus limit minus now, less the first tick. 3726 is 1 hour, 2 minutes
    // and 6 seconds, shown as 01:02:05. 90001 becomes 90000, and the hours run on to 25 instead of
    // turning into a day. A start 100 seconds ahead with a limit of 0 leaves 99, or 00:01:39.
    const std::vector<Case> cases{
        {"hours minutes seconds", 0, 3726, "Time Left 01:02:05"},
        {"more than a day", 0, 90001, "Time Left 25:00:00"},
        {"one second left", 0, 1, ""},
        {"past its limit", 7300, 7200, ""},
        {"a start ahead of the clock", -100, 0, "Time Left 00:01:39"},
        {"a start too large for any clock", 0, 7200, "", "1e400"},
        {"a start far in the past", 0, 7200, "", "-1e300"},
        {"no start", 0, 7200, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only a null pointer falls back to secondsAgo; a text given in the table is sent
        // unchanged. 1e400 lies beyond the largest double, about 1.8e308.
        const std::string createTime = c.createTime ? c.createTime : activityStartedAgo(c.secondsAgo);
        server.script("GET", kDetail, Answer::envelope(200, "", detailJson(terms(), running(createTime, c.timeLimit))));
        open();
        EXPECT_EQ(badgeText(), c.afterFirstTick);
        // Kept before the clock moves: a live countdown must differ from it a second later, and an
        // ended one must still have no badge.
        const std::string shown = badgeText();
        RunLoop::main().advance(1);
        if (shown.empty()) {
            EXPECT_EQ(badge(), nullptr) << "ended: no ticks";
        } else {
            EXPECT_NE(badgeText(), shown) << "still counting";
        }
        leave();
    }
}

TEST_F(FreeGetTest, AReleasedPageTakesItsTimerWithIt)
{
    // 7140 seconds are left, so the timer is certainly still running when the page is let go.
    participate({running(activityStartedAgo(60), 7200)});
    open();
    ASSERT_NE(badge(), nullptr);
    ReleaseWatch watch;
    // Taken while the page is on screen, so that the views it put there can be looked for after it
    // has gone.
    watch.look(*window);
    std::weak_ptr<FreeGetViewController> gone = page;
    // Drops the fixture's own reference; with it in place the page would outlive the pop and the
    // check below could not hold.
    page = nullptr;
    navigation->popViewController(false);
    drain();
    // Two seconds give a timer that outlived the page the chance to fire, or to show that it still
    // keeps the page.
    RunLoop::main().advance(2);
    drain();
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(watch.survivors(*window), std::vector<std::string>{});
}

TEST_F(FreeGetTest, TheStepAndRulesNameTheTermsAsTheyCome)
{
    struct Case {
        std::int64_t timeLimit;
        std::string required;
        std::string step;
        std::string rule;
    };
    // Hours are whole: 5400 seconds are an hour and a half and read as 1. The amount keeps two
    // places, 12.345 showing as 12.34 and not as 12.35.
    const std::vector<Case> cases{
        {86400, "50", "Recharging $50.00 within 24 hours", "is 24H,"},
        {5400, "12.345", "Recharging $12.34 within 1 hours", "is 1H,"},
        {0, "", "Recharging -- within 0 hours", "is 0H,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        server.script("GET", kDetail, Answer::envelope(200, "", detailJson(terms(c.timeLimit, c.required))));
        open();
        // Searched by fragment, since the sentence goes on after these words.
        EXPECT_NE(labelContaining(page->view(), c.step), nullptr);
        synthetic_touches::tap(button("Process steps"));
        drain();
        ASSERT_NE(popupOnScreen(), nullptr);
        EXPECT_NE(labelContaining(popupOnScreen(), c.rule), nullptr);
        // Closed before the page is left, so that the next case finds its own popup on the screen.
        tapBackdrop();
        leave();
    }
}

TEST_F(FreeGetTest, WithoutACategoryATermsOrAGoodAnswerThePageStaysEmpty)
{
    // Without a category no request goes out, so the wait inside open() ends at once.
    open(std::nullopt);
    EXPECT_EQ(sent(kDetail), 0u);
    EXPECT_FALSE(indicatorOnPage());
    EXPECT_FALSE(headerBuilt());
    EXPECT_NE(recordButton(), nullptr) << "only the records button";

    struct Case {
        const char* name;
        Answer answer;
    };
    // Four ways to get no offer: a refusal, a broken transfer, a success without data, and a
    // participation without terms. The last has time left, yet must start neither a badge nor a
    // timer.
    const std::vector<Case> cases{
        {"refused", Answer::envelope(401, "Activity not found")},
        {"cut in its body", Answer::envelope(200, "", detailJson(terms())).cutMidBody()},
        {"no record", Answer::envelope(200, "")},
        {"running without terms", Answer::envelope(200, "", detailJson(nullptr, running(activityStartedAgo(60), 7200)))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Comes first in the loop because a page is already open when it starts, the one without a
        // category.
        leave();
        server.script("GET", kDetail, c.answer);
        open();
        EXPECT_FALSE(indicatorOnPage());
        EXPECT_FALSE(headerBuilt());
        EXPECT_EQ(badge(), nullptr);
        RunLoop::main().advance(1); // no timer to tick
    }
}

TEST_F(FreeGetTest, JoinAndShareSendOneRequestAtATimeAndWorkAgainAfterARefusal)
{
    open();
    // A fatal failure inside a helper leaves just the helper; this wrapper ends the test as well.
    ASSERT_NO_FATAL_FAILURE(tapTwiceAndRefuse("Get it for free now", "POST", kJoin));
    EXPECT_EQ(sent(kJoin), 1u) << "one join for two taps";
    EXPECT_EQ(navigation->topViewController(), page) << "a refused join opens nothing";
    EXPECT_FALSE(indicatorOnPage());
    EXPECT_EQ(toastTexts(), std::vector<std::string>{"Service busy"});

    ASSERT_NO_FATAL_FAILURE(tapTwiceAndRefuse("Share this", "GET", kInviter));
    EXPECT_EQ(sent(kInviter), 1u) << "one load for two taps";
    EXPECT_EQ(navigation->topViewController(), page) << "a refused share opens nothing";

    // Nothing is scripted now, so the peer answers by itself. It also shows that the guard was
    // lifted after the refusal; a guard still set would swallow this tap.
    tapAndSettle("Share this", kInviter);
    auto poster = std::dynamic_pointer_cast<FreeGetShareViewController>(navigation->topViewController());
    ASSERT_NE(poster, nullptr) << "the share works again";
    ASSERT_TRUE(poster->model.has_value());
    // The expected values are read from the peer's record for this user, not written out here.
    const auto invitation = nlohmann::json::parse(server.sandbox().inviterData(email));
    EXPECT_EQ(poster->model->inviteCode, invitation["inviteCode"].get<std::string>());
    EXPECT_EQ(poster->model->inviteAddress, invitation["inviteAddress"].get<std::string>());
    navigation->popViewController(false);
    drain();

    tapAndSettle("Get it for free now", kJoin);
    // The refused join is the first of the two.
    EXPECT_EQ(sent(kJoin), 2u) << "the join works again";
    EXPECT_NE(depositOnTop(), nullptr);
}

TEST_F(FreeGetTest, WithoutACryptoAssetTheDepositPageOpensWithNone)
{
    // Emptied before the join, whose success is when the deposit page gets its asset. The join
    // must still lead there, with no asset chosen.
    AssetsManager::manager().assets.clear();
    open();
    tapAndSettle("Get it for free now", kJoin);
    auto deposit = depositOnTop();
    ASSERT_NE(deposit, nullptr);
    EXPECT_FALSE(deposit->asset.has_value());
}

TEST_F(FreeGetTest, RecordOpensTheRecords)
{
    open();
    auto record = recordButton();
    ASSERT_NE(record, nullptr);
    // The records button is a custom view in the bar item, so its title is read from the button
    // and not from the item.
    EXPECT_EQ(record->currentTitle(), "Record");
    synthetic_touches::tap(record);
    drain();
    EXPECT_NE(std::dynamic_pointer_cast<FreeGetRecordViewController>(navigation->topViewController()), nullptr);
}

// Adds the fault parameters to the page's fixture, so open(), button() and the rest work here
// unchanged.
class FreeGetJoinFaultTest : public FaultTest<FreeGetTest> {};

// Hands the shared rule the request, a good answer and the steps. The rule then judges the ending
// by whether the page can still be used or the join succeeded.
TEST_P(FreeGetJoinFaultTest, TheJoinEndsInAStateThePersonUnderstands)
{
    checkRule({
        .method = "POST",
        .path = kJoin,
        .good = [] { return Answer::envelope(200, ""); },
        .setUp = [&] { open(); },
        .tap = [&] { synthetic_touches::tap(button("Get it for free now")); },
        .state =
            [&] {
                // Decided first: the button is looked up only while the activity page is on top,
                // as a successful join takes that page away.
                const bool onPage = navigation->topViewController() == page;
                return ScreenState{.usable = onPage && button("Get it for free now")->isEnabled(),
                                   .succeeded = depositOnTop() != nullptr && !pageInStack()};
            },
    });
}
VORLIX_FAULT_TABLE(FreeGetJoinFaultTest);

} // namespace

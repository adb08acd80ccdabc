// The free-card records: the cards of the participations, their amounts, fill and date, the
// ongoing card's countdown and its way to the deposit page, and the screen's loads against the
// server peer.
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/card/free/FreeGetRecordViewController.hpp"
#include "app/card/free/FreeGetRecordsOngoingCell.hpp"
#include "app/card/free/FreeGetViewController.hpp"
#include "app/tools/Color.hpp"
#include "app/wallet/AssetsManager.hpp"
#include "app/wallet/CryptoDepositViewController.hpp"
#include "devserver/http/Answer.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/Timer.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/CAGradientLayer.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/lists/UITableView.hpp"
#include "platform/ui/lists/refresh/RefreshHeader.hpp"
#include "platform/ui/testing/ListDrivers.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/support/ScreenTest.hpp"
#include "tests/support/ui/ReleaseWatch.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// Checks the free-card records in two ways: the whole screen loading from a scripted server, and
// single cards filled from JSON without a server. Screen tests script an answer, let open() push
// the screen, wait with answered() and then look at the cards in the view tree. Countdown tests
// depend on the virtual clock: start times are taken from it, and advancing the run loop moves it
// on. Later loads are started by pulling the table down, with the next answer scripted beforehand.
const std::string kPath = "/activity/cardFree/records";

// A createTime `seconds` before the virtual clock's now, in milliseconds.
std::string startedAgo(std::int64_t seconds)
{
    // The fraction of the current second is cut off before the subtraction: a now of 1000.7 and 60
    // seconds give 940, written as "940000".
    return std::to_string((static_cast<std::int64_t>(Date::now().timeIntervalSince1970) - seconds) * 1000);
}

CardFreeActivityOngoingModel participation(const std::string& json)
{
    // The parse result is dereferenced without a check, so the JSON passed in must be readable as
    // the model.
    return *fromJSONText<CardFreeActivityOngoingModel>(json);
}

std::string ongoingJson(const std::string& createTime, std::int64_t timeLimit)
{
    // createTime goes in as a quoted string and timeLimit as a bare number. The amounts are fixed,
    // so these cards read 30.5/100.
    return R"({"status":"ONGOING","createTime":")" + createTime + R"(","timeLimit":)" + std::to_string(timeLimit) +
           R"(,"rechargedAmount":"30.5","requiredAmount":"100"})";
}

bool hasGradient(const UIView& view)
{
    const auto& layers = view.layer()->sublayers();
    // Looks only at the view's direct sublayers, so a view that merely contains the painted one
    // does not match.
    return std::any_of(layers.begin(), layers.end(),
                       [](const auto& layer) { return std::dynamic_pointer_cast<CAGradientLayer>(layer) != nullptr; });
}

// The progress fill: the one view of the card painted with a gradient.
std::shared_ptr<UIView> fillOf(const std::shared_ptr<UIView>& cell)
{
    // Gives null for a card whose bar is hidden; the status test uses that to tell whether a bar
    // is shown.
    return find<UIView>(cell, [](const UIView& view) { return hasGradient(view); });
}

// The text of the card's label that starts with `prefix` ("" when there is none in sight).
std::string labelStarting(const std::shared_ptr<UIView>& root, const std::string& prefix)
{
    const auto label =
        find<UILabel>(root, [&](const UILabel& l) { return l.text().value_or("").starts_with(prefix); });
    return label ? label->text().value_or("") : "";
}

std::size_t liveTimers()
{
    std::size_t count = 0;
    for (const auto& weak : RunLoop::main().scheduledTimersForTesting()) {
        const auto timer = weak.lock();
        // Three kinds do not count: timers already released, invalidated ones, and parked ones,
        // whose fire date is moved to the distant future although they stay valid.
        count += timer && timer->isValid() && timer->fireDate() < Date::distantFuture() ? 1 : 0;
    }
    return count;
}

class FreeGetRecordsTest : public ScreenTest {
protected:
    void useZone(const std::string& zone)
    {
        // Starts from the current profile so that only the zone changes. The setting is global, so
        // it has to be made before the card whose date is read.
        auto profile = DeviceProfile::current();
        profile.timeZoneIdentifier = zone;
        DeviceProfile::set(profile);
    }

    // The records screen pushed over a plain first screen, its first answer scripted.
    std::shared_ptr<FreeGetRecordViewController> open(Answer first)
    {
        // The answer must be scripted before the push, because the screen sends its first request
        // as soon as it appears.
        server.script("GET", kPath, std::move(first));
        navigation = make<BaseNavigationViewController>(make<UIViewController>());
        window->setRootViewController(navigation);
        auto screen = make<FreeGetRecordViewController>();
        navigation->pushViewController(screen, false);
        drain();
        return screen;
    }
    void answered(std::size_t count)
    {
        // The count is the total for this path since the test began, not the number since the last
        // call: a third load is awaited with 3. The drain then lets the screen take in the answer.
        EXPECT_TRUE(waitForAnswers(kPath, count));
        drain();
    }
    // The cards on screen, top to bottom.
    static std::vector<std::shared_ptr<FreeGetRecordsCell>> cards(FreeGetRecordViewController& screen)
    {
        // Finds ongoing cards too, as their type derives from this one. Sorting by top edge makes
        // index i the i-th row, whatever the order in the view tree.
        auto all = findAll<FreeGetRecordsCell>(screen.view());
        std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a->frame().minY() < b->frame().minY(); });
        return all;
    }
    // An empty string gives "[]", a valid answer with no participations.
    static Answer list(const std::string& rows) { return Answer::envelope(200, "", "[" + rows + "]"); }

    // A lone card of `json` laid out at the phone's width.
    static std::shared_ptr<FreeGetRecordsCell> card(const std::string& json)
    {
        auto cell = make<FreeGetRecordsCell>();
        cell->setFrame({0, 0, 375, 160});
        cell->setModel(participation(json));
        // The width of the fill is only known after a layout pass, so the card is laid out once
        // its model is set.
        cell->layoutIfNeeded();
        return cell;
    }

    std::shared_ptr<BaseNavigationViewController> navigation;
};

TEST_F(FreeGetRecordsTest, ThreeParticipationsShowAsTheirStatusesSayInAnswerOrder)
{
    auto screen = open(list(R"({"status":"SUCCESS","createTime":"1714521600000","rechargedAmount":"50","requiredAmount":"50"},)" +
                            ongoingJson(startedAgo(3600), 7200) + "," +
                            R"({"status":"EXPIRED","createTime":"1714521600000","rechargedAmount":"20","requiredAmount":"50"})")
                           .held());
    // The answer is held back, so the request has arrived while the load is still open. Only in
    // that span can the header be seen refreshing.
    ASSERT_TRUE(waitFor([&] { return requestsTo(kPath).size() == 1; }));
    drain();
    EXPECT_TRUE(screen->table()->refreshHeader()->isRefreshing()) << "the header sends the first load";
    server.releaseHeld();
    answered(1);
    EXPECT_FALSE(screen->table()->refreshHeader()->isRefreshing());
    const auto shown = cards(*screen);
    ASSERT_EQ(shown.size(), 3u);

    struct Row {
        bool ongoing;
        const char* word;
        UIColor dot;
        const char* amounts; // "" when the bar is hidden
    };
    const Row rows[] = {{false, "Success", Color::systemGreen(), ""},
                        {true, "Ongoing", Color::systemBlue(), "30.5/100"},
                        {false, "Expired", Color::systemRed(), "20/50"}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto& cell = shown[i];
        EXPECT_EQ(std::dynamic_pointer_cast<FreeGetRecordsOngoingCell>(cell) != nullptr, rows[i].ongoing);
        const auto word = findLabel(cell, rows[i].word);
        ASSERT_TRUE(word);
        // The status dot is recognised by its size of 6 x 6.
        const auto dot = find<UIView>(cell, [&](const UIView& v) { return v.frame().size == CGSize{6, 6}; });
        ASSERT_TRUE(dot);
        EXPECT_EQ(dot->backgroundColor(), rows[i].dot);
        // Tests the first character: an empty string starts with the terminating zero, which means
        // that no bar is expected.
        EXPECT_EQ(static_cast<bool>(fillOf(cell)), *rows[i].amounts != 0);
        if (*rows[i].amounts) {
            EXPECT_TRUE(findLabel(cell, rows[i].amounts));
        }
        if (!rows[i].ongoing) {
            // 1714521600000 is midnight UTC at the start of 1 May 2024.
            EXPECT_EQ(labelStarting(cell, "Time: "), "Time: 2024-05-01");
        }
        EXPECT_EQ(static_cast<bool>(findButton(cell, "To finish")), rows[i].ongoing);
    }
    // The successful card shows no bar and the expired one does, yet both are equally tall.
    EXPECT_EQ(shown[0]->frame().height(), shown[2]->frame().height()) << "hidden views keep their constraints";
    EXPECT_DOUBLE_EQ(shown[1]->frame().height(), shown[0]->frame().height() + 64.5);
}

TEST_F(FreeGetRecordsTest, TheCountdownTicksAtOnceThenEverySecondAndToFinishOpensTheDeposit)
{
    // The fiat asset comes first, so getting USDT below shows that the button picks by type and
    // not by position.
    AssetsManager::manager().assets = {AssetBalanceModel{.currency = "USD", .type = "FIAT_CURRENCY"},
                                       AssetBalanceModel{.currency = "USDT", .type = "CRYPTO_CURRENCY"}};
    auto screen = open(list(ongoingJson(startedAgo(3600), 7200)));
    answered(1);
    ASSERT_EQ(cards(*screen).size(), 1u);
    // 7200 - 3600 leaves 3600 seconds, or 01:00:00. The tick that comes at once takes one off.
    EXPECT_EQ(labelStarting(screen->view(), "Time Left"), "Time Left 00:59:59") << "the first tick does not wait";
    for (const char* next : {"Time Left 00:59:58", "Time Left 00:59:57"}) {
        RunLoop::main().advance(1);
        EXPECT_EQ(labelStarting(screen->view(), "Time Left"), next);
    }

    synthetic_touches::tap(findButton(screen->view(), "To finish"));
    drain();
    const auto deposit = std::dynamic_pointer_cast<CryptoDepositViewController>(navigation->topViewController());
    ASSERT_TRUE(deposit);
    ASSERT_TRUE(deposit->asset);
    EXPECT_EQ(deposit->asset->currency, "USDT");

    navigation->popViewController(false);
    drain();
    // The card was filled while assets existed, yet the second tap finds none: the asset is looked
    // up at the tap, not kept from before. The deposit page still opens, without an asset.
    AssetsManager::manager().assets.clear();
    synthetic_touches::tap(findButton(screen->view(), "To finish"));
    drain();
    const auto bare = std::dynamic_pointer_cast<CryptoDepositViewController>(navigation->topViewController());
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->asset);
}

TEST_F(FreeGetRecordsTest, ACountdownEndsAtZeroAndOneThatCannotCountStartsThere)
{
    struct Case {
        std::string createTime;
        std::int64_t timeLimit;
        const char* filled; // right after the model is set
        const char* settled; // after the first pass of the run loop
    };
    // 90061 seconds are 25 hours, 1 minute and 1 second, so hours run past 24 instead of turning
    // into days. A start 7199 seconds ago with a limit of 7200 leaves a single second, which the
    // first tick uses up. 1e400 is too large for a double, and such a start shows zero whichever
    // its sign.
    const Case cases[] = {
        {startedAgo(0), 90061, "Time Left 25:01:01", "Time Left 25:01:00"},
        {startedAgo(7199), 7200, "Time Left 00:00:01", "Time Left 00:00:00"},
        {startedAgo(7200), 7200, "Time Left 00:00:00", "Time Left 00:00:00"},
        {startedAgo(90000), 7200, "Time Left 00:00:00", "Time Left 00:00:00"}, // past its limit
        {"1e400", 7200, "Time Left 00:00:00", "Time Left 00:00:00"},           // no clock counts from there
        {"-1e400", 7200, "Time Left 00:00:00", "Time Left 00:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.createTime);
        auto cell = make<FreeGetRecordsOngoingCell>();
        cell->setFrame({0, 0, 375, 220});
        cell->setModel(participation(ongoingJson(c.createTime, c.timeLimit)));
        // Read before the run loop has run, so no tick has been taken off yet.
        EXPECT_EQ(labelStarting(cell, "Time Left"), c.filled);
        RunLoop::main().runUntilIdle();
        EXPECT_EQ(labelStarting(cell, "Time Left"), c.settled);
        // Made a std::string because comparing two const char pointers would compare addresses,
        // not text.
        if (std::string(c.settled) == "Time Left 00:00:00") {
            // The count covers the whole main run loop. The first case leaves a countdown still
            // running, so a zero in the second also shows that its timer went away with its cell.
            EXPECT_EQ(liveTimers(), 0u) << "the timer is parked";
            // Five more seconds must not take the countdown below zero.
            RunLoop::main().advance(5);
            EXPECT_EQ(labelStarting(cell, "Time Left"), "Time Left 00:00:00");
        }
    }
}

TEST_F(FreeGetRecordsTest, AmountsAndFillOfEachPairOfAmounts)
{
    struct Case {
        const char* recharged;
        const char* required;
        const char* label; // nullptr: not looked at
        CGFloat width;
    };
    // The fill is 100 points times recharged over required: 50 of 200 gives 25. It is not capped,
    // so 150 of 100 gives 150, but a negative quotient gives 0. Labels drop trailing zeros,
    // "50.50" becoming 50.5, and read an empty amount as 0. In the last case both amounts are
    // finite, but their quotient overflows.
    for (const Case& c : {Case{"50", "200", "50/200", 25}, Case{"50.50", "100.00", "50.5/100", 50.5},
                          Case{"", "100", "0/100", 0}, Case{"150", "100", "150/100", 150},
                          // No finite quotient of a required amount above 0: an empty fill.
                          Case{"50", "0", "50/0", 0}, Case{"50", "", "50/0", 0}, Case{"50", "x", nullptr, 0},
                          Case{"-10", "100", "-10/100", 0}, Case{"1e400", "100", nullptr, 0},
                          Case{"1e300", "1e-300", nullptr, 0}}) {
        SCOPED_TRACE(std::string(c.recharged) + " of " + c.required);
        // An unknown status is an ordinary card with its bar, as an expired one.
        for (const char* status : {"EXPIRED", "CANCELED"}) {
            const auto cell = card(std::string(R"({"status":")") + status + R"(","rechargedAmount":")" + c.recharged +
                                   R"(","requiredAmount":")" + c.required + R"("})");
            const auto fill = fillOf(cell);
            // The fill view has to exist even when its width is 0; an empty bar is not a hidden
            // one.
            ASSERT_TRUE(fill) << status;
            EXPECT_EQ(fill->frame().width(), c.width) << status;
            if (c.label) {
                EXPECT_TRUE(findLabel(cell, c.label)) << status;
            }
        }
    }
}

TEST_F(FreeGetRecordsTest, AnUnknownStatusHasAWhiteDotAndNoWord)
{
    const auto cell = card(R"({"status":"CANCELED","rechargedAmount":"1","requiredAmount":"2"})");
    const auto dot = find<UIView>(cell, [](const UIView& v) { return v.frame().size == CGSize{6, 6}; });
    ASSERT_TRUE(dot);
    // The background colour is the white that the test's name speaks of.
    EXPECT_EQ(dot->backgroundColor(), Color::background());
    for (const char* word : {"Ongoing", "Success", "Expired"}) {
        EXPECT_FALSE(findLabel(cell, word)) << word;
    }
    EXPECT_TRUE(findLabel(cell, "1/2"));
}

TEST_F(FreeGetRecordsTest, TheDateIsTheStartDayInTheDevicesZone)
{
    struct Case {
        const char* zone;
        const char* createTime;
        const char* text;
    };
    // Los Angeles is seven hours behind UTC in May, so midnight UTC on 1 May is 17:00 on 30 April
    // there. An empty or unreadable createTime counts as 0, the first day of 1970.
    for (const Case& c : {Case{"UTC", "1714521600000", "Time: 2024-05-01"},
                          Case{"America/Los_Angeles", "1714521600000", "Time: 2024-04-30"},
                          Case{"UTC", "", "Time: 1970-01-01"}, Case{"UTC", "abc", "Time: 1970-01-01"}}) {
        useZone(c.zone);
        const auto cell = card(std::string(R"({"status":"EXPIRED","createTime":")") + c.createTime + R"("})");
        EXPECT_EQ(labelStarting(cell, "Time: "), c.text) << c.zone << " " << c.createTime;
    }
}

TEST_F(FreeGetRecordsTest, EachLayoutPassLeavesOneGradientAtTheFillsBounds)
{
    const auto cell = card(R"({"status":"EXPIRED","rechargedAmount":"30","requiredAmount":"100"})");
    const auto fill = fillOf(cell);
    ASSERT_TRUE(fill);
    for (int pass = 0; pass < 3; ++pass) {
        // Without this mark layoutIfNeeded() would find nothing to do and the passes would not
        // run.
        cell->setNeedsLayout();
        cell->layoutIfNeeded();
    }
    // A new amount changes the width from 30 to 80, so a gradient left over from an earlier pass
    // would have the wrong frame.
    cell->setModel(participation(R"({"status":"EXPIRED","rechargedAmount":"80","requiredAmount":"100"})"));
    cell->layoutIfNeeded();
    // Adding a gradient in each pass without removing the last would leave several sublayers here.
    ASSERT_EQ(fill->layer()->sublayers().size(), 1u);
    const auto gradient = std::dynamic_pointer_cast<CAGradientLayer>(fill->layer()->sublayers().front());
    ASSERT_TRUE(gradient);
    EXPECT_EQ(gradient->frame(), fill->bounds());
    EXPECT_EQ(fill->bounds().width(), 80);
}

TEST_F(FreeGetRecordsTest, AnEmptyListShowsThatThereIsNoData)
{
    auto screen = open(list(""));
    answered(1);
    EXPECT_FALSE(screen->table()->refreshHeader()->isRefreshing());
    EXPECT_TRUE(findLabel(screen->view(), "There is no data"));
}

TEST_F(FreeGetRecordsTest, AFailedLoadEndsTheRefreshKeepsTheRowsAndAPullLoadsAgain)
{
    auto screen = open(list(R"({"status":"EXPIRED"},{"status":"SUCCESS"})"));
    answered(1);
    std::size_t asked = 1;
    // Four ways to fail: an error code, a success without data, a success whose data is an object
    // instead of a list, and a broken connection.
    for (Answer failure : {Answer::envelope(500, "Busy"), Answer::envelope(200, "ok"),
                           Answer::envelope(200, "ok", R"({"status":"SUCCESS"})"), Answer::dropped()}) {
        server.script("GET", kPath, std::move(failure));
        list_drivers::pullDown(screen->table());
        ASSERT_TRUE(waitFor([&] { return requestsTo(kPath).size() > asked; }));
        // Takes the real count instead of adding one, so a request sent more than once does not
        // disturb the next round.
        asked = requestsTo(kPath).size();
        // The end of refreshing is the signal that all four failures share.
        ASSERT_TRUE(waitFor([&] { return !screen->table()->refreshHeader()->isRefreshing(); })) << asked;
        drain();
        EXPECT_EQ(cards(*screen).size(), 2u) << asked;
        EXPECT_FALSE(findLabel(screen->view(), "There is no data"));
    }
    // One row instead of the two kept so far, so a count of 1 can only come from this load.
    server.script("GET", kPath, list(R"({"status":"EXPIRED"})"));
    list_drivers::pullDown(screen->table());
    ASSERT_TRUE(waitFor([&] { return requestsTo(kPath).size() > asked; }));
    ASSERT_TRUE(waitFor([&] { return screen->datas().size() == 1; }));
}

TEST_F(FreeGetRecordsTest, PullingWhileCountingKeepsOneTimerPerOngoingCard)
{
    // Built once, so all three loads bring the same start times and the countdowns can be compared
    // across them.
    const std::string rows = ongoingJson(startedAgo(3600), 7200) + "," + ongoingJson(startedAgo(60), 7200);
    auto screen = open(list(rows));
    answered(1);
    for (std::size_t load = 2; load <= 3; ++load) {
        server.script("GET", kPath, list(rows));
        list_drivers::pullDown(screen->table());
        answered(load);
    }
    // Three loads of two cards: timers left behind by earlier loads would push the count above
    // two.
    EXPECT_EQ(liveTimers(), 2u);
    const std::string before = labelStarting(cards(*screen).front(), "Time Left");
    // A second timer on the same card would take off two seconds here and show 00:59:57.
    RunLoop::main().advance(1);
    const std::string after = labelStarting(cards(*screen).front(), "Time Left");
    EXPECT_EQ(before, "Time Left 00:59:59");
    EXPECT_EQ(after, "Time Left 00:59:58") << "one step per second";
}

TEST_F(FreeGetRecordsTest, ALeftScreenAndItsCardsAreReleasedWithTheirTimers)
{
    ReleaseWatch watch;
    {
        auto screen = open(list(ongoingJson(startedAgo(3600), 7200)));
        answered(1);
        // Notes what is in the window while the screen is up, to be compared after it has left.
        // The block then drops the test's own pointer, which would otherwise keep the screen
        // alive.
        watch.look(*window);
    }
    navigation->popViewController(false);
    drain();
    // Gives timers that are still scheduled time to fire before the survivors are counted.
    RunLoop::main().advance(2);
    EXPECT_EQ(watch.survivors(*window), std::vector<std::string>{});
}

TEST_F(FreeGetRecordsTest, TheActivityPagesRecordButtonOpensTheRecords)
{
    // Scripted before the tap, as the records screen loads by itself once it opens.
    server.script("GET", kPath, list(""));
    auto page = make<FreeGetViewController>();
    page->categoryId = 3;
    navigation = make<BaseNavigationViewController>(page);
    window->setRootViewController(navigation);
    drain();
    synthetic_touches::tap(findButton(window, "Record"));
    drain();
    EXPECT_TRUE(std::dynamic_pointer_cast<FreeGetRecordViewController>(navigation->topViewController()));
    // The answer shows that the opened screen really loads, not just that it was pushed.
    EXPECT_TRUE(waitForAnswers(kPath, 1));
}
} // namespace

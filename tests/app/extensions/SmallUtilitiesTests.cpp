// The screen constants, the date formatter and spans, once-per-token, deadlines, list helpers
// and the static cells of fixed tables.
#include "app/extensions/ArrayExt.hpp"
#include "app/extensions/CommonUtilities.hpp"
#include "app/extensions/DateDifference.hpp"
#include "app/extensions/DispatchQueueExt.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UITableViewStaticCell.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/core/UIApplicationDelegate.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "tests/support/PlatformTest.hpp"

namespace {

using ScreenConstantsTest = PlatformTest;

// Exercises small helpers: screen measures, date formatting and spans, run-once tokens, delayed
// blocks, list functions and cells of fixed tables. The screen measures are kept after the first
// reading, so a test that changes the device has to call resetProcessState() before it reads them
// again. The formatter test sets the device profile before asking for a formatter. Delayed blocks
// run only when the test advances the run loop, so no test really waits.
TEST_F(ScreenConstantsTest, WidthScaleFollowsTheScreenWidth)
{
    struct Case {
        DeviceProfile device;
        // Screen width divided by 375, the width at which the scale is 1.
        double widthScale;
        // The same scale capped at 1: 414/375 is about 1.104 and becomes 1, while 320/375 stays as
        // it is.
        double lessEqual1;
        // One device pixel in points: a third on a 3x screen, half on a 2x screen.
        double pixel;
    };
    const Case cases[] = {
        {DeviceProfile::notchedPhone(), 1.0, 1.0, 1.0 / 3},
        {DeviceProfile::largePhone(), 414 / 375.0, 1.0, 0.5},
        {DeviceProfile::smallPhone(), 320 / 375.0, 320 / 375.0, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device.screenWidth);
        // Drops the measures kept from the previous row. Without it each later row would still see
        // the first phone.
        resetProcessState();
        DeviceProfile::set(c.device);
        EXPECT_EQ(screenWidth(), c.device.screenWidth);
        EXPECT_EQ(screenHeight(), c.device.screenHeight);
        EXPECT_EQ(statusBarHeight(), c.device.statusBarHeight);
        EXPECT_DOUBLE_EQ(widthScale(), c.widthScale);
        EXPECT_DOUBLE_EQ(widthScaleLessEqual1(), c.lessEqual1);
        EXPECT_DOUBLE_EQ(pixel(), c.pixel);
    }
    // The last row, the small phone, is still in force here: 320/375 is 0.8533.
    EXPECT_NEAR(widthScale(), 0.8533, 1e-4);
}

TEST_F(ScreenConstantsTest, ConstantsAreMeasuredOnce)
{
    DeviceProfile::set(DeviceProfile::smallPhone());
    // This first reading is the one that fixes the width at 320.
    EXPECT_EQ(screenWidth(), 320);
    DeviceProfile::set(DeviceProfile::largePhone()); // a later change is not seen...
    EXPECT_EQ(screenWidth(), 320);
    EXPECT_DOUBLE_EQ(pixel(), 0.5);
    resetProcessState(); // ...until the process state is forgotten
    DeviceProfile::set(DeviceProfile::largePhone());
    EXPECT_EQ(screenWidth(), 414);
}

// Adds nothing to the base class, as the test needs only a concrete delegate whose window it can
// set.
class WindowDelegate : public UIApplicationDelegate {};

TEST_F(ScreenConstantsTest, BottomSafeAreaReadBeforeTheWindowStaysZero)
{
    UIApplication::shared(); // the delegate's window is asked from now on
    // There is no window yet, so the inset reads as 0. That reading is kept, which is why the same
    // call below still gives 0 with a window in place.
    EXPECT_EQ(bottomSafeAreaHeight(), 0);
    auto delegate = std::make_shared<WindowDelegate>();
    delegate->window = make<UIWindow>();
    UIApplication::shared().setDelegate(delegate);
    EXPECT_EQ(bottomSafeAreaHeight(), 0);

    resetProcessState();
    // The delegate must be set again after the reset and before the first reading, or 0 would be
    // kept once more.
    UIApplication::shared().setDelegate(delegate);
    EXPECT_EQ(bottomSafeAreaHeight(), 34); // the default phone's inset, read with the window there
}

using DateFormatterTest = PlatformTest;

TEST_F(DateFormatterTest, WritesGregorianTwentyFourHoursWhateverTheDevice)
{
    const Date evening{1700000000}; // 2023-11-14 22:13:20 UTC
    // A 12-hour region, one with its own digits, one with its own calendar.
    for (const char* region : {"en_US", "ar_EG", "th_TH"}) {
        SCOPED_TRACE(region);
        DeviceProfile profile = DeviceProfile::current();
        profile.localeIdentifier = region;
        profile.timeZoneIdentifier = "UTC";
        DeviceProfile::set(profile);
        // The formatter is made after the profile is set, so it is built under the region being
        // tested. It pins calendar and locale itself: with the device's own calendar, th_TH would
        // write the year 2566.
        DateFormatter formatter = Common::dateFormatter();
        EXPECT_EQ(formatter.calendarIdentifier(), "gregorian");
        EXPECT_EQ(formatter.localeIdentifier(), "en_US");
        EXPECT_EQ(formatter.string(evening), "2023-11-14 22:13:20");
        EXPECT_EQ(Common::dateFormatter("HH:mm").string(evening), "22:13");
    }
}

TEST(DateDifferenceTest, SpansCountWholeDays)
{
    const Date start{1700000000};
    struct Case {
        double seconds;
        std::int64_t total;
        const char* text;
    };
    // Fractions of a second are dropped: 3725.9 counts as 3725, which is 1 hour, 2 minutes and 5
    // seconds. Hours are not folded into days, so three days and 305 seconds read 72:5:5. Parts
    // are not padded, and in a negative span each part carries the sign.
    const Case cases[] = {
        {0, 0, "0:0:0"},
        {3725.9, 3725, "1:2:5"},
        {86400 + 7200, 93600, "26:0:0"}, // one day and two hours
        {3 * 86400 + 305, 259505, "72:5:5"},
        {-3723, -3723, "-1:-2:-3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(getSecondFromLastdate(start, start.addingTimeInterval(c.seconds)), c.total);
        EXPECT_EQ(getDateIntervalFromLastdate(start, start.addingTimeInterval(c.seconds)), c.text);
    }
    // Whole years only. From 2023-11-14 two calendar years take 731 days, since 2024 is a leap
    // year, so 732 days give 2 and 300 days give 0.
    EXPECT_EQ(getSecondFormLastdataYear(start, start.addingTimeInterval(2 * 366 * 86400.0)), 2);
    EXPECT_EQ(getSecondFormLastdataYear(start, start.addingTimeInterval(300 * 86400.0)), 0);
}

using DispatchOnceTest = PlatformTest;

TEST_F(DispatchOnceTest, OncePerTokenAndReentrant)
{
    std::vector<std::string> runs;
    // The nested calls need a lock that the same thread may take again. The inner "a" is skipped,
    // so a token has to be marked before its block runs, not after.
    DispatchQueueExt::once("a", [&] {
        runs.push_back("a");
        DispatchQueueExt::once("b", [&] { runs.push_back("b"); }); // inside the lock
        DispatchQueueExt::once("a", [&] { runs.push_back("a again"); });
    });
    DispatchQueueExt::once("a", [&] { runs.push_back("a third"); });
    DispatchQueueExt::once("c", nullptr);
    DispatchQueueExt::once("c", [&] { runs.push_back("c"); }); // an empty block marked it
    EXPECT_EQ(runs, (std::vector<std::string>{"a", "b"}));

    // Without a token, each place of call is its own token.
    int here = 0;
    // Three passes through one place of call run the block once. The call after the loop is
    // another place and runs again, hence 2.
    for (int i = 0; i < 3; ++i) {
        DispatchQueueExt::once([&] { ++here; });
    }
    DispatchQueueExt::once([&] { ++here; });
    EXPECT_EQ(here, 2);
}

TEST_F(DispatchOnceTest, NumbersAreDeadlinesFromNow)
{
    // The exact comparisons rely on the test clock standing still between this reading and the
    // calls below.
    const TimeInterval now = Clock::current().now();
    EXPECT_DOUBLE_EQ(DispatchTime(2).time, now + 2);
    EXPECT_DOUBLE_EQ(DispatchTime(0.25).time, now + 0.25);
    // 1.5 ms is cut to 1 ms, not rounded up to 2.
    EXPECT_DOUBLE_EQ(DispatchTime(0.0015).time, now + 0.001); // whole milliseconds

    std::vector<std::string> fired;
    // The later deadline is queued first, so the final order shows that deadlines decide, not the
    // order of the calls.
    DispatchQueueExt::asyncAfter(DispatchQueue::main(), 2, [&] { fired.push_back("2 s"); });
    DispatchQueueExt::asyncAfter(DispatchQueue::main(), 0.25, [&] { fired.push_back("0.25 s"); });
    // Runs what is already due without moving the clock, so neither block may fire.
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(fired.empty());
    RunLoop::main().advance(0.25);
    EXPECT_EQ(fired, std::vector<std::string>{"0.25 s"});
    // 0.25 + 1.75 lands exactly on the 2 second deadline, and a block due at that very moment
    // runs.
    RunLoop::main().advance(1.75);
    EXPECT_EQ(fired, (std::vector<std::string>{"0.25 s", "2 s"}));
}

TEST(ListHelpersTest, FilterDuplicatesKeepsTheFirstOfEachKey)
{
    struct Item {
        std::string key;
        int index;
    };
    const std::vector<Item> items{{"a", 0}, {"b", 1}, {"a", 2}, {"c", 3}, {"b", 4}};
    std::vector<int> kept;
    for (const Item& item : filterDuplicates(items, [](const Item& i) { return i.key; })) {
        kept.push_back(item.index);
    }
    // The second "a" at index 2 and the second "b" at index 4 go, and the others keep their order.
    EXPECT_EQ(kept, (std::vector<int>{0, 1, 3}));
    // The key may also be given as a member pointer.
    EXPECT_TRUE(filterDuplicates(std::vector<Item>{}, &Item::key).empty());
    EXPECT_FALSE(isNotEmpty(std::vector<int>{}));
    EXPECT_TRUE(isNotEmpty(std::vector<int>{0}));

    std::vector<int> numbers{1, 2, 3};
    Common::exchange(numbers, 0, 2);
    EXPECT_EQ(numbers, (std::vector<int>{3, 2, 1}));
    Common::exchange(numbers, 0, 3); // outside: nothing
    EXPECT_EQ(numbers, (std::vector<int>{3, 2, 1}));

    int a = 0, b = 0;
    EXPECT_TRUE(Common::ismemoryAddressSame(&a, &a));
    EXPECT_FALSE(Common::ismemoryAddressSame(&a, &b));
    // rfind with position 0 can match only at the start, so this is a "begins with 0x" check.
    EXPECT_EQ(Common::memoryAddress(&a).rfind("0x", 0), 0u);
}

class SettingsCell : public UITableViewCell {
public:
    using UITableViewCell::UITableViewCell;
};

TEST(StaticCellTest, EachRowHasItsOwnIdentifier)
{
    auto table = make<UITableView>();
    // The test registers no cell class with the table, so the helper has to supply the cell
    // itself. The identifier holds section and row, which keeps one fixed row's cell from being
    // reused for another.
    auto cell = mm_dequeueStaticCell<SettingsCell>(*table, IndexPath{.section = 1, .row = 3});
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->reuseIdentifier(), "staticCellReuseIdentifier - [1, 3]");
}

} // namespace

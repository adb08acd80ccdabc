#include "platform/foundation/Object.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/Timer.hpp"
#include "tests/support/PlatformTest.hpp"

#include <memory>
#include <vector>

namespace {

class TimerTest : public PlatformTest {
protected:
    TimeInterval start = 0;
    std::vector<TimeInterval> ticks; // seconds after start

    void SetUp() override
    {
        PlatformTest::SetUp();
        start = Clock::current().now();
    }

    Timer::Block recorder()
    {
        return [this](Timer&) { ticks.push_back(Clock::current().now() - start); };
    }

    TimeInterval fireOffset(const Timer& timer) const { return timer.fireDate().timeIntervalSince1970 - start; }
};

TEST_F(TimerTest, RepeatsOnItsPlannedTimes)
{
    auto timer = Timer::scheduledTimer(1.0, true, recorder());
    RunLoop::main().advance(3.5);
    EXPECT_EQ(ticks, (std::vector<TimeInterval>{1, 2, 3}));
    EXPECT_EQ(fireOffset(*timer), 4.0);
    EXPECT_TRUE(timer->isValid());
}

TEST_F(TimerTest, LateFiringFiresOnceAndKeepsThePlannedGrid)
{
    struct Case {
        TimeInterval jump;
        std::size_t ticks;
        TimeInterval nextFire;
    };
    for (const Case c : {Case{0.9, 0, 1}, Case{1.3, 1, 2}, Case{3.5, 1, 4}, Case{3.0, 1, 4}}) {
        SCOPED_TRACE(c.jump);
        RunLoop::main().reset();
        start = Clock::current().now();
        ticks.clear();
        auto timer = Timer::scheduledTimer(1.0, true, recorder());
        clock_control::virtualClock()->advance(c.jump); // the loop did not run meanwhile
        RunLoop::main().runUntilIdle();
        EXPECT_EQ(ticks.size(), c.ticks);
        EXPECT_EQ(fireOffset(*timer), c.nextFire);
    }
}

TEST_F(TimerTest, DistantFuturePausesAndDistantPastResumesOnTheNextPass)
{
    auto timer = Timer::scheduledTimer(1.0, true, recorder());
    RunLoop::main().advance(1.0);
    ASSERT_EQ(ticks.size(), 1u);

    timer->setFireDate(Date::distantFuture());
    RunLoop::main().advance(5.0);
    EXPECT_EQ(ticks.size(), 1u);
    EXPECT_TRUE(timer->isValid());
    EXPECT_EQ(timer->fireDate(), Date::distantFuture());

    timer->setFireDate(Date::distantPast());
    EXPECT_EQ(ticks.size(), 1u) << "the setter never fires";
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(ticks, (std::vector<TimeInterval>{1, 6}));
    RunLoop::main().advance(1.0);
    EXPECT_EQ(ticks, (std::vector<TimeInterval>{1, 6, 7})) << "repeats go on from the resume";
}

TEST_F(TimerTest, InvalidateInsideTheBlockStopsItAndReleasesTheBlock)
{
    auto sentinel = std::make_shared<int>(0);
    std::weak_ptr<int> watch = sentinel;
    int fired = 0;
    auto timer = Timer::scheduledTimer(1.0, true, [&fired, sentinel](Timer& t) {
        if (++fired == 2) {
            t.invalidate();
            EXPECT_EQ(*sentinel, 0) << "the block's captures live until it returns";
        }
    });
    sentinel.reset();

    RunLoop::main().advance(5.0);
    EXPECT_EQ(fired, 2);
    EXPECT_FALSE(timer->isValid());
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(RunLoop::main().pending(), 0u);
}

TEST_F(TimerTest, DefaultModeWaitsWhileTrackingCommonModeDoesNot)
{
    std::vector<TimeInterval> commonTicks;
    auto defaultTimer = Timer::scheduledTimer(1.0, true, recorder());
    auto commonTimer = Timer::make(1.0, true, [&](Timer&) { commonTicks.push_back(Clock::current().now() - start); });
    RunLoop::main().add(commonTimer, RunLoopMode::common);
    bool taskRan = false;

    RunLoop::main().setTracking(true);
    RunLoop::main().perform([&] { taskRan = true; });
    RunLoop::main().advance(3.5);
    EXPECT_TRUE(ticks.empty());
    EXPECT_EQ(commonTicks, (std::vector<TimeInterval>{1, 2, 3}));
    EXPECT_TRUE(taskRan);

    RunLoop::main().setTracking(false);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(ticks, (std::vector<TimeInterval>{3.5})) << "missed ticks fold into one";
    RunLoop::main().advance(0.5);
    EXPECT_EQ(ticks, (std::vector<TimeInterval>{3.5, 4}));
}

// An owner in the object world: keeps its timer, the timer's block holds the owner weakly, and
// the owner's destructor invalidates the timer.
class Ticker : public NSObject {
public:
    int ticks = 0;
    std::shared_ptr<Timer> timer;

    ~Ticker() override { timer->invalidate(); }

protected:
    void initialize() override
    {
        NSObject::initialize();
        timer = Timer::scheduledTimer(1.0, true, [weak = weakOf(this)](Timer&) {
            if (auto self = weak.lock()) {
                ++self->ticks;
            }
        });
    }
};

TEST_F(TimerTest, OwnerHeldWeaklyStopsTheTimerWhenFreed)
{
    auto ticker = make<Ticker>();
    std::weak_ptr<Ticker> watch = ticker;
    std::weak_ptr<Timer> timer = ticker->timer;
    RunLoop::main().advance(2.0);
    EXPECT_EQ(ticker->ticks, 2);

    ticker.reset();
    EXPECT_TRUE(watch.expired()) << "the scheduled timer must not keep its owner alive";
    EXPECT_TRUE(timer.expired()) << "an invalidated timer is let go by the run loop";
    EXPECT_EQ(RunLoop::main().pending(), 0u);
    RunLoop::main().advance(3.0); // nothing left to fire
}

TEST_F(TimerTest, FireRunsNowAndEndsOnlyANonRepeatingTimer)
{
    int once = 0;
    int repeating = 0;
    auto single = Timer::scheduledTimer(5.0, false, [&](Timer&) { ++once; });
    auto repeater = Timer::scheduledTimer(5.0, true, [&](Timer&) { ++repeating; });

    single->fire();
    repeater->fire();
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeating, 1);
    EXPECT_FALSE(single->isValid());
    EXPECT_TRUE(repeater->isValid());
    EXPECT_EQ(fireOffset(*repeater), 5.0) << "fire() leaves the schedule alone";

    single->fire();
    RunLoop::main().advance(5.0);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeating, 2);
}

TEST_F(TimerTest, UnscheduledTimerIsFreedWithItsLastOwner)
{
    auto sentinel = std::make_shared<int>(0);
    std::weak_ptr<int> watchBlock = sentinel;
    auto timer = Timer::make(1.0, true, [sentinel](Timer&) {});
    std::weak_ptr<Timer> watchTimer = timer;
    sentinel.reset();

    EXPECT_EQ(RunLoop::main().pending(), 0u);
    timer.reset();
    EXPECT_TRUE(watchTimer.expired());
    EXPECT_TRUE(watchBlock.expired());
}

} // namespace

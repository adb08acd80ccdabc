/*
 * Checks queues, groups and timer sources by letting blocks record what they did and comparing
 * that record afterwards. Blocks posted to the main queue run while the test drives the main run
 * loop: advance moves the clock forward, runUntil keeps turning until a condition holds, and
 * runUntilIdle drains what is ready. Work for the global pool runs on real threads or, in manual
 * execution, is held until the test picks a job by index or drains the lot. State that crosses
 * threads is atomic or kept to one queue, so the checks need no locks of their own.
 */
#include "platform/foundation/DispatchGroup.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/DispatchSourceTimer.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/SystemLog.hpp"
#include "platform/foundation/Thread.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/support/RealTimeBound.hpp"

#include <array>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr TimeInterval kWait = kRealTimeBound; // bound for the pool's threads; never reached when correct

using Strings = std::vector<std::string>;

class DispatchTest : public PlatformTest {};

// Looks for a part of a line, so a test depends on the telling words of a message and not on its
// full wording.
bool logged(const SystemLogCapture& log, const std::string& part)
{
    for (const auto& line : log.lines()) {
        if (line.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST_F(DispatchTest, AsyncAfterRunsInTimeOrderThenInOrderPosted)
{
    Strings order;
    auto& main = DispatchQueue::main();
    main.asyncAfter(3.0, [&] { order.push_back("3s"); });
    main.asyncAfter(1.0, [&] { order.push_back("1s"); });
    main.asyncAfter(2.0, [&] { order.push_back("2s"); });
    // Posted last but due at 1.0, so it must overtake the blocks due at 2.0 and 3.0 and still
    // follow the earlier block with the same due time.
    main.asyncAfter(1.0, [&] { order.push_back("1s again"); });

    RunLoop::main().advance(0.9);
    EXPECT_TRUE(order.empty());
    RunLoop::main().advance(0.1);
    EXPECT_EQ(order, (Strings{"1s", "1s again"}));
    // One step from 1.0 to 6.0 passes two due times, and the blocks must still run by due time,
    // although "3s" was posted before "2s".
    RunLoop::main().advance(5.0);
    EXPECT_EQ(order, (Strings{"1s", "1s again", "2s", "3s"}));
}

TEST_F(DispatchTest, SerialQueueRunsOneBlockAtATimeInOrder)
{
    auto queue = DispatchQueue::makeSerial("serial");
    std::vector<int> order; // only touched on the queue
    std::atomic<int> inFlight{0};
    std::atomic<int> overlaps{0};
    for (int i = 0; i < 200; ++i) {
        queue->async([&, i] {
            // The increment gives the number of blocks now between here and the decrement, this
            // one included. A result of 2 means that another block had started and not finished.
            if (++inFlight > 1) {
                ++overlaps;
            }
            order.push_back(i);
            --inFlight;
        });
    }
    // sync waits for every block before it and hands back what it computed.
    const std::vector<int> seen = queue->sync([&] { return order; });
    ASSERT_EQ(seen.size(), 200u);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(seen[static_cast<std::size_t>(i)], i);
    }
    EXPECT_EQ(overlaps, 0);
}

TEST_F(DispatchTest, BarrierWaitsForEarlierBlocksRunsAloneAndIsSeenByLaterOnes)
{
    auto queue = DispatchQueue::makeConcurrent("concurrent");
    constexpr int kBlocks = 40;
    std::array<std::atomic<bool>, kBlocks> written{};
    std::atomic<int> inFlight{0};
    std::atomic<int> value{0};
    std::atomic<int> writesSeenByBarrier{-1};
    std::atomic<bool> barrierAlone{false};
    std::atomic<int> readersSeeingBarrier{0};
    DispatchGroup readers;

    for (int i = 0; i < kBlocks; ++i) {
        queue->async([&, i] {
            ++inFlight;
            written[static_cast<std::size_t>(i)] = true;
            --inFlight;
        });
    }
    queue->asyncBarrier([&] {
        // Counts the barrier itself, so 1 means that no earlier block is still between its
        // increment and decrement. The readers leave inFlight alone; one that starts too early
        // shows up through value instead.
        barrierAlone = ++inFlight == 1;
        int count = 0;
        for (auto& w : written) {
            count += w ? 1 : 0;
        }
        writesSeenByBarrier = count;
        value = 42;
        --inFlight;
    });
    for (int i = 0; i < kBlocks; ++i) {
        // Entered before the block is posted, since a fast block could otherwise leave before its
        // enter was counted.
        readers.enter();
        // The group is captured by value, and leaving through the copy must still count for the
        // original, or the notify below would not come.
        queue->async([&, readers] {
            if (value == 42) {
                // Counted before leave, so the total is final by the time the notification runs.
                ++readersSeeingBarrier;
            }
            readers.leave();
        });
    }
    // A plain bool is enough: the notification sets it on the main queue, and the condition that
    // reads it is checked by the main run loop.
    bool done = false;
    readers.notify(DispatchQueue::main(), [&] { done = true; });

    ASSERT_TRUE(RunLoop::main().runUntil([&] { return done; }, kWait));
    EXPECT_EQ(writesSeenByBarrier, kBlocks);
    EXPECT_TRUE(barrierAlone);
    EXPECT_EQ(readersSeeingBarrier, kBlocks);
}

TEST_F(DispatchTest, ManualGlobalExecutionRunsJobsInTheChosenOrder)
{
    DispatchQueue::setManualGlobalExecutionForTesting(true);
    Strings order;
    auto& global = DispatchQueue::global(DispatchQoS::userInitiated);
    for (const char* name : {"A", "B", "C"}) {
        global.async([&order, name] { order.push_back(name); });
    }
    EXPECT_TRUE(order.empty());
    ASSERT_EQ(DispatchQueue::pendingGlobalWorkForTesting(), 3u);
    // The index refers to the jobs still held. From A, B, C index 2 runs C; index 0 of A, B runs
    // A; index 5 is out of range, so nothing runs and the result is false. The drain then runs B,
    // the one job left.
    EXPECT_TRUE(DispatchQueue::runGlobalWorkForTesting(2));
    EXPECT_TRUE(DispatchQueue::runGlobalWorkForTesting(0));
    EXPECT_FALSE(DispatchQueue::runGlobalWorkForTesting(5));
    EXPECT_EQ(DispatchQueue::runPendingGlobalWorkForTesting(), 1u);
    EXPECT_EQ(order, (Strings{"C", "A", "B"}));

    // A concurrent queue offers the blocks before a barrier, then the barrier alone, then the rest.
    order.clear();
    auto queue = DispatchQueue::makeConcurrent("manual");
    queue->async([&] { order.push_back("r1"); });
    queue->async([&] { order.push_back("r2"); });
    queue->asyncBarrier([&] { order.push_back("w"); });
    queue->async([&] { order.push_back("r3"); });
    EXPECT_EQ(DispatchQueue::pendingGlobalWorkForTesting(), 2u);
    // Index 1 of r1, r2 runs r2. r1 is then the one job on offer, and only when it has run does w
    // take its place; r3 is offered after w.
    DispatchQueue::runGlobalWorkForTesting(1);
    EXPECT_EQ(DispatchQueue::pendingGlobalWorkForTesting(), 1u) << "the barrier waits for r1";
    DispatchQueue::runGlobalWorkForTesting(0);
    EXPECT_EQ(DispatchQueue::pendingGlobalWorkForTesting(), 1u);
    DispatchQueue::runGlobalWorkForTesting(0);
    EXPECT_EQ(order, (Strings{"r2", "r1", "w"}));
    EXPECT_EQ(DispatchQueue::runPendingGlobalWorkForTesting(), 1u);
    EXPECT_EQ(order.back(), "r3");

    // A serial queue offers one block at a time.
    auto serial = DispatchQueue::makeSerial("one at a time");
    for (int i = 0; i < 3; ++i) {
        serial->async([] {});
    }
    EXPECT_EQ(DispatchQueue::pendingGlobalWorkForTesting(), 1u);
    // The drain also runs jobs that are offered while it works: one was pending, but finishing it
    // offers the second, and that one the third.
    EXPECT_EQ(DispatchQueue::runPendingGlobalWorkForTesting(), 3u);
}

TEST_F(DispatchTest, SyncReturnsTheValueAfterTheBlocksBeforeIt)
{
    for (const bool manual : {false, true}) {
        SCOPED_TRACE(manual ? "manual pool" : "threads");
        DispatchQueue::setManualGlobalExecutionForTesting(manual);
        for (auto queue : {DispatchQueue::makeSerial("s"), DispatchQueue::makeConcurrent("c")}) {
            int total = 0;
            for (int i = 1; i <= 10; ++i) {
                // The barrier keeps the additions to the plain int from overlapping on the
                // concurrent queue as well.
                queue->async([&total, i] { total += i; }, /*barrier=*/true);
            }
            // 1 to 10 add up to 55, and doubled that is 110. In manual mode nothing here runs the
            // held blocks, so sync has to see to it that they run before its own.
            EXPECT_EQ(queue->sync([&] { return total * 2; }), 110);
        }
        DispatchQueue::setManualGlobalExecutionForTesting(false);
    }
    EXPECT_EQ(DispatchQueue::global().sync([] { return std::string("now"); }), "now");
}

TEST_F(DispatchTest, MainSyncFromAnotherThreadRunsOnTheMainThread)
{
    std::atomic<int> result{0};
    std::thread caller([&] {
        // 0 stands for not run yet and -1 for the wrong thread. Either outcome ends the wait
        // below, so a wrong thread fails the final comparison without using up the time limit.
        result = DispatchQueue::main().sync([] { return Thread::isMainThread() ? 7 : -1; });
    });
    // The run loop must turn before the join: the caller is blocked until the main thread runs its
    // block. A failed expectation does not return here, so the thread is still joined.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return result != 0; }, kWait));
    caller.join();
    EXPECT_EQ(result, 7);
}

TEST_F(DispatchTest, SyncOntoTheQueueItIsOnLogsAndRunsInPlace)
{
    SystemLogCapture log;
    auto serial = DispatchQueue::makeSerial("worker");
    auto concurrent = DispatchQueue::makeConcurrent("readers");
    DispatchQueue::setManualGlobalExecutionForTesting(true);

    // The test body is on the main thread already, so waiting for the main queue would be waiting
    // for itself. The block has to run in place.
    bool mainInner = DispatchQueue::main().sync([] { return true; });
    // The inner call is made from a block that occupies the serial queue. Waiting for its turn
    // would never end, hence the log line and the direct run.
    bool serialInner = serial->sync([&] { return serial->sync([] { return true; }); });
    bool concurrentInner = concurrent->sync([&] { return concurrent->sync([] { return true; }); });

    EXPECT_TRUE(mainInner && serialInner && concurrentInner);
    EXPECT_TRUE(logged(log, "main.sync"));
    EXPECT_TRUE(logged(log, "DispatchQueue(worker).sync"));
    EXPECT_FALSE(logged(log, "readers")) << "a concurrent queue may sync onto itself";
}

TEST_F(DispatchTest, GroupNotifiesOnceAfterTheLastLeaveFromAnyThread)
{
    DispatchGroup group;
    std::atomic<int> left{0};
    int fired = 0;
    int leftWhenFired = -1;
    for (int i = 0; i < 3; ++i) {
        group.enter();
    }
    // Registered while three enters are open, before a leaver exists, so it has to wait for the
    // last leave.
    group.notify(DispatchQueue::main(), [&] {
        ++fired;
        leftWhenFired = left;
    });
    std::vector<std::thread> leavers;
    for (int i = 0; i < 3; ++i) {
        leavers.emplace_back([&left, group] {
            // Raised before leave, so the notification that follows the third leave must read 3.
            ++left;
            group.leave();
        });
    }
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return fired > 0; }, kWait));
    for (auto& t : leavers) {
        t.join();
    }
    // Gives a second, mistaken notification the chance to run before fired is compared with 1.
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(leftWhenFired, 3);
}

TEST_F(DispatchTest, GroupWithNothingEnteredNotifiesOnTheNextTurnAndIgnoresStrayLeaves)
{
    SystemLogCapture log;
    DispatchGroup group;
    int fired = 0;
    group.notify(DispatchQueue::main(), [&] { ++fired; });
    EXPECT_EQ(fired, 0) << "notify is asynchronous even when nothing is pending";
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(fired, 1);

    group.leave();
    EXPECT_TRUE(logged(log, "without a matching enter"));

    // The stray leave did not count: one enter still holds the next notify back.
    group.enter();
    // Had the stray leave taken the count to -1, the enter would have brought it to 0 and this
    // block would run at once, making fired 2 too early.
    group.notify(DispatchQueue::main(), [&] { ++fired; });
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(fired, 1);
    group.leave();
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(fired, 2);
}

TEST_F(DispatchTest, TimerSourceTicksOnTheClockUntilCancelled)
{
    const TimeInterval start = Clock::current().now();
    std::vector<TimeInterval> ticks;
    auto source = DispatchSource::makeTimerSource(DispatchQueue::main());
    source->schedule(1.0, 1.0);
    source->setEventHandler([&] { ticks.push_back(Clock::current().now() - start); });
    RunLoop::main().advance(2.0);
    EXPECT_TRUE(ticks.empty()) << "a source starts suspended";

    source->resume();
    // Suspended until 2.0, the source missed the ticks due at 1.0 and 2.0 and delivers one for
    // both on resuming. The next comes at 3.0, on the original schedule, and the step ends at 3.5.
    RunLoop::main().advance(1.5);
    EXPECT_EQ(ticks, (std::vector<TimeInterval>{2.0, 3.0})) << "missed ticks fold into one";

    source->cancel();
    RunLoop::main().advance(5.0);
    EXPECT_EQ(ticks.size(), 2u);
    // Cancelling must also take the timer off the run loop, not merely silence its handler.
    EXPECT_EQ(RunLoop::main().pending(), 0u);

    int once = 0;
    auto oneShot = DispatchSource::makeTimerSource();
    // Without an interval the source fires once, although the step of 3.0 below would cover six
    // periods of 0.5.
    oneShot->schedule(0.5);
    oneShot->setEventHandler([&] { ++once; });
    oneShot->resume();
    RunLoop::main().advance(3.0);
    EXPECT_EQ(once, 1);
}

TEST_F(DispatchTest, TimerSourceDropsATickAlreadyQueuedWhenCancelled)
{
    DispatchQueue::setManualGlobalExecutionForTesting(true);
    int handled = 0;
    auto source = DispatchSource::makeTimerSource(DispatchQueue::global());
    source->schedule(1.0, 1.0);
    source->setEventHandler([&] { ++handled; });
    source->resume();

    RunLoop::main().advance(1.0);
    ASSERT_EQ(DispatchQueue::pendingGlobalWorkForTesting(), 1u); // the tick waits on the global queue
    // Cancelled between the posting of the tick and its run. The job is still drained below, but
    // must find the source cancelled and skip the handler.
    source->cancel();
    DispatchQueue::runPendingGlobalWorkForTesting();
    EXPECT_EQ(handled, 0);

    // A source nobody keeps stops as well.
    auto dropped = DispatchSource::makeTimerSource(DispatchQueue::main());
    dropped->schedule(1.0, 1.0);
    dropped->setEventHandler([&] { ++handled; });
    dropped->resume();
    // Gives up the test's handle without a cancel. Neither the handler nor the run loop may keep
    // the timer going after that.
    dropped.reset();
    RunLoop::main().advance(3.0);
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(RunLoop::main().pending(), 0u);
}

} // namespace

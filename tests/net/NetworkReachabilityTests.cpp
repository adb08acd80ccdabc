/*
 * Checks what a reachability listener is told: the present status first, then each change in
 * order, delivered through the queue and not inside the call that caused it. Most cases set the
 * status by a test hook; one takes the machine's own reading. The periodic re-check is reached by
 * advancing the main run loop. The listeners write into vectors local to the test, so each test
 * that listens also stops before those vectors go.
 */
#include "platform/foundation/ProcessState.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/net/NetworkReachabilityManager.hpp"
#include "tests/support/PlatformTest.hpp"

#include <vector>

namespace {

using Status = NetworkReachabilityStatus;
using Statuses = std::vector<Status>;

class NetworkReachabilityTest : public PlatformTest {};

TEST_F(NetworkReachabilityTest, AbsentUntilTheSwitchOrAResetBringsItBack)
{
    NetworkReachabilityManager::setAbsentForTesting(true);
    EXPECT_EQ(NetworkReachabilityManager::shared(), nullptr);
    NetworkReachabilityManager::setAbsentForTesting(false);
    EXPECT_NE(NetworkReachabilityManager::shared(), nullptr);

    // Made absent once more and left so, to show that the reset alone brings the manager back.
    NetworkReachabilityManager::setAbsentForTesting(true);
    resetProcessState();
    EXPECT_NE(NetworkReachabilityManager::shared(), nullptr);
}

TEST_F(NetworkReachabilityTest, ReportsTheCurrentStatusFirstThenEachSetOnTheQueue)
{
    NetworkReachabilityManager::setStatusForTesting(Status::notReachable);
    auto manager = NetworkReachabilityManager::shared();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->status(), Status::notReachable);
    EXPECT_FALSE(manager->isReachable());

    Statuses reports;
    EXPECT_TRUE(manager->startListening(DispatchQueue::main(), [&](Status status) { reports.push_back(status); }));
    EXPECT_TRUE(reports.empty()); // on the queue, not inside startListening
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(reports, (Statuses{Status::notReachable}));

    // Two sets with no turn of the run loop between them: both have to be reported, in order, and
    // not just the latest.
    NetworkReachabilityManager::setStatusForTesting(Status::reachableCellular);
    NetworkReachabilityManager::setStatusForTesting(Status::reachableEthernetOrWiFi);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(reports, (Statuses{Status::notReachable, Status::reachableCellular, Status::reachableEthernetOrWiFi}));
    EXPECT_TRUE(manager->isReachableOnEthernetOrWiFi());

    // The periodic re-check reports nothing while nothing changes.
    RunLoop::main().advance(30);
    EXPECT_EQ(reports.size(), 3u);

    manager->stopListening();
    // The status really changes after the stop, so a listener still attached would raise the count
    // to 4, either at the set or at a re-check.
    NetworkReachabilityManager::setStatusForTesting(Status::notReachable);
    RunLoop::main().advance(30);
    EXPECT_EQ(reports.size(), 3u);
}

TEST_F(NetworkReachabilityTest, StopFromInsideTheListenerEndsTheReports)
{
    NetworkReachabilityManager::setStatusForTesting(Status::reachableEthernetOrWiFi);
    auto manager = NetworkReachabilityManager::shared();
    ASSERT_NE(manager, nullptr);
    Statuses reports;
    manager->startListening(DispatchQueue::main(), [&](Status status) {
        reports.push_back(status);
        if (status == Status::notReachable) {
            // Called while a report is being delivered, so the manager has to bear losing its
            // listener in the middle of its own callback.
            manager->stopListening();
        }
    });
    RunLoop::main().runUntilIdle();

    NetworkReachabilityManager::setStatusForTesting(Status::notReachable);
    NetworkReachabilityManager::setStatusForTesting(Status::reachableCellular); // queued behind the stopping report
    RunLoop::main().runUntilIdle();
    NetworkReachabilityManager::setStatusForTesting(Status::reachableEthernetOrWiFi);
    RunLoop::main().runUntilIdle();

    // The cellular report was already queued when the listener stopped, so being stopped has to
    // count at delivery and not only when a report is queued.
    EXPECT_EQ(reports, (Statuses{Status::reachableEthernetOrWiFi, Status::notReachable}));
    EXPECT_EQ(RunLoop::main().pending(), 0u); // the re-check timer is gone too
}

TEST_F(NetworkReachabilityTest, ListeningAgainReplacesTheListener)
{
    NetworkReachabilityManager::setStatusForTesting(Status::notReachable);
    auto manager = NetworkReachabilityManager::shared();
    ASSERT_NE(manager, nullptr);
    Statuses first;
    Statuses second;
    manager->startListening(DispatchQueue::main(), [&](Status status) { first.push_back(status); });
    // Takes over before the run loop has turned, while the first listener's opening report is
    // still undelivered.
    manager->startListening(DispatchQueue::main(), [&](Status status) { second.push_back(status); });
    NetworkReachabilityManager::setStatusForTesting(Status::reachableCellular);
    RunLoop::main().runUntilIdle();

    // Empty rather than merely short: even the report due to the first listener from its own start
    // is dropped. The second one still gets the current status before the change.
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, (Statuses{Status::notReachable, Status::reachableCellular}));
    manager->stopListening();
}

TEST_F(NetworkReachabilityTest, TheMachinesOwnStatusIsReachableOrNot)
{
    // No status is set here, so the answer depends on the machine running the test, and either of
    // the two values below is accepted.
    auto manager = NetworkReachabilityManager::shared();
    ASSERT_NE(manager, nullptr);
    Statuses reports;
    manager->startListening(DispatchQueue::main(), [&](Status status) { reports.push_back(status); });
    RunLoop::main().advance(20);
    // Has to stop the test when it fails, because reports[0] is read next.
    ASSERT_FALSE(reports.empty());
    EXPECT_TRUE(reports[0] == Status::reachableEthernetOrWiFi || reports[0] == Status::notReachable);
    EXPECT_EQ(reports[0], manager->status());
    manager->stopListening();
}

// The fixed status stands in for the machine's reading from the first report on, and stays
// through the periodic re-checks.
TEST_F(NetworkReachabilityTest, AFixedStatusIsReportedFirstAndKept)
{
    // Set before listening starts, so the opening report already has to carry it.
    NetworkReachabilityManager::setFixedStatus(Status::reachableEthernetOrWiFi);
    auto manager = NetworkReachabilityManager::shared();
    ASSERT_NE(manager, nullptr);
    Statuses reports;
    manager->startListening(DispatchQueue::main(), [&](Status status) { reports.push_back(status); });
    RunLoop::main().runUntilIdle();
    RunLoop::main().advance(30);
    // One report after 30 seconds of re-checks: had one of them read a different status from the
    // machine, a second entry would appear here.
    EXPECT_EQ(reports, (Statuses{Status::reachableEthernetOrWiFi}));
    EXPECT_TRUE(manager->isReachableOnEthernetOrWiFi());
    manager->stopListening();
}

} // namespace

/*
 * Checks that the tracking question is put once and its answer kept, and that the advertising
 * identifier follows the resulting status. The request helper asks, confirms that the handler has
 * not run yet, then runs the held-back global queue and returns what arrived. The status is shared
 * by both managers, so setting it on one changes what the other gives out.
 */
#include "platform/device/ASIdentifierManager.hpp"
#include "platform/device/ATTrackingManager.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>

namespace {

using Status = ATTrackingManagerAuthorizationStatus;
using Lines = std::vector<std::string>;

class TrackingTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        DispatchQueue::setManualGlobalExecutionForTesting(true);
    }

    // Requests and returns the statuses the handler received after the global queue ran.
    static std::vector<Status> request()
    {
        // The handler owns a share of the vector, so it has somewhere to write even if it runs
        // after this function has returned.
        auto answers = std::make_shared<std::vector<Status>>();
        ATTrackingManager::requestTrackingAuthorization([answers](Status status) { answers->push_back(status); });
        EXPECT_TRUE(answers->empty()); // never inside the call
        DispatchQueue::runPendingGlobalWorkForTesting();
        return *answers;
    }
};

const std::string zeros = "00000000-0000-0000-0000-000000000000";

TEST_F(TrackingTest, ThePersonIsAskedOnceAndTheAnswerIsKept)
{
    EXPECT_EQ(ATTrackingManager::trackingAuthorizationStatus(), Status::notDetermined);
    // With no answer set, the person counts as having refused. Comparing the whole vector also
    // shows that the handler ran exactly once.
    EXPECT_EQ(request(), std::vector<Status>{Status::denied});
    ATTrackingManager::setAnswerForTesting(Status::authorized); // too late: the person answered
    EXPECT_EQ(request(), std::vector<Status>{Status::denied});
    EXPECT_EQ(ATTrackingManager::callLog(), (Lines{"request -> denied (asked)", "request -> denied (kept)"}));

    // Back to undetermined, the next request asks again and now takes the answer set above.
    ATTrackingManager::setStatusForTesting(Status::notDetermined);
    EXPECT_EQ(request(), std::vector<Status>{Status::authorized});
}

TEST_F(TrackingTest, TheAdvertisingIdentifierIsZeroUnlessTrackingIsAuthorised)
{
    const UUID device(UUID::Bytes{0xE6, 0x21, 0xE1, 0xF8, 0xC3, 0x6C, 0x49, 0x5A, 0x93, 0xFC, 0x0C, 0x24, 0x7A, 0x3E, 0x6E, 0x5F});
    ASIdentifierManager::setAdvertisingIdentifierForTesting(device);
    EXPECT_EQ(ASIdentifierManager::shared().advertisingIdentifier().uuidString(), zeros);

    for (auto status : {Status::notDetermined, Status::restricted, Status::denied}) {
        ATTrackingManager::setStatusForTesting(status);
        EXPECT_EQ(ASIdentifierManager::shared().advertisingIdentifier().uuidString(), zeros);
    }
    ATTrackingManager::setStatusForTesting(Status::authorized);
    EXPECT_EQ(ASIdentifierManager::shared().advertisingIdentifier().uuidString(), device.uuidString());

    // Without a set one, the device has a random identifier that stays until the next reset.
    resetProcessState();
    // Needed for the checks below: without it both reads would give zeros.
    ATTrackingManager::setStatusForTesting(Status::authorized);
    const auto first = ASIdentifierManager::shared().advertisingIdentifier().uuidString();
    EXPECT_NE(first, zeros);
    EXPECT_EQ(ASIdentifierManager::shared().advertisingIdentifier().uuidString(), first);
}

} // namespace

/*
 * Keeps one permission status for the process and settles it from a preset answer at the first
 * request. Status, answer and log sit in one shared state behind a mutex; the handler gets its
 * result later, on a global queue.
 */
#include "platform/device/ATTrackingManager.hpp"

#include "platform/device/internal/StandInState.hpp"
#include "platform/foundation/DispatchQueue.hpp"

namespace {

using Status = ATTrackingManagerAuthorizationStatus;

struct ATTrackingManagerFields {
    static constexpr const char* service = "ATTrackingManager";
    Status status = Status::notDetermined;
    Status answer = Status::denied;
    std::vector<std::string> log;
};

using ATTrackingManagerState = StandInState<ATTrackingManagerFields>;

ATTrackingManagerState& atTrackingManagerState()
{
    return ATTrackingManagerState::shared();
}

const char* name(Status status)
{
    switch (status) {
    case Status::notDetermined: return "notDetermined";
    case Status::restricted: return "restricted";
    case Status::denied: return "denied";
    case Status::authorized: return "authorized";
    }
    return "";
}

} // namespace

ATTrackingManagerAuthorizationStatus ATTrackingManager::trackingAuthorizationStatus()
{
    auto& s = atTrackingManagerState();
    std::lock_guard lock(s.mutex);
    return s.status;
}

void ATTrackingManager::requestTrackingAuthorization(Handler handler)
{
    Status status;
    {
        auto& s = atTrackingManagerState();
        std::lock_guard lock(s.mutex);
        // A status that is still open takes the answer; a settled one is kept, so changing the
        // answer later has no effect on it. If the answer is itself notDetermined, the next
        // request asks again.
        const bool asked = s.status == Status::notDetermined;
        if (asked) {
            s.status = s.answer;
        }
        status = s.status;
        s.append(std::string("request -> ") + name(status) + (asked ? " (asked)" : " (kept)"));
    }
    // The status was copied under the lock, so the handler reports this request's result even if a
    // test changes the status meanwhile, and it runs without the lock held.
    DispatchQueue::global().async([handler = std::move(handler), status] {
        if (handler) {
            handler(status);
        }
    });
}

std::vector<std::string> ATTrackingManager::callLog()
{
    return atTrackingManagerState().callLog();
}

void ATTrackingManager::setAnswerForTesting(Status answer)
{
    auto& s = atTrackingManagerState();
    std::lock_guard lock(s.mutex);
    s.answer = answer;
}

void ATTrackingManager::setStatusForTesting(Status status)
{
    auto& s = atTrackingManagerState();
    std::lock_guard lock(s.mutex);
    s.status = status;
}

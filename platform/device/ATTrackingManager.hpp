#pragma once
// The tracking-permission prompt. The first request asks the person; the answer is kept, and
// later requests get it again without a prompt. On this device the person answers "denied"
// unless a test sets another answer.
//
//     ATTrackingManager::requestTrackingAuthorization([weak](ATTrackingManagerAuthorizationStatus) {
//         // on a background thread
//     });
//
// The handler runs on DispatchQueue::global(), never on the main thread (tests make the queue
// manual and run it). Test settings and the log are forgotten by resetProcessState().
#include <functional>
#include <string>
#include <vector>

enum class ATTrackingManagerAuthorizationStatus { notDetermined = 0, restricted = 1, denied = 2, authorized = 3 };

class ATTrackingManager {
public:
    using Handler = std::function<void(ATTrackingManagerAuthorizationStatus)>;

    static ATTrackingManagerAuthorizationStatus trackingAuthorizationStatus();
    static void requestTrackingAuthorization(Handler handler);

    // One entry per request since the last reset: "request -> denied (asked)",
    // "request -> denied (kept)".
    static std::vector<std::string> callLog();

    // Test hooks: how the person answers the prompt (kept for later requests), and the status
    // as if asked before (notDetermined asks again).
    static void setAnswerForTesting(ATTrackingManagerAuthorizationStatus answer);
    static void setStatusForTesting(ATTrackingManagerAuthorizationStatus status);

    ATTrackingManager() = delete;
};

/*
 * Answers permission requests and delivers notifications to a delegate, with a preset answer and
 * test hooks in place of a system service. The delegate, the answer and the log share one state
 * guarded by a mutex. Delegate and completion calls are made with that mutex released, so they can
 * call back into this class. Each delivery hands the delegate a completion that counts once;
 * further calls are written to the system log and ignored.
 */
#include "platform/device/UNUserNotificationCenter.hpp"

#include "platform/device/internal/StandInState.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/SystemLog.hpp"

#include <atomic>

namespace {

struct UNUserNotificationCenterFields {
    static constexpr const char* service = "UNUserNotificationCenter";
    std::weak_ptr<UNUserNotificationCenterDelegate> delegate;
    // Permission is granted unless a test sets another answer.
    bool granted = true;
    std::vector<std::string> log;
};

using UNUserNotificationCenterState = StandInState<UNUserNotificationCenterFields>;

UNUserNotificationCenterState& unUserNotificationCenterState()
{
    return UNUserNotificationCenterState::shared();
}

// Names the options set, in a fixed order and separated by spaces: sound and alert together give
// "alert sound". Bits not listed here are left out, and "none" stands for no known option.
std::string authorizationText(UNAuthorizationOptions options)
{
    std::string text;
    auto add = [&](UNAuthorizationOptions option, const char* name) {
        if (options & option) {
            text += std::string(text.empty() ? "" : " ") + name;
        }
    };
    add(UNAuthorizationOptionAlert, "alert");
    add(UNAuthorizationOptionBadge, "badge");
    add(UNAuthorizationOptionSound, "sound");
    return text.empty() ? "none" : text;
}

std::string presentationText(UNNotificationPresentationOptions options)
{
    std::string text;
    auto add = [&](UNNotificationPresentationOptions option, const char* name) {
        if (options & option) {
            text += std::string(text.empty() ? "" : " ") + name;
        }
    };
    add(UNNotificationPresentationOptionBadge, "badge");
    add(UNNotificationPresentationOptionSound, "sound");
    add(UNNotificationPresentationOptionList, "list");
    add(UNNotificationPresentationOptionBanner, "banner");
    return text.empty() ? "none" : text;
}

// The identifier is the same for every notification made here, so the payload is what tells two of
// them apart.
UNNotification notificationWith(const Json& userInfo)
{
    UNNotification notification;
    notification.request.identifier = "remote";
    notification.request.content.userInfo = userInfo;
    return notification;
}

} // namespace

UNUserNotificationCenter& UNUserNotificationCenter::current()
{
    static UNUserNotificationCenter instance;
    return instance;
}

std::shared_ptr<UNUserNotificationCenterDelegate> UNUserNotificationCenter::delegate() const
{
    auto& s = unUserNotificationCenterState();
    std::lock_guard lock(s.mutex);
    return s.delegate.lock();
}

void UNUserNotificationCenter::setDelegate(std::weak_ptr<UNUserNotificationCenterDelegate> delegate)
{
    auto& s = unUserNotificationCenterState();
    std::lock_guard lock(s.mutex);
    s.delegate = std::move(delegate);
    s.append("delegate");
}

// The answer is fixed and logged at the time of the request; changing it afterwards does not
// affect a completion still waiting. The completion runs later on a global queue, not on the
// caller's thread, so code that needs the main thread must go there itself. An empty completion is
// allowed.
void UNUserNotificationCenter::requestAuthorization(UNAuthorizationOptions options, AuthorizationCompletion completion)
{
    bool granted;
    {
        auto& s = unUserNotificationCenterState();
        std::lock_guard lock(s.mutex);
        granted = s.granted;
        s.append("requestAuthorization " + authorizationText(options) + (granted ? " -> granted" : " -> denied"));
    }
    DispatchQueue::global().async([completion = std::move(completion), granted] {
        if (completion) {
            completion(granted, std::nullopt);
        }
    });
}

std::vector<std::string> UNUserNotificationCenter::callLog() const
{
    return unUserNotificationCenterState().callLog();
}

void UNUserNotificationCenter::setAuthorizationAnswerForTesting(bool granted)
{
    auto& s = unUserNotificationCenterState();
    std::lock_guard lock(s.mutex);
    s.granted = granted;
}

// Returns what the delegate answered before willPresent() came back. Nothing is returned when
// there is no delegate or when it has not answered by then; a later answer is still logged as
// "presented", but this caller does not see it.
std::optional<UNNotificationPresentationOptions> UNUserNotificationCenter::presentForegroundForTesting(const Json& userInfo)
{
    unUserNotificationCenterState().record("present " + userInfo.dump());
    auto delegate = this->delegate();
    if (!delegate) {
        return std::nullopt;
    }
    // Shared with the closure because the delegate may keep the completion and call it after this
    // method has returned, when a plain local would be gone.
    auto answer = std::make_shared<std::optional<UNNotificationPresentationOptions>>();
    delegate->willPresent(*this, notificationWith(userInfo), [answer](UNNotificationPresentationOptions options) {
        if (answer->has_value()) {
            NSLog("UNUserNotificationCenter: a presentation completion called again is ignored");
            return;
        }
        *answer = options;
        unUserNotificationCenterState().record("presented " + presentationText(options));
    });
    return *answer;
}

// True when the delegate had called its completion by the time didReceive() returned. False means
// either no delegate or no completion yet; without a delegate `completion` is never called, while
// a late one still runs it.
bool UNUserNotificationCenter::tapForTesting(const Json& userInfo, std::function<void()> completion)
{
    unUserNotificationCenterState().record("tap " + userInfo.dump());
    auto delegate = this->delegate();
    if (!delegate) {
        return false;
    }
    auto done = std::make_shared<std::atomic<bool>>(false);
    UNNotificationResponse response;
    response.notification = notificationWith(userInfo);
    delegate->didReceive(*this, response, [done, completion = std::move(completion)] {
        // exchange() sets the flag and returns its old value in one step, so of two calls, even
        // from different threads, just the first sees false and goes on to log and run the
        // completion.
        if (done->exchange(true)) {
            NSLog("UNUserNotificationCenter: a response completion called again is ignored");
            return;
        }
        unUserNotificationCenterState().record("tap completed");
        if (completion) {
            completion();
        }
    });
    return *done;
}

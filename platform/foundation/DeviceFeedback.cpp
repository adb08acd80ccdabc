/*
 * Turns sound and haptic requests into text entries in one process-wide list, guarded by a mutex.
 * Each request function formats its entry and passes it to add, which appends it in call order;
 * readers get a copy, and a process-state reset empties the list.
 */
#include "platform/foundation/DeviceFeedback.hpp"

#include "platform/foundation/ProcessState.hpp"

#include <mutex>

namespace {

struct Record {
    std::mutex mutex;
    std::vector<std::string> events;
};

Record& record()
{
    // Built on first use and never deleted, so late callers during static destruction still find
    // it. The reset hook is registered once, along with it.
    static Record* instance = [] {
        auto* r = new Record;
        onResetProcessState([] { device_feedback::clearRecord(); });
        return r;
    }();
    return *instance;
}

void add(std::string event)
{
    auto& r = record();
    std::lock_guard lock(r.mutex);
    r.events.push_back(std::move(event));
}

const char* styleName(UIImpactFeedbackStyle style)
{
    switch (style) {
    case UIImpactFeedbackStyle::light:
        return "light";
    case UIImpactFeedbackStyle::medium:
        return "medium";
    case UIImpactFeedbackStyle::heavy:
        return "heavy";
    case UIImpactFeedbackStyle::soft:
        return "soft";
    case UIImpactFeedbackStyle::rigid:
        return "rigid";
    }
    return "unknown";
}

} // namespace

void AudioServicesPlaySystemSound(SystemSoundID sound)
{
    add("sound " + std::to_string(sound));
}

void UIImpactFeedbackGenerator::impactOccurred()
{
    add(std::string("impact ") + styleName(style_));
}

void UIImpactFeedbackGenerator::prepare()
{
    add("prepare");
}

std::vector<std::string> device_feedback::recorded()
{
    auto& r = record();
    std::lock_guard lock(r.mutex);
    // The copy is made while the lock is held, so later events cannot disturb the caller's list.
    return r.events;
}

void device_feedback::clearRecord()
{
    auto& r = record();
    std::lock_guard lock(r.mutex);
    r.events.clear();
}

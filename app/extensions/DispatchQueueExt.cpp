/*
 * Keeps a process-wide list of seen tokens for once, and turns absolute deadlines into the delays
 * a queue takes. Both once forms end in the token form, which checks, records and runs under one
 * lock.
 */
#include "app/extensions/DispatchQueueExt.hpp"

#include "platform/foundation/ProcessState.hpp"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

struct OnceTracker {
    std::recursive_mutex lock;
    std::vector<std::string> tokens;

    OnceTracker()
    {
        onResetProcessState([this] {
            std::lock_guard guard(lock);
            tokens.clear();
        });
    }
};

OnceTracker& onceTracker()
{
    static OnceTracker tracker;
    return tracker;
}

} // namespace

namespace DispatchQueueExt {

void once(const std::string& token, const std::function<void()>& block)
{
    OnceTracker& tracker = onceTracker();
    std::lock_guard guard(tracker.lock);
    if (std::find(tracker.tokens.begin(), tracker.tokens.end(), token) != tracker.tokens.end()) {
        return;
    }
    // Recorded before the block runs, so a nested call with the same token returns at once instead
    // of recursing.
    tracker.tokens.push_back(token);
    if (block) {
        block();
    }
}

void once(const std::function<void()>& block, std::source_location location)
{
    once(std::string(location.file_name()) + ":" + location.function_name() + ":" + std::to_string(location.line()),
         block);
}

void asyncAfter(DispatchQueue& queue, DispatchTime deadline, DispatchQueue::Block block)
{
    // A deadline already passed would give a negative delay, so it is raised to 0.
    queue.asyncAfter(std::max(0.0, deadline.time - DispatchTime::now().time), std::move(block));
}

} // namespace DispatchQueueExt

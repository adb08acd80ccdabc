/*
 * Keeps a mutex-guarded list of reset steps that are run in the order they were registered; steps
 * stay listed, so each later reset runs them again.
 */
#include "platform/foundation/ProcessState.hpp"

#include <vector>

namespace {

struct StateRegistry {
    std::mutex mutex;
    std::vector<std::function<void()>> resets;
};

StateRegistry& stateRegistry()
{
    static StateRegistry instance;
    return instance;
}

} // namespace

void onResetProcessState(std::function<void()> reset)
{
    auto& r = stateRegistry();
    std::lock_guard lock(r.mutex);
    r.resets.push_back(std::move(reset));
}

void resetProcessState()
{
    std::vector<std::function<void()>> resets;
    {
        auto& r = stateRegistry();
        std::lock_guard lock(r.mutex);
        // Copied so the steps run unlocked: one that registers another would otherwise lock the
        // mutex twice.
        resets = r.resets;
    }
    for (auto& reset : resets) {
        reset();
    }
}

#include "platform/foundation/ProcessState.hpp"

#include <vector>

namespace {

struct Registry {
    std::mutex mutex;
    std::vector<std::function<void()>> resets;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

} // namespace

void onResetProcessState(std::function<void()> reset)
{
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.resets.push_back(std::move(reset));
}

void resetProcessState()
{
    std::vector<std::function<void()>> resets;
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        resets = r.resets;
    }
    for (auto& reset : resets) {
        reset();
    }
}

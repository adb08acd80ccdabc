/*
 * Keeps one process-wide map from class name to class object, which enter() fills and
 * NSClassFromString() reads under the same mutex.
 */
#include "platform/foundation/AnyClass.hpp"

#include <map>
#include <mutex>

namespace {

struct Registry {
    std::mutex lock;
    std::map<std::string, AnyClass> byName;
};

Registry& registry()
{
    static Registry shared;
    return shared;
}

} // namespace

void AnyClass::enter(AnyClass type)
{
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    // emplace leaves an existing entry alone, so the first class under a name stays.
    r.byName.emplace(type.name(), type);
}

std::optional<AnyClass> NSClassFromString(const std::string& name)
{
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    auto found = r.byName.find(name);
    if (found == r.byName.end()) {
        return std::nullopt;
    }
    return found->second;
}

#include "platform/web/PageProcessPool.hpp"

#include "platform/web/PageProcess.hpp"

#include <algorithm>
#include <vector>

namespace {

// The holders that took a process, the one shown least lately first.
std::vector<std::weak_ptr<PageProcessHolder>>& order()
{
    static auto* holders = new std::vector<std::weak_ptr<PageProcessHolder>>();
    return *holders;
}

// Leaves out the holders gone or without a process, and `leaving`.
void prune(const PageProcessHolder* leaving)
{
    std::erase_if(order(), [leaving](const std::weak_ptr<PageProcessHolder>& weak) {
        auto holder = weak.lock();
        return !holder || holder.get() == leaving || !holder->holdsProcess();
    });
}

} // namespace

std::shared_ptr<PageProcess> page_process_pool::take(const std::shared_ptr<PageProcessHolder>& holder)
{
    prune(holder.get());
    // The holder's own process and the one started ahead in its place.
    constexpr std::size_t taken = 2;
    auto& holders = order();
    while (holders.size() + taken > PageProcess::maxAlive) {
        auto away = std::find_if(holders.begin(), holders.end(), [](const std::weak_ptr<PageProcessHolder>& weak) {
            return !weak.lock()->onScreen();
        });
        if (away == holders.end()) {
            break; // every one is on screen: the bound gives way rather than a page shown
        }
        auto giving = away->lock();
        holders.erase(away);
        giving->giveBack();
    }
    holders.push_back(holder);
    return PageProcess::take();
}

void page_process_pool::shown(const PageProcessHolder& holder)
{
    auto& holders = order();
    auto at = std::find_if(holders.begin(), holders.end(),
                           [&](const std::weak_ptr<PageProcessHolder>& weak) { return weak.lock().get() == &holder; });
    if (at != holders.end() && at + 1 != holders.end()) {
        std::rotate(at, at + 1, holders.end());
    }
}

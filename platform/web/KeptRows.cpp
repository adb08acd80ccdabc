#include "platform/web/KeptRows.hpp"

#include <vector>

namespace {

// The holders shown so far, the one shown least lately first.
std::vector<std::weak_ptr<RowsHolder>>& rowsHolders()
{
    static auto* holders = new std::vector<std::weak_ptr<RowsHolder>>();
    return *holders;
}

} // namespace

void kept_rows::shown(const std::shared_ptr<RowsHolder>& holder)
{
    auto& holders = rowsHolders();
    std::erase_if(holders, [&](const std::weak_ptr<RowsHolder>& weak) {
        auto other = weak.lock();
        return !other || other == holder;
    });
    holders.push_back(holder);
    // From the one shown last: those on screen keep their rows, and so does the first one that
    // is not; the others let theirs go.
    std::vector<std::shared_ptr<RowsHolder>> leaving;
    bool below = false;
    for (auto at = holders.rbegin(); at != holders.rend(); ++at) {
        auto other = at->lock();
        if (other->onScreen()) {
            continue;
        }
        if (!below) {
            below = true;
        } else if (other->holdsRows()) {
            leaving.push_back(std::move(other));
        }
    }
    for (const auto& other : leaving) {
        other->letRowsGo();
    }
}

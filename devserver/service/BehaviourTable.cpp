/*
 * Keeps the rows in a map keyed by method, a space and path, so a lookup matches only that exact
 * text.
 */
#include "devserver/service/BehaviourTable.hpp"

namespace devserver {

void BehaviourTable::add(const std::string& method, const std::string& path, BehaviourRow row)
{
    rows_[method + " " + path] = std::move(row);
}

const BehaviourRow* BehaviourTable::find(const std::string& method, const std::string& path) const
{
    const auto found = rows_.find(method + " " + path);
    // Points into the map: adding other routes leaves it valid, adding this one again changes the
    // row behind it.
    return found == rows_.end() ? nullptr : &found->second;
}

std::vector<std::string> BehaviourTable::onceRoutes() const
{
    std::vector<std::string> routes;
    for (const auto& [route, row] : rows_) {
        if (row.once) routes.push_back(route);
    }
    return routes;
}

} // namespace devserver

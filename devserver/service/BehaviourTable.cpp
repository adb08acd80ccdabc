#include "devserver/service/BehaviourTable.hpp"

namespace devserver {

void BehaviourTable::add(const std::string& method, const std::string& path, BehaviourRow row)
{
    rows_[method + " " + path] = std::move(row);
}

const BehaviourRow* BehaviourTable::find(const std::string& method, const std::string& path) const
{
    const auto found = rows_.find(method + " " + path);
    return found == rows_.end() ? nullptr : &found->second;
}

} // namespace devserver

/*
 * Makes each variable's shared state and numbers it from an atomic counter: the first id is 1, the
 * next 2.
 */
#include "platform/ui/layout/solver/Variable.hpp"

#include <atomic>

namespace layout {

namespace {
std::atomic<std::uint64_t> lastVariableId{0};
}

Variable::Variable(std::string name)
    : state_(std::make_shared<State>(State{std::move(name), 0, ++lastVariableId}))
{
}

std::string Variable::displayName() const
{
    return name().empty() ? "v" + std::to_string(id()) : name();
}

} // namespace layout

/*
 * Builds immutable constraints in the form expression (relation) 0, whose shared data makes copies
 * cheap and equal to one another.
 */
#include "platform/ui/layout/solver/Constraint.hpp"

#include <atomic>
#include <cstdio>

namespace layout {

namespace {

// Atomic, so constraints created on different threads still get distinct numbers.
std::atomic<std::uint64_t> lastCreationNumber{0};

const char* symbolOf(Relation relation)
{
    switch (relation) {
    case Relation::lessOrEqual:
        return "<=";
    case Relation::equal:
        return "==";
    case Relation::greaterOrEqual:
        return ">=";
    }
    return "?";
}

} // namespace

namespace {

// Moves everything to the left side: x + 8 >= 20 becomes x - 12 >= 0.
Expression difference(const Expression& lhs, const Expression& rhs)
{
    Expression result = lhs;
    result -= rhs;
    result.reduce();
    return result;
}

} // namespace

Constraint::Constraint(const Expression& lhs, Relation relation, const Expression& rhs, Strength strength)
    : data_(std::make_shared<const Data>(Data{difference(lhs, rhs), relation, strength, ++lastCreationNumber}))
{
}

// Subtracting 0 leaves the expression as it was, but the result has its own data and therefore
// does not compare equal to the original.
Constraint Constraint::withStrength(Strength strength) const
{
    return Constraint(expression(), relation(), 0, strength);
}

std::string Constraint::description() const
{
    char priority[32];
    std::snprintf(priority, sizeof priority, "%g", strength().priority());
    return expression().description() + " " + symbolOf(relation()) + " 0 @" + priority + " #" +
           std::to_string(creationNumber());
}

} // namespace layout

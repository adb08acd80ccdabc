#pragma once
// A linear constraint: expression (relation) 0, with a strength. A handle: copies are the same
// constraint. Each constraint gets a creation number, increasing in the process; among optional
// constraints of one priority that pull apart equally, the earlier-created one wins.
#include "platform/ui/layout/solver/Expression.hpp"
#include "platform/ui/layout/solver/Strength.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace layout {

enum class Relation { lessOrEqual, equal, greaterOrEqual };

class Constraint {
public:
    // lhs (relation) rhs, kept as lhs - rhs (relation) 0, reduced to one term per variable.
    Constraint(const Expression& lhs, Relation relation, const Expression& rhs = 0,
               Strength strength = Strength::required());

    const Expression& expression() const { return data_->expression; }
    Relation relation() const { return data_->relation; }
    Strength strength() const { return data_->strength; }
    bool isRequired() const { return data_->strength.isRequired(); }
    std::uint64_t creationNumber() const { return data_->creationNumber; }

    // The same expression and relation at another strength: a new constraint (a later creation
    // number).
    Constraint withStrength(Strength strength) const;

    // "left + width - right == 0 @750 #12": for logs.
    std::string description() const;

    friend bool operator==(const Constraint& a, const Constraint& b) { return a.data_ == b.data_; }

private:
    struct Data {
        Expression expression;
        Relation relation;
        Strength strength;
        std::uint64_t creationNumber;
    };
    std::shared_ptr<const Data> data_;
};

} // namespace layout

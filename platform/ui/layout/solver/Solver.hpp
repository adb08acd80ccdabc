#pragma once
// An incremental linear constraint solver for layout: the Cassowary algorithm (an incremental
// simplex over required and prioritised optional constraints, with edit variables re-solved by
// the dual simplex).
//
//     layout::Variable left("left"), width("width");
//     layout::Solver solver;
//     solver.addConstraint(layout::Constraint(left, layout::Relation::equal, 20));
//     solver.addConstraint(layout::Constraint(width, layout::Relation::equal, 100, layout::Strength::low()));
//     solver.addEditVariable(width, layout::Strength::high());
//     solver.suggestValue(width, 240);
//     solver.updateVariables(); // width.value() == 240
//
// Required constraints (priority 1000) always hold; a required constraint that cannot hold with
// the others is refused and reported. Optional errors are compared priority by priority (no
// amount at one priority pays for any at a higher one); within a priority their sum is minimised,
// and where that leaves a choice the earlier-created constraint is satisfied first.
// Deterministic: the same calls give the same values.
#include "platform/ui/layout/solver/Constraint.hpp"
#include "platform/ui/layout/solver/SolverResult.hpp"
#include "platform/ui/layout/solver/Strength.hpp"
#include "platform/ui/layout/solver/Variable.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace layout {

class Solver {
public:
    struct Statistics {
        std::size_t constraints = 0; // in the solver now, edit constraints included
        std::size_t rows = 0;        // rows of the tableau now
        std::uint64_t rowsBuilt = 0; // rows ever built from constraints (an edit builds one)
        std::uint64_t pivots = 0;    // simplex pivots so far
        std::uint64_t rebuilds = 0;  // tableau rebuilds (after removing required equalities)
    };

    Solver();
    ~Solver();
    Solver(Solver&&) noexcept;
    Solver& operator=(Solver&&) noexcept;
    Solver(const Solver&) = delete;
    Solver& operator=(const Solver&) = delete;

    // `unsatisfiable` (with the required constraints it contradicts) leaves the solver as it
    // was; `duplicate` when already added; `notFinite` (and one log line) for a NaN or infinite
    // coefficient or constant.
    SolverResult addConstraint(const Constraint& constraint);
    // `unknown` when the constraint is not in the solver. Removing a required equality rebuilds
    // the tableau from the remaining constraints, once, at the next operation that needs it
    // (so a batch of removals costs one rebuild); everything else is removed in place.
    SolverResult removeConstraint(const Constraint& constraint);
    bool hasConstraint(const Constraint& constraint) const;

    // An edit holds the variable at a suggested value with an optional strength; it starts at
    // the variable's present value, so adding it moves nothing. `requiredEdit` for 1000.
    SolverResult addEditVariable(const Variable& variable, Strength strength);
    SolverResult removeEditVariable(const Variable& variable);
    bool hasEditVariable(const Variable& variable) const;
    // Re-solves from the present tableau (dual simplex), without building anything anew.
    SolverResult suggestValue(const Variable& variable, double value);

    // Writes every variable's solved value into it (Variable::value()).
    void updateVariables();
    // Forgets every constraint, edit and variable.
    void reset();

    Statistics statistics() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace layout

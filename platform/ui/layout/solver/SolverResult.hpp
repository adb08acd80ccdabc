#pragma once
// What a solver operation did. Failures are values: nothing is thrown and the solver stays
// usable (a refused constraint or edit is simply not there).
#include "platform/ui/layout/solver/Constraint.hpp"

#include <string>
#include <vector>

namespace layout {

enum class SolverStatus {
    ok,
    unsatisfiable,     // a required constraint that cannot hold with the required ones present
    duplicate,         // the constraint or edit variable is already in the solver
    unknown,           // removing (or suggesting to) something the solver does not have
    notFinite,         // a NaN or infinite coefficient, constant or suggested value
    requiredEdit,      // edit variables must be optional (priority below 1000)
    internalFailure,   // the simplex met an unbounded or endless step: a solver bug, logged
};

struct SolverResult {
    SolverStatus status = SolverStatus::ok;
    // For `unsatisfiable`: the required constraints in the solver that the refused one
    // contradicts, in creation order (empty when it contradicts itself, as 0 == 1 does).
    std::vector<Constraint> conflictingWith;
    // One line for logs, naming the constraint or variable concerned.
    std::string message;

    bool ok() const { return status == SolverStatus::ok; }
};

const char* describe(SolverStatus status);

} // namespace layout

/*
 * Maps each status to a string literal, which the caller may keep indefinitely and must not free.
 */
#include "platform/ui/layout/solver/SolverResult.hpp"

namespace layout {

const char* describe(SolverStatus status)
{
    switch (status) {
    case SolverStatus::ok:
        return "ok";
    case SolverStatus::unsatisfiable:
        return "unsatisfiable";
    case SolverStatus::duplicate:
        return "duplicate";
    case SolverStatus::unknown:
        return "unknown";
    case SolverStatus::notFinite:
        return "not finite";
    case SolverStatus::requiredEdit:
        return "required edit";
    case SolverStatus::internalFailure:
        return "internal failure";
    }
    // Reached only when the value matches no enumerator, for instance after a cast from an
    // integer.
    return "?";
}

} // namespace layout

#pragma once
// One term of a linear expression: coefficient × variable.
#include "platform/ui/layout/solver/Variable.hpp"

namespace layout {

struct Term {
    Variable variable;
    double coefficient = 1;
};

} // namespace layout

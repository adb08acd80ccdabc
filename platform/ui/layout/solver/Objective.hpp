#pragma once
// The function the solver minimises, written in the tableau's parametric symbols: one symbolic
// weight per symbol (its reduced cost), sorted by symbol.
#include "platform/ui/layout/solver/LinearRow.hpp"
#include "platform/ui/layout/solver/SymbolicWeight.hpp"

#include <vector>

namespace layout {

class Objective {
public:
    struct Entry {
        SymbolId symbol;
        SymbolicWeight weight;
    };

    const std::vector<Entry>& entries() const { return entries_; }
    // Null when the symbol has no weight.
    const SymbolicWeight* find(SymbolId symbol) const;
    // True when some weight is negative: without one the objective is at its optimum, and
    // the solver need not look at the entries at all (the usual case after an addition).
    bool hasNegative() const { return negatives_ > 0; }

    // += weight × factor × symbol.
    void add(SymbolId symbol, const SymbolicWeight& weight, double factor);
    // += weight × (the row's cells); the constant is of no use to the minimisation.
    void addRow(const LinearRow& row, const SymbolicWeight& weight, double factor);
    // Replaces the symbol by the row (the symbol has become basic with that row).
    void substitute(SymbolId symbol, const LinearRow& row);
    void erase(SymbolId symbol);
    void removeLevel(const WeightLevel& level);
    void clear()
    {
        entries_.clear();
        negatives_ = 0;
    }

private:
    std::vector<Entry> entries_;
    std::size_t negatives_ = 0;
    std::vector<Entry> scratch_;
};

} // namespace layout

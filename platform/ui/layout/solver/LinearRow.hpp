#pragma once
// One row of the simplex tableau: constant + Σ coefficient × symbol, kept sorted by symbol so
// that every walk over it (and so every choice the solver makes) has one fixed order.
#include "platform/ui/layout/solver/Tolerance.hpp"

#include <cstdint>
#include <vector>

namespace layout {

using SymbolId = std::uint32_t;

struct Cell {
    SymbolId symbol;
    // Where this row sits in the symbol's column (kept by the tableau; unused elsewhere).
    std::uint32_t slot;
    double coefficient;
};

class LinearRow {
public:
    double constant = 0;

    const std::vector<Cell>& cells() const { return cells_; }
    bool empty() const { return cells_.empty(); }
    // 0 when the symbol is not in the row.
    double coefficientOf(SymbolId symbol) const;
    // The symbol's cell, or null.
    Cell* find(SymbolId symbol);

    // Adds coefficient × symbol; a cell that cancels goes.
    void add(SymbolId symbol, double coefficient);
    void remove(SymbolId symbol);
    void scale(double factor);
    // Read as 0 = constant + Σ cells, rewrites the row as symbol = constant' + Σ cells' (the
    // symbol leaves the cells). The symbol must be in the row.
    void solveFor(SymbolId symbol);

    // this += other × factor, merging the sorted cells. `inserted(symbol)` reports a cell that
    // appears (and gives its slot), `erased(cell)` one that cancels: the tableau keeps its
    // columns with them. `scratch` is a buffer reused between calls.
    template <class Inserted, class Erased>
    void addRow(const LinearRow& other, double factor, std::vector<Cell>& scratch, Inserted&& inserted,
                Erased&& erased);
    void addRow(const LinearRow& other, double factor);

private:
    std::vector<Cell> cells_;
};

template <class Inserted, class Erased>
void LinearRow::addRow(const LinearRow& other, double factor, std::vector<Cell>& scratch, Inserted&& inserted,
                       Erased&& erased)
{
    constant += other.constant * factor;
    scratch.clear();
    scratch.reserve(cells_.size() + other.cells_.size());
    auto mine = cells_.begin();
    auto theirs = other.cells_.begin();
    while (mine != cells_.end() || theirs != other.cells_.end()) {
        if (theirs == other.cells_.end() || (mine != cells_.end() && mine->symbol < theirs->symbol)) {
            scratch.push_back(*mine++);
        } else if (mine == cells_.end() || theirs->symbol < mine->symbol) {
            double value = theirs->coefficient * factor;
            if (!nearZero(value)) {
                scratch.push_back({theirs->symbol, 0, value});
                scratch.back().slot = inserted(theirs->symbol);
            }
            ++theirs;
        } else {
            double value = mine->coefficient + theirs->coefficient * factor;
            if (nearZero(value)) {
                erased(*mine);
            } else {
                scratch.push_back({mine->symbol, mine->slot, value});
            }
            ++mine;
            ++theirs;
        }
    }
    cells_.swap(scratch);
}

} // namespace layout

#pragma once
// The solver's tableau in basic feasible solved form: each basic symbol has a row giving it in
// the parametric symbols (which are 0), restricted basic symbols are never negative, and the
// objective is written in the parametric symbols too. Rows are kept with a column index (which
// rows hold a symbol; each cell knows its place in its column, so keeping the index costs O(1)
// per cell that appears or cancels) so that a pivot touches only the rows it changes.
//
// Every choice is ordered by symbol number (Bland's rule: the lowest-numbered improving symbol
// enters, ties of the ratio test go to the lowest-numbered row), so the solver is deterministic
// and cannot cycle.
#include "platform/ui/layout/solver/LinearRow.hpp"
#include "platform/ui/layout/solver/Objective.hpp"

#include <cstdint>
#include <limits>
#include <vector>

namespace layout {

enum class SymbolKind : std::uint8_t {
    external,   // a variable's value: unrestricted
    slack,      // an inequality's slack: >= 0
    error,      // an optional constraint's error: >= 0, weighed in the objective
    dummy,      // marks a required equality: fixed at 0, never enters the basis
    artificial, // a required constraint's row while it is being added: >= 0
};

inline constexpr SymbolId kNoSymbol = std::numeric_limits<SymbolId>::max();

class SimplexTableau {
public:
    // `owner`: the creation number of the constraint the symbol belongs to (0 for none).
    SymbolId newSymbol(SymbolKind kind, std::uint64_t owner);
    // Hands the number back for reuse when the symbol is nowhere in the tableau any more.
    void releaseSymbol(SymbolId symbol);
    SymbolKind kind(SymbolId symbol) const { return symbols_[symbol].kind; }
    std::uint64_t owner(SymbolId symbol) const { return symbols_[symbol].owner; }
    bool isRestricted(SymbolId symbol) const { return kind(symbol) != SymbolKind::external; }

    bool isBasic(SymbolId symbol) const { return symbols_[symbol].row != kNoRow; }
    // The symbol's row when it is basic, else null.
    const LinearRow* rowOf(SymbolId symbol) const;
    // True when some row holds the (parametric) symbol.
    bool isInRows(SymbolId symbol) const { return !columns_[symbol].empty(); }
    // A basic symbol's row constant; a parametric symbol is 0.
    double valueOf(SymbolId symbol) const;

    // Makes `basic` basic with `row` (in parametric symbols, not holding `basic`) and replaces
    // it by the row wherever it was parametric.
    void insertRow(SymbolId basic, LinearRow row);
    // Takes a basic symbol's row out of the tableau; the symbol is then parametric.
    LinearRow takeRow(SymbolId basic);
    // Exchanges a parametric symbol (entering) with a basic one (leaving, whose row holds it).
    void pivot(SymbolId entering, SymbolId leaving);
    // Fixes a parametric symbol at 0 for good: it leaves every row and the objective.
    void eraseColumn(SymbolId symbol);
    // The row to exchange a parametric symbol with before its constraint goes, such that the
    // rows stay feasible: a restricted row where the symbol's coefficient is negative (smallest
    // ratio), else one where it is positive (smallest ratio), else an unrestricted row. None
    // (kNoSymbol) when no row holds the symbol.
    SymbolId leavingRowForRemoval(SymbolId symbol) const;

    // For edits: moves a basic symbol's row constant, or the constants of every row holding a
    // parametric symbol (by delta × its coefficient). Rows of restricted symbols that turn
    // negative are remembered for dualOptimize().
    void addToRowConstant(SymbolId basic, double delta);
    void shiftParametric(SymbolId symbol, double delta);

    Objective& objective() { return objective_; }

    // Primal simplex to the optimum of the objective. False when it cannot (unbounded, or no
    // progress within a generous bound): a solver fault, logged.
    bool optimize();
    // Dual simplex: restores feasibility of the rows made negative by edits, keeping optimality.
    bool dualOptimize();

    std::size_t rowCount() const { return rows_.size() - freeRows_.size(); }
    std::uint64_t pivotCount() const { return pivots_; }
    void clear();

private:
    using RowIndex = std::uint32_t;
    static constexpr RowIndex kNoRow = std::numeric_limits<RowIndex>::max();

    struct SymbolInfo {
        SymbolKind kind;
        std::uint64_t owner;
        RowIndex row;
    };
    struct RowSlot {
        LinearRow row;
        SymbolId basic = kNoSymbol;
    };

    void substituteEverywhere(SymbolId symbol, RowIndex source);
    // Column bookkeeping: a row gains a cell (returns its slot) or loses one (by its slot).
    std::uint32_t addToColumn(SymbolId symbol, RowIndex row);
    void dropFromColumn(const Cell& cell);
    void noteIfInfeasible(RowIndex row);

    std::vector<SymbolInfo> symbols_;
    std::vector<std::vector<RowIndex>> columns_; // per symbol: the rows holding it
    std::vector<SymbolId> freeSymbols_;
    std::vector<RowSlot> rows_;
    std::vector<RowIndex> freeRows_;
    Objective objective_;
    std::vector<SymbolId> infeasible_;
    std::vector<Cell> scratch_;
    std::uint64_t pivots_ = 0;
};

} // namespace layout

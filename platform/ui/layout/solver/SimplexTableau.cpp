/*
 * Runs the simplex method on rows that are linked to a column index. pivot() and insertRow() give
 * a symbol its row and then let substituteEverywhere() replace that symbol in the other rows and
 * in the objective. Rows whose constant turns negative on the way are queued by
 * noteIfInfeasible(), and dualOptimize() works through that queue, while optimize() looks only at
 * the signs of the objective's weights. Cells, their slots and the columns must change together,
 * or later drops would hit the wrong row.
 */
#include "platform/ui/layout/solver/SimplexTableau.hpp"

#include "platform/foundation/SystemLog.hpp"

#include <algorithm>
#include <string>

namespace layout {

namespace {

// Far beyond what Bland's rule needs on layouts of a few hundred constraints; reaching it means
// a numeric fault, reported rather than looped on.
constexpr std::uint64_t kIterationsPerRow = 100;
// With 200 row slots the limit is 10000 + 100 × 200 = 30000 iterations.
constexpr std::uint64_t kMinimumIterations = 10000;

// Keeps the best candidate of a ratio test: the smallest ratio, ties to the lowest symbol.
struct RatioChoice {
    SymbolId symbol = kNoSymbol;
    double ratio = 0;

    void offer(SymbolId candidate, double candidateRatio)
    {
        // Ratios within the tolerance count as equal. If symbol 9 offers 3 and then symbol 4
        // offers 3, symbol 4 is kept.
        if (symbol == kNoSymbol || candidateRatio < ratio - kTolerance ||
            (candidateRatio <= ratio + kTolerance && candidate < symbol)) {
            symbol = candidate;
            ratio = candidateRatio;
        }
    }
};

} // namespace

// The symbol starts parametric and in no row. symbols_ and columns_ are indexed by the same
// number, so they grow together; a reused number finds its column empty because releaseSymbol()
// insists on that.
SymbolId SimplexTableau::newSymbol(SymbolKind kind, std::uint64_t owner)
{
    if (!freeSymbols_.empty()) {
        SymbolId symbol = freeSymbols_.back();
        freeSymbols_.pop_back();
        symbols_[symbol] = {kind, owner, kNoRow};
        return symbol;
    }
    symbols_.push_back({kind, owner, kNoRow});
    columns_.emplace_back();
    return static_cast<SymbolId>(symbols_.size() - 1);
}

void SimplexTableau::releaseSymbol(SymbolId symbol)
{
    // A symbol still in use is silently kept: if its number were reused, the new symbol would
    // inherit the old one's cells or weight.
    if (symbol == kNoSymbol || isBasic(symbol) || !columns_[symbol].empty() || objective_.find(symbol)) {
        return;
    }
    freeSymbols_.push_back(symbol);
}

const LinearRow* SimplexTableau::rowOf(SymbolId symbol) const
{
    RowIndex row = symbols_[symbol].row;
    return row == kNoRow ? nullptr : &rows_[row].row;
}

double SimplexTableau::valueOf(SymbolId symbol) const
{
    const LinearRow* row = rowOf(symbol);
    return row ? row->constant : 0;
}

void SimplexTableau::insertRow(SymbolId basic, LinearRow row)
{
    RowIndex index;
    if (!freeRows_.empty()) {
        index = freeRows_.back();
        freeRows_.pop_back();
    } else {
        index = static_cast<RowIndex>(rows_.size());
        rows_.emplace_back();
    }
    rows_[index].row = std::move(row);
    rows_[index].basic = basic;
    symbols_[basic].row = index;
    for (const Cell& cell : rows_[index].row.cells()) {
        // The slots a row is built with are only placeholders; the real ones are assigned here.
        // cells() is read-only, hence the lookup through find().
        rows_[index].row.find(cell.symbol)->slot = addToColumn(cell.symbol, index);
    }
    substituteEverywhere(basic, index);
}

LinearRow SimplexTableau::takeRow(SymbolId basic)
{
    RowIndex index = symbols_[basic].row;
    // Only this row's own cells need unlinking: a basic symbol occurs in no other row, so nothing
    // has to be substituted.
    for (const Cell& cell : rows_[index].row.cells()) {
        dropFromColumn(cell);
    }
    LinearRow row = std::move(rows_[index].row);
    rows_[index] = RowSlot{};
    freeRows_.push_back(index);
    symbols_[basic].row = kNoRow;
    return row;
}

void SimplexTableau::pivot(SymbolId entering, SymbolId leaving)
{
    RowIndex index = symbols_[leaving].row;
    LinearRow& row = rows_[index].row;
    // leaving = c + a·entering + rest  ⇒  entering = (leaving − c − rest) / a
    Cell enteringCell = *row.find(entering);
    // The entering cell must leave its column before the substitution, or this row would be among
    // the holders and be substituted into itself.
    dropFromColumn(enteringCell);
    row.remove(entering);
    row.add(leaving, -1);
    row.find(leaving)->slot = addToColumn(leaving, index);
    // With leaving = 6 - 2·entering, the cells now read 6 - leaving, and scaling by 1/2 gives
    // entering = 3 - 0.5·leaving.
    row.scale(-1 / enteringCell.coefficient);
    rows_[index].basic = entering;
    symbols_[entering].row = index;
    symbols_[leaving].row = kNoRow;
    substituteEverywhere(entering, index);
    ++pivots_;
}

void SimplexTableau::eraseColumn(SymbolId symbol)
{
    // The whole column goes at once, so no slots have to be moved one by one.
    for (RowIndex index : columns_[symbol]) {
        rows_[index].row.remove(symbol);
    }
    columns_[symbol].clear();
    objective_.erase(symbol);
}

SymbolId SimplexTableau::leavingRowForRemoval(SymbolId symbol) const
{
    RatioChoice negative, positive;
    SymbolId unrestricted = kNoSymbol;
    for (RowIndex index : columns_[symbol]) {
        const RowSlot& slot = rows_[index];
        double coefficient = slot.row.coefficientOf(symbol);
        if (!isRestricted(slot.basic)) {
            // kNoSymbol is the largest number, so min() also works for the first candidate.
            unrestricted = std::min(unrestricted, slot.basic);
        } else if (coefficient < 0) {
            negative.offer(slot.basic, -slot.row.constant / coefficient);
        } else {
            // Used only when no restricted row has a negative coefficient. The symbol then goes
            // down from 0, and the smallest ratio is the furthest it can go before one of these
            // rows would turn negative.
            positive.offer(slot.basic, slot.row.constant / coefficient);
        }
    }
    if (negative.symbol != kNoSymbol) {
        return negative.symbol;
    }
    return positive.symbol != kNoSymbol ? positive.symbol : unrestricted;
}

// The symbol must be basic, as its row index is used unchecked.
void SimplexTableau::addToRowConstant(SymbolId basic, double delta)
{
    RowIndex index = symbols_[basic].row;
    rows_[index].row.constant += delta;
    noteIfInfeasible(index);
}

void SimplexTableau::shiftParametric(SymbolId symbol, double delta)
{
    for (RowIndex index : columns_[symbol]) {
        LinearRow& row = rows_[index].row;
        // In a row 10 - 2s a delta of 3 leaves the constant at 4; a delta of 6 makes it -2, which
        // queues the row if its basic symbol is restricted.
        row.constant += row.coefficientOf(symbol) * delta;
        noteIfInfeasible(index);
    }
}

bool SimplexTableau::optimize()
{
    std::uint64_t limit = kMinimumIterations + kIterationsPerRow * rows_.size();
    for (std::uint64_t iteration = 0; iteration < limit; ++iteration) {
        if (!objective_.hasNegative()) {
            return true;
        }
        // Bland's rule: the lowest-numbered symbol whose reduced cost is negative enters.
        SymbolId entering = kNoSymbol;
        // Entries are sorted by symbol, so the first match is the lowest-numbered one.
        for (const Objective::Entry& entry : objective_.entries()) {
            if (kind(entry.symbol) != SymbolKind::dummy && entry.weight.sign() < 0) {
                entering = entry.symbol;
                break;
            }
        }
        // Reached when the negative weights counted by hasNegative() all belong to dummies, which
        // may not enter.
        if (entering == kNoSymbol) {
            return true;
        }
        RatioChoice leaving;
        for (RowIndex index : columns_[entering]) {
            const RowSlot& slot = rows_[index];
            double coefficient = slot.row.coefficientOf(entering);
            // Only these rows limit the entering symbol: it grows from 0, and a restricted row
            // with a negative coefficient shrinks towards 0 meanwhile. Other rows grow or may take
            // any value.
            if (isRestricted(slot.basic) && coefficient < 0) {
                leaving.offer(slot.basic, -slot.row.constant / coefficient);
            }
        }
        if (leaving.symbol == kNoSymbol) {
            NSLog("Layout solver: the objective is unbounded (symbol %@)", std::to_string(entering));
            return false;
        }
        pivot(entering, leaving.symbol);
    }
    NSLog("Layout solver: no optimum after %@ pivots", std::to_string(limit));
    return false;
}

bool SimplexTableau::dualOptimize()
{
    std::uint64_t limit = kMinimumIterations + kIterationsPerRow * rows_.size();
    for (std::uint64_t iteration = 0; !infeasible_.empty(); ++iteration) {
        if (iteration == limit) {
            NSLog("Layout solver: no feasible optimum after %@ pivots", std::to_string(limit));
            infeasible_.clear();
            return false;
        }
        SymbolId leaving = infeasible_.back();
        infeasible_.pop_back();
        const LinearRow* row = rowOf(leaving);
        // Queue entries can be out of date: the symbol may have left the basis since, or its row
        // may have recovered through another pivot, and a symbol can be queued twice.
        if (!row || row->constant >= -kTolerance) {
            continue;
        }
        // The dual ratio test: the entering symbol keeps every reduced cost non-negative.
        SymbolId entering = kNoSymbol;
        double enteringCoefficient = 0;
        static const SymbolicWeight zero;
        const SymbolicWeight* best = nullptr;
        for (const Cell& cell : row->cells()) {
            // Raising a symbol from 0 lifts a negative row only if its coefficient is positive: -4
            // + 2e reaches 0 at e = 2.
            if (cell.coefficient <= 0 || kind(cell.symbol) == SymbolKind::dummy) {
                continue;
            }
            const SymbolicWeight* weight = objective_.find(cell.symbol);
            weight = weight ? weight : &zero;
            // A symbol without a weight has reduced cost 0. The first candidate is taken without a
            // comparison, so the initial coefficient of 0 is not divided by. Only a strictly
            // smaller ratio replaces the best, which leaves ties to the lowest symbol.
            if (!best || SymbolicWeight::compareScaled(*weight, 1 / cell.coefficient, *best,
                                                       1 / enteringCoefficient) < 0) {
                best = weight;
                entering = cell.symbol;
                enteringCoefficient = cell.coefficient;
            }
        }
        if (entering == kNoSymbol) {
            NSLog("Layout solver: an edit left a row that no pivot can make feasible (symbol %@)",
                  std::to_string(leaving));
            infeasible_.clear();
            return false;
        }
        // The substitution may push other rows below 0; they join the queue and keep the loop
        // going. The weight pointers found above are not used after this point.
        pivot(entering, leaving);
    }
    return true;
}

void SimplexTableau::clear()
{
    symbols_.clear();
    columns_.clear();
    freeSymbols_.clear();
    rows_.clear();
    freeRows_.clear();
    objective_.clear();
    // The queue holds symbol numbers, which would point at nothing or at new symbols once
    // numbering starts again from 0.
    infeasible_.clear();
    // pivots_ counts on: it is a statistic of the solver's whole life.
}

void SimplexTableau::substituteEverywhere(SymbolId symbol, RowIndex source)
{
    std::vector<RowIndex> holders;
    // Taking the whole column empties it in one step, so the cells can be removed below without
    // unlinking each one. The source row must not hold the symbol.
    holders.swap(columns_[symbol]);
    const LinearRow& replacement = rows_[source].row;
    for (RowIndex index : holders) {
        LinearRow& row = rows_[index].row;
        double coefficient = row.coefficientOf(symbol);
        row.remove(symbol);
        // addRow() reports cells that appear or cancel, and the callbacks carry those changes into
        // the columns; cells that merely change value keep their slot.
        row.addRow(replacement, coefficient, scratch_,
                   [&](SymbolId added) { return addToColumn(added, index); },
                   [&](const Cell& cancelled) { dropFromColumn(cancelled); });
        noteIfInfeasible(index);
    }
    objective_.substitute(symbol, replacement);
}

std::uint32_t SimplexTableau::addToColumn(SymbolId symbol, RowIndex row)
{
    columns_[symbol].push_back(row);
    return static_cast<std::uint32_t>(columns_[symbol].size() - 1);
}

void SimplexTableau::dropFromColumn(const Cell& cell)
{
    // The column's last row takes the freed place and learns its new slot.
    std::vector<RowIndex>& column = columns_[cell.symbol];
    RowIndex moved = column.back();
    column.pop_back();
    // False when the dropped cell was the last one itself. Dropping slot 0 from a column of rows
    // 4, 7, 9 leaves 9, 7, and row 9's cell now has slot 0.
    if (cell.slot < column.size()) {
        column[cell.slot] = moved;
        rows_[moved].row.find(cell.symbol)->slot = cell.slot;
    }
}

void SimplexTableau::noteIfInfeasible(RowIndex index)
{
    RowSlot& slot = rows_[index];
    if (!isRestricted(slot.basic)) {
        return;
    }
    if (slot.row.constant < -kTolerance) {
        // The basic symbol is stored rather than the row index, because a pivot can give the row
        // to another symbol.
        infeasible_.push_back(slot.basic);
    } else if (slot.row.constant < 0) {
        slot.row.constant = 0; // rounding noise on a row at its bound
    }
}

} // namespace layout

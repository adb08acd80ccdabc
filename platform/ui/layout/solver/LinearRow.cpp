/*
 * Keeps a row's cells sorted by symbol and finds them by binary search; a sum that comes near zero
 * removes its cell. The methods here do not update the tableau's column index, so for a row inside
 * the tableau the caller has to keep that index in step.
 */
#include "platform/ui/layout/solver/LinearRow.hpp"

#include <algorithm>

namespace layout {

namespace {

auto lowerBound(std::vector<Cell>& cells, SymbolId symbol)
{
    return std::lower_bound(cells.begin(), cells.end(), symbol,
                            [](const Cell& cell, SymbolId wanted) { return cell.symbol < wanted; });
}

} // namespace

double LinearRow::coefficientOf(SymbolId symbol) const
{
    auto found = std::lower_bound(cells_.begin(), cells_.end(), symbol,
                                  [](const Cell& cell, SymbolId wanted) { return cell.symbol < wanted; });
    return found != cells_.end() && found->symbol == symbol ? found->coefficient : 0;
}

Cell* LinearRow::find(SymbolId symbol)
{
    auto found = lowerBound(cells_, symbol);
    return found != cells_.end() && found->symbol == symbol ? &*found : nullptr;
}

void LinearRow::add(SymbolId symbol, double coefficient)
{
    auto found = lowerBound(cells_, symbol);
    if (found != cells_.end() && found->symbol == symbol) {
        found->coefficient += coefficient;
        if (nearZero(found->coefficient)) {
            cells_.erase(found);
        }
    } else if (!nearZero(coefficient)) {
        cells_.insert(found, {symbol, 0, coefficient});
    }
}

void LinearRow::remove(SymbolId symbol)
{
    auto found = lowerBound(cells_, symbol);
    if (found != cells_.end() && found->symbol == symbol) {
        cells_.erase(found);
    }
}

// Tiny cells stay: dropping one here would leave its entry behind in the tableau's column.
void LinearRow::scale(double factor)
{
    constant *= factor;
    for (Cell& cell : cells_) {
        cell.coefficient *= factor;
    }
}

void LinearRow::solveFor(SymbolId symbol)
{
    // Read before the cell goes. Solving 0 = 6 - 2x + y for x removes x and scales the rest by -1
    // / -2, giving x = 3 + 0.5y.
    double coefficient = coefficientOf(symbol);
    remove(symbol);
    scale(-1 / coefficient);
}

void LinearRow::addRow(const LinearRow& other, double factor)
{
    std::vector<Cell> scratch;
    // For rows outside the tableau: new cells get slot 0, and no column hears of cells that come
    // or go.
    addRow(other, factor, scratch, [](SymbolId) { return std::uint32_t{0}; }, [](const Cell&) {});
}

} // namespace layout

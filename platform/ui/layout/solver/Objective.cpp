/*
 * Maintains the sorted weights of the objective together with a running count of the negative
 * ones, which lets the solver test for an optimum without a walk. Each change takes an entry's old
 * sign out of the count before touching the weight and puts the new sign in afterwards. Weights
 * that become zero are removed. A change of basis arrives through substitute(), which hands the
 * merge to addRow().
 */
#include "platform/ui/layout/solver/Objective.hpp"

#include <algorithm>

namespace layout {

namespace {

template <class Entries>
auto lowerBound(Entries& entries, SymbolId symbol)
{
    return std::lower_bound(entries.begin(), entries.end(), symbol,
                            [](const Objective::Entry& entry, SymbolId wanted) { return entry.symbol < wanted; });
}

} // namespace

const SymbolicWeight* Objective::find(SymbolId symbol) const
{
    auto found = lowerBound(entries_, symbol);
    return found != entries_.end() && found->symbol == symbol ? &found->weight : nullptr;
}

void Objective::add(SymbolId symbol, const SymbolicWeight& weight, double factor)
{
    auto found = lowerBound(entries_, symbol);
    if (found != entries_.end() && found->symbol == symbol) {
        negatives_ -= found->weight.sign() < 0;
        found->weight.addScaled(weight, factor);
        if (found->weight.isZero()) {
            entries_.erase(found);
        } else {
            negatives_ += found->weight.sign() < 0;
        }
        return;
    }
    SymbolicWeight added;
    added.addScaled(weight, factor);
    if (!added.isZero()) {
        negatives_ += added.sign() < 0;
        entries_.insert(found, {symbol, std::move(added)});
    }
}

void Objective::addRow(const LinearRow& row, const SymbolicWeight& weight, double factor)
{
    // One merge pass over two sorted lists instead of a search and insertion per cell. The buffer
    // is a member so that its capacity is reused.
    scratch_.clear();
    scratch_.reserve(entries_.size() + row.cells().size());
    auto mine = entries_.begin();
    auto theirs = row.cells().begin();
    while (mine != entries_.end() || theirs != row.cells().end()) {
        if (theirs == row.cells().end() || (mine != entries_.end() && mine->symbol < theirs->symbol)) {
            // The weight moves over unchanged, so the count of negatives stays as it is.
            scratch_.push_back(std::move(*mine++));
            continue;
        }
        SymbolicWeight combined;
        SymbolId symbol = theirs->symbol;
        if (mine != entries_.end() && mine->symbol == symbol) {
            combined = std::move(mine->weight);
            negatives_ -= combined.sign() < 0;
            ++mine;
        }
        combined.addScaled(weight, theirs->coefficient * factor);
        if (!combined.isZero()) {
            negatives_ += combined.sign() < 0;
            scratch_.push_back({symbol, std::move(combined)});
        }
        ++theirs;
    }
    entries_.swap(scratch_);
}

void Objective::substitute(SymbolId symbol, const LinearRow& row)
{
    auto found = lowerBound(entries_, symbol);
    if (found == entries_.end() || found->symbol != symbol) {
        return;
    }
    // The weight is moved out and its entry erased first, because addRow() rebuilds the entries.
    // With plain numbers: in 3x, putting x = 5 + 2y - z leaves 6y - 3z, and the 5 is dropped.
    SymbolicWeight weight = std::move(found->weight);
    negatives_ -= weight.sign() < 0;
    entries_.erase(found);
    addRow(row, weight, 1);
}

void Objective::erase(SymbolId symbol)
{
    auto found = lowerBound(entries_, symbol);
    if (found != entries_.end() && found->symbol == symbol) {
        negatives_ -= found->weight.sign() < 0;
        entries_.erase(found);
    }
}

void Objective::removeLevel(const WeightLevel& level)
{
    // Counted afresh, since losing a level may change the sign of a weight. Zero weights do not
    // count, so they can be erased afterwards.
    negatives_ = 0;
    for (Entry& entry : entries_) {
        entry.weight.removeLevel(level);
        negatives_ += entry.weight.sign() < 0;
    }
    std::erase_if(entries_, [](const Entry& entry) { return entry.weight.isZero(); });
}

} // namespace layout

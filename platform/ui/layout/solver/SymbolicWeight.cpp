/*
 * Does arithmetic on weights held as sparse lists of level and value pairs, most important level
 * first, with near-zero values left out. Adding and comparing walk two such lists in step, like a
 * merge, so both depend on that order. The first pair alone decides the sign.
 */
#include "platform/ui/layout/solver/SymbolicWeight.hpp"

#include "platform/ui/layout/solver/Tolerance.hpp"

#include <algorithm>

namespace layout {

SymbolicWeight::SymbolicWeight(WeightLevel level, double value)
{
    if (!nearZero(value)) {
        components_.push_back({level, value});
    }
}

int SymbolicWeight::sign() const
{
    if (components_.empty()) {
        return 0;
    }
    return components_.front().second < 0 ? -1 : 1;
}

void SymbolicWeight::addScaled(const SymbolicWeight& other, double factor)
{
    // Built separately, so `other` may be this same object: its components stay intact until the
    // final move.
    std::vector<Component> merged;
    merged.reserve(components_.size() + other.components_.size());
    auto mine = components_.begin();
    auto theirs = other.components_.begin();
    while (mine != components_.end() || theirs != other.components_.end()) {
        if (theirs == other.components_.end() ||
            (mine != components_.end() && WeightLevel::moreImportant(mine->first, theirs->first))) {
            merged.push_back(*mine++);
        } else if (mine == components_.end() || WeightLevel::moreImportant(theirs->first, mine->first)) {
            double value = theirs->second * factor;
            if (!nearZero(value)) {
                merged.push_back({theirs->first, value});
            }
            ++theirs;
        } else {
            double value = mine->second + theirs->second * factor;
            // A cancelled level must vanish: 2 + 4 * -0.5 is 0, and a stored zero would make
            // sign() return 1 without regard to lower levels.
            if (!nearZero(value)) {
                merged.push_back({mine->first, value});
            }
            ++mine;
            ++theirs;
        }
    }
    components_ = std::move(merged);
}

void SymbolicWeight::removeLevel(const WeightLevel& level)
{
    std::erase_if(components_, [&](const Component& component) { return component.first == level; });
}

// Gives the sign of a * fa - b * fb without building the difference, stopping at the first level
// where it is not near zero. With both factors 1, values 2 then 9 against 2 then 5 on the same
// levels tie first, then differ by 4, giving 1.
int SymbolicWeight::compareScaled(const SymbolicWeight& a, double fa, const SymbolicWeight& b, double fb)
{
    auto left = a.components_.begin();
    auto right = b.components_.begin();
    while (left != a.components_.end() || right != b.components_.end()) {
        double difference;
        if (right == b.components_.end() ||
            (left != a.components_.end() && WeightLevel::moreImportant(left->first, right->first))) {
            difference = left++->second * fa;
        } else if (left == a.components_.end() || WeightLevel::moreImportant(right->first, left->first)) {
            // A level absent from `a` counts as zero there, so b's share enters negated.
            difference = -right++->second * fb;
        } else {
            difference = left++->second * fa - right++->second * fb;
        }
        if (!nearZero(difference)) {
            return difference < 0 ? -1 : 1;
        }
    }
    return 0;
}

} // namespace layout

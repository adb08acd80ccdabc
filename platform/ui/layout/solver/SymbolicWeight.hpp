#pragma once
// The solver's objective coefficients: symbolic weights compared lexicographically, so that no
// amount of error at one level can pay for any amount at a more important level.
//
// Levels, most important first:
//   - the artificial level, used only while a required constraint is being added;
//   - for each priority from 999 down: first the priority's total error (every optional
//     constraint of that priority weighs 1 there), then one tie-break level per constraint of
//     that priority, earlier-created first.
// So within a priority the total error is minimised; among equally good solutions the
// earlier-created constraint is satisfied as well as it can be, then the next one.
#include <compare>
#include <cstdint>
#include <utility>
#include <vector>

namespace layout {

struct WeightLevel {
    double priority = 0;
    std::uint64_t order = 0; // 0: the priority's total error; n: constraint number n alone

    static WeightLevel artificial() { return {2000, 0}; }
    friend bool operator==(const WeightLevel&, const WeightLevel&) = default;
    // True when `a` counts before `b`.
    static bool moreImportant(const WeightLevel& a, const WeightLevel& b)
    {
        return a.priority != b.priority ? a.priority > b.priority : a.order < b.order;
    }
};

class SymbolicWeight {
public:
    using Component = std::pair<WeightLevel, double>;

    SymbolicWeight() = default;
    SymbolicWeight(WeightLevel level, double value);

    bool isZero() const { return components_.empty(); }
    // The sign of the most important component: -1, 0 or 1.
    int sign() const;
    // this += other × factor; components that cancel (to within the solver's tolerance) go.
    void addScaled(const SymbolicWeight& other, double factor);
    void removeLevel(const WeightLevel& level);
    const std::vector<Component>& components() const { return components_; }

    // The sign of a × fa − b × fb, compared level by level.
    static int compareScaled(const SymbolicWeight& a, double fa, const SymbolicWeight& b, double fb);

private:
    std::vector<Component> components_; // most important first, none near zero
};

} // namespace layout

#pragma once
// How much a constraint matters: a layout priority from 1 to 1000. 1000 is required (a hard
// constraint); below that a constraint is optional and the solver minimises its error. Any
// amount of error at a higher priority outweighs any amount at a lower one: the solver compares
// priorities lexicographically, never by trading weighted sums across priorities.
namespace layout {

class Strength {
public:
    // A number is a priority: values above 1000 count as 1000, values below 1 (and NaN) as 1.
    constexpr Strength(double priority = 1000) // implicit: `750` reads as a priority
        : priority_(!(priority >= 1) ? 1 : priority > 1000 ? 1000 : priority)
    {
    }

    static constexpr Strength required() { return 1000; }
    static constexpr Strength high() { return 750; }
    static constexpr Strength medium() { return 500; }
    static constexpr Strength low() { return 250; }
    static constexpr Strength fitting() { return 50; }

    constexpr double priority() const { return priority_; }
    constexpr bool isRequired() const { return priority_ >= 1000; }

    friend constexpr bool operator==(Strength a, Strength b) { return a.priority_ == b.priority_; }

private:
    double priority_;
};

} // namespace layout

#pragma once
// A variable of the layout's linear constraints (a view's left edge, its width...). A handle:
// copies share one identity and one value. The solver writes the value in updateVariables().
#include <cstdint>
#include <memory>
#include <string>

namespace layout {

class Variable {
public:
    // `name` is for logs and descriptions only; identity comes from creation.
    explicit Variable(std::string name = {});

    const std::string& name() const { return state_->name; }
    // The name, or "v" and the id for a variable without one: for messages and descriptions.
    std::string displayName() const;
    // The value from the last Solver::updateVariables() that knew this variable (0 before).
    double value() const { return state_->value; }
    void setValue(double value) { state_->value = value; }

    // Unique in the process and increasing with creation: solvers order variables by it.
    std::uint64_t id() const { return state_->id; }

    friend bool operator==(const Variable& a, const Variable& b) { return a.state_ == b.state_; }

private:
    struct State {
        std::string name;
        double value = 0;
        std::uint64_t id = 0;
    };
    std::shared_ptr<State> state_;
};

} // namespace layout

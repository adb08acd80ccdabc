// The incremental solver against one built afresh: after every addition, removal or edit, the
// values must be those of a solver given only the constraints now present. Every variable has a
// weak preference of its own, so the optimum is unique and the comparison is exact.
#include "platform/ui/layout/solver/Solver.hpp"

#include <gtest/gtest.h>

#include <random>

using namespace layout;

namespace {

struct RandomSystem {
    explicit RandomSystem(std::uint32_t seed) : random(seed)
    {
        for (int i = 0; i < 8; ++i) {
            variables.emplace_back("v" + std::to_string(i));
            point.push_back(pick(0, 100));
        }
        for (int i = 0; i < 8; ++i) {
            stays.emplace_back(variables[i], Relation::equal, pick(-50, 150), Strength(1));
        }
        for (int i = 0; i < 24; ++i) {
            pool.push_back(randomConstraint(i % 3 == 0));
        }
    }

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

    // Required constraints hold at `point` (so any set of them can hold together), unless
    // `wild`; optional ones pull anywhere, at a few shared priorities so that ties happen.
    Constraint randomConstraint(bool required, bool wild = false)
    {
        Expression expression;
        double atPoint = 0;
        int termCount = pick(1, 3);
        for (int t = 0; t < termCount; ++t) {
            int index = pick(0, 7);
            int coefficient = pick(-3, 3);
            coefficient = coefficient == 0 ? 1 : coefficient;
            expression += coefficient * variables[index];
            atPoint += coefficient * point[index];
        }
        Relation relation = static_cast<Relation>(pick(0, 2));
        if (!required) {
            Strength strengths[] = {250, 500, 750};
            return Constraint(expression, relation, pick(-100, 200), strengths[pick(0, 2)]);
        }
        double margin = wild ? pick(-40, 40) : pick(0, 20) * (relation == Relation::equal ? 0 : 1);
        double bound = relation == Relation::greaterOrEqual ? atPoint - margin : atPoint + margin;
        return Constraint(expression, relation, bound);
    }

    std::mt19937 random;
    std::vector<Variable> variables;
    std::vector<double> point;
    std::vector<Constraint> stays;
    std::vector<Constraint> pool;
};

TEST(SolverConsistencyTest, IncrementalChangesMatchAFreshSolve)
{
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        RandomSystem system(seed);
        Solver solver;
        std::vector<Constraint> present;
        auto add = [&](const Constraint& constraint) {
            SolverResult result = solver.addConstraint(constraint);
            if (result.ok()) {
                present.push_back(constraint);
            }
            return result;
        };
        for (const Constraint& stay : system.stays) {
            ASSERT_TRUE(add(stay).ok());
        }
        bool editing = false;
        double suggested = 0;
        Variable& edited = system.variables[0];

        for (int step = 0; step < 60; ++step) {
            int action = system.pick(0, 9);
            SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(step));
            if (action <= 4) {
                // A wild one may contradict the others, and once one is in, so may one from the
                // pool: a solver given the same constraints must agree on refusing it.
                Constraint candidate = action == 4 ? system.randomConstraint(true, true)
                                                   : system.pool[system.pick(0, 23)];
                if (!solver.hasConstraint(candidate)) {
                    SolverResult result = add(candidate);
                    Solver fresh;
                    for (const Constraint& constraint : present) {
                        if (!(constraint == candidate)) {
                            ASSERT_TRUE(fresh.addConstraint(constraint).ok());
                        }
                    }
                    EXPECT_EQ(fresh.addConstraint(candidate).status, result.status) << candidate.description();
                    // The constraints named are enough to refuse it.
                    if (result.status == SolverStatus::unsatisfiable) {
                        Solver named;
                        for (const Constraint& constraint : result.conflictingWith) {
                            ASSERT_TRUE(named.addConstraint(constraint).ok());
                        }
                        EXPECT_EQ(named.addConstraint(candidate).status, SolverStatus::unsatisfiable)
                            << result.message;
                    }
                }
            } else if (action <= 7 && present.size() > system.stays.size()) {
                std::size_t index = system.stays.size() + system.pick(0, int(present.size() - system.stays.size()) - 1);
                ASSERT_TRUE(solver.removeConstraint(present[index]).ok());
                present.erase(present.begin() + index);
            } else if (action == 8) {
                if (!editing) {
                    ASSERT_TRUE(solver.addEditVariable(edited, 600).ok());
                    editing = true;
                }
                suggested = system.pick(-50, 150);
                ASSERT_TRUE(solver.suggestValue(edited, suggested).ok());
            } else if (editing) {
                ASSERT_TRUE(solver.removeEditVariable(edited).ok());
                editing = false;
            }

            Solver fresh;
            for (const Constraint& constraint : present) {
                ASSERT_TRUE(fresh.addConstraint(constraint).ok()) << constraint.description();
            }
            if (editing) {
                ASSERT_TRUE(fresh.addEditVariable(edited, 600).ok());
                ASSERT_TRUE(fresh.suggestValue(edited, suggested).ok());
            }
            fresh.updateVariables();
            std::vector<double> expected;
            for (const Variable& variable : system.variables) {
                expected.push_back(variable.value());
            }
            solver.updateVariables();
            for (std::size_t i = 0; i < expected.size(); ++i) {
                ASSERT_NEAR(system.variables[i].value(), expected[i], 1e-6) << system.variables[i].name();
            }
        }
    }
}

} // namespace

/*
 * Moves edit variables through a solver that already holds required constraints and checks where
 * everything lands. The fixture loads one small system before a test body runs; the tests then
 * suggest values, refresh the variables and compare them with positions worked out by hand or by a
 * second solver. Both solvers write into the same variables, so the one updated last decides what
 * is read. The statistics check that suggestions build no rows and that two removals cost a single
 * rebuild.
 */
#include "platform/foundation/SystemLog.hpp"
#include "platform/ui/layout/solver/Solver.hpp"

#include <gtest/gtest.h>

#include <limits>

using namespace layout;

namespace {

// A slider's thumb dragged along a 300-point track: thumb in [0, 260] (40 wide), a label
// centred on it, and a required ceiling that an edit cannot pass.
class EditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here also skips the test body, so no test runs on a half-loaded solver.
        for (const Constraint& constraint : system()) {
            ASSERT_TRUE(solver.addConstraint(constraint).ok());
        }
    }
    // Makes new constraint objects on the fixture's own variables at every call, which lets a
    // second solver receive the same four rules.
    std::vector<Constraint> system() const
    {
        return {
            Constraint(thumb, Relation::greaterOrEqual, 0),
            Constraint(thumb + 40, Relation::lessOrEqual, 300),
            Constraint(label, Relation::equal, thumb + 20),
            Constraint(thumb, Relation::equal, 100, Strength::low()),
        };
    }
    double valueOf(const Variable& variable)
    {
        solver.updateVariables();
        return variable.value();
    }

    Solver solver;
    Variable thumb{"thumb"}, label{"label"};
};

TEST_F(EditTest, SuggestionsMoveTheVariableWithinTheRequiredBoundsWithoutRebuilding)
{
    ASSERT_TRUE(solver.addEditVariable(thumb, Strength::high()).ok());
    EXPECT_DOUBLE_EQ(valueOf(thumb), 100); // an edit starts where the variable is
    Solver::Statistics before = solver.statistics();

    // The required bounds clip the suggestion: -30 stops at 0, and 400 stops at 260 because thumb
    // + 40 may not pass 300.
    struct Step {
        double suggested, thumb;
    } steps[] = {{150, 150}, {-30, 0}, {400, 260}, {260, 260}, {12.5, 12.5}, {100, 100}};
    for (const Step& step : steps) {
        ASSERT_TRUE(solver.suggestValue(thumb, step.suggested).ok());
        EXPECT_DOUBLE_EQ(valueOf(thumb), step.thumb) << step.suggested;
        EXPECT_DOUBLE_EQ(valueOf(label), step.thumb + 20) << step.suggested;
    }
    Solver::Statistics after = solver.statistics();
    EXPECT_EQ(after.rowsBuilt, before.rowsBuilt);
    EXPECT_EQ(after.rows, before.rows);
    EXPECT_EQ(after.rebuilds, 0u);

    ASSERT_TRUE(solver.suggestValue(thumb, 200).ok());
    ASSERT_TRUE(solver.removeEditVariable(thumb).ok());
    EXPECT_FALSE(solver.hasEditVariable(thumb));
    EXPECT_DOUBLE_EQ(valueOf(thumb), 100); // back to the weak preference
}

TEST_F(EditTest, AWeakerEditLosesToAStrongerPreference)
{
    ASSERT_TRUE(solver.addConstraint(Constraint(thumb, Relation::equal, 30, Strength::high())).ok());
    ASSERT_TRUE(solver.addEditVariable(thumb, Strength::medium()).ok());
    ASSERT_TRUE(solver.suggestValue(thumb, 200).ok());
    EXPECT_DOUBLE_EQ(valueOf(thumb), 30);
    ASSERT_TRUE(solver.addEditVariable(label, 999).ok());
    // The label is tied to thumb + 20, so 120 puts the thumb at 100 although its own preference
    // asks for 30.
    ASSERT_TRUE(solver.suggestValue(label, 120).ok()); // the stronger edit drives the thumb
    EXPECT_DOUBLE_EQ(valueOf(thumb), 100);
}

TEST_F(EditTest, EveryStepEqualsASolverBuiltAfresh)
{
    ASSERT_TRUE(solver.addEditVariable(thumb, 600).ok());
    for (double value : {-50.0, 10.0, 180.0, 300.0, 259.5, 0.0, 75.25}) {
        ASSERT_TRUE(solver.suggestValue(thumb, value).ok());
        Solver fresh;
        for (const Constraint& constraint : system()) {
            ASSERT_TRUE(fresh.addConstraint(constraint).ok());
        }
        ASSERT_TRUE(fresh.addEditVariable(thumb, 600).ok());
        ASSERT_TRUE(fresh.suggestValue(thumb, value).ok());
        fresh.updateVariables();
        // Read this before calling valueOf: that call lets `solver` overwrite the value `fresh`
        // has just stored in the shared thumb.
        double expected = thumb.value();
        EXPECT_NEAR(valueOf(thumb), expected, 1e-9) << value;
    }
}

TEST_F(EditTest, RemovingRequiredEqualitiesRebuildsOnceAndKeepsTheEdits)
{
    Variable caption("caption");
    Constraint under = Constraint(caption, Relation::equal, label + 8);
    Constraint pinned = Constraint(caption, Relation::equal, 140);
    ASSERT_TRUE(solver.addConstraint(under).ok());
    ASSERT_TRUE(solver.addEditVariable(thumb, Strength::high()).ok());
    ASSERT_TRUE(solver.suggestValue(thumb, 50).ok());
    // The caption is thumb + 20 + 8, so 50 gives 78; pinning it at 140 below forces the thumb to
    // 140 - 28 = 112, against the edit.
    EXPECT_DOUBLE_EQ(valueOf(caption), 78);
    ASSERT_TRUE(solver.addConstraint(pinned).ok());
    EXPECT_DOUBLE_EQ(valueOf(thumb), 112);

    ASSERT_TRUE(solver.removeConstraint(pinned).ok());
    ASSERT_TRUE(solver.removeConstraint(under).ok());
    ASSERT_TRUE(solver.suggestValue(thumb, 70).ok()); // suggested before the rebuild happens
    EXPECT_DOUBLE_EQ(valueOf(thumb), 70);
    // Both removals and the suggestion made after them are covered by one rebuild, and the
    // suggested 70 survives it.
    EXPECT_EQ(solver.statistics().rebuilds, 1u);
    ASSERT_TRUE(solver.suggestValue(thumb, 20).ok());
    EXPECT_DOUBLE_EQ(valueOf(label), 40);
}

TEST_F(EditTest, MisuseIsAResult)
{
    EXPECT_EQ(solver.suggestValue(thumb, 10).status, SolverStatus::unknown);
    EXPECT_EQ(solver.removeEditVariable(thumb).status, SolverStatus::unknown);
    // The refused required edit leaves nothing behind: the next addEditVariable for the thumb
    // succeeds.
    EXPECT_EQ(solver.addEditVariable(thumb, Strength::required()).status, SolverStatus::requiredEdit);
    ASSERT_TRUE(solver.addEditVariable(thumb, Strength::high()).ok());
    EXPECT_EQ(solver.addEditVariable(thumb, Strength::low()).status, SolverStatus::duplicate);

    SystemLogCapture log;
    EXPECT_EQ(solver.suggestValue(thumb, std::numeric_limits<double>::quiet_NaN()).status, SolverStatus::notFinite);
    EXPECT_EQ(log.lines().size(), 1u);
    // The refused NaN has not reached the edit.
    EXPECT_DOUBLE_EQ(valueOf(thumb), 100);
}

} // namespace

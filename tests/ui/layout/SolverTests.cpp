/*
 * Checks the solver on small systems whose answers can be worked out by hand, and on two long
 * chains. The tests build constraints with three short helpers, add them through the fixture and
 * read variables back after an update. They pin down how conflicts between preferences are
 * settled: required constraints first, then priority, then total error within a priority, then
 * order of creation. Refusals are checked as results with a status, and the solver must stay
 * usable afterwards with the constraints it had accepted.
 */
#include "platform/foundation/SystemLog.hpp"
#include "platform/ui/layout/solver/Solver.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace layout;

namespace {

// Required unless a strength is given. Each call makes a constraint with an identity of its own,
// so two calls with the same arguments are not interchangeable when removing.
Constraint eq(const Expression& lhs, const Expression& rhs, Strength strength = Strength::required())
{
    return Constraint(lhs, Relation::equal, rhs, strength);
}
Constraint le(const Expression& lhs, const Expression& rhs, Strength strength = Strength::required())
{
    return Constraint(lhs, Relation::lessOrEqual, rhs, strength);
}
Constraint ge(const Expression& lhs, const Expression& rhs, Strength strength = Strength::required())
{
    return Constraint(lhs, Relation::greaterOrEqual, rhs, strength);
}

class SolverTest : public ::testing::Test {
protected:
    // A failed ASSERT returns from this helper, not from the calling test, which goes on to its
    // next line.
    void add(const Constraint& constraint)
    {
        SolverResult result = solver.addConstraint(constraint);
        ASSERT_TRUE(result.ok()) << result.message;
    }
    // Values reach the variables through updateVariables, so reading one directly after add could
    // give the result of an earlier solve.
    double valueOf(const Variable& variable)
    {
        solver.updateVariables();
        return variable.value();
    }

    Solver solver;
    Variable x{"x"}, y{"y"}, left{"left"}, width{"width"}, right{"right"};
};

TEST(ExpressionTest, ReducesToOneTermPerVariableAndPrintsForLogs)
{
    Variable a("a"), b("b");
    Constraint constraint(2 * a + b - a, Relation::lessOrEqual, b + 10, 750);
    // Everything moves to the left side: 2a + b - a - b - 10 leaves 1 * a - 10, and b disappears
    // altogether instead of staying with coefficient 0.
    const Expression& expression = constraint.expression();
    ASSERT_EQ(expression.terms().size(), 1u);
    EXPECT_EQ(expression.terms()[0].variable, a);
    EXPECT_EQ(expression.terms()[0].coefficient, 1);
    EXPECT_EQ(expression.constant(), -10);
    EXPECT_EQ(Expression(3 * a - b / 2 + 1).description(), "3 * a - 0.5 * b + 1");
    EXPECT_EQ(constraint.description(), "a - 10 <= 0 @750 #" + std::to_string(constraint.creationNumber()));
    EXPECT_LT(constraint.creationNumber(), Constraint(a, Relation::equal).creationNumber());
}

TEST_F(SolverTest, EqualitiesAndInequalitiesHold)
{
    add(eq(left, 20));
    add(eq(right, left + width));
    add(ge(width, 50));
    add(le(right, 300));
    add(eq(width, 500, Strength::low())); // pulls against the bound: stops at it
    // With left at 20 and right at most 300, width can reach 280 on its way to 500.
    EXPECT_DOUBLE_EQ(valueOf(left), 20);
    EXPECT_DOUBLE_EQ(valueOf(width), 280);
    EXPECT_DOUBLE_EQ(valueOf(right), 300);

    add(eq(width, 10, Strength::high())); // the other way: stops at width >= 50
    EXPECT_DOUBLE_EQ(valueOf(width), 50);
    EXPECT_DOUBLE_EQ(valueOf(right), 70);
}

TEST(SolverPriorityTest, AHigherPriorityOutweighsAnyAmountOfLowerOnes)
{
    struct Case {
        Strength strong, weak;
        int weakCount;
        double weakTarget;
    } cases[] = {
        {Strength::required(), 999, 1, 1e6},
        {750, 250, 1, 1e6},
        {750, 250, 20, 1e9},  // many weak ones together still lose
        {251, 250, 20, 1e6},
        {2, 1, 5, -1e6},
    };
    // The weak constraints go in first, so the strong one must overturn a solution already
    // settled. Adding priorities up as weights would fail here: 20 x 250 = 5000 is more than 750.
    for (const Case& c : cases) {
        Solver solver;
        Variable v("v");
        for (int i = 0; i < c.weakCount; ++i) {
            ASSERT_TRUE(solver.addConstraint(eq(v, c.weakTarget, c.weak)).ok());
        }
        ASSERT_TRUE(solver.addConstraint(eq(v, 10, c.strong)).ok());
        solver.updateVariables();
        EXPECT_NEAR(v.value(), 10, 1e-9) << c.strong.priority() << " vs " << c.weakCount << " x " << c.weak.priority();
    }
}

TEST_F(SolverTest, WithinOnePriorityTheTotalErrorIsMinimised)
{
    // Two constraints of one priority outvote a third one of the same priority.
    add(eq(x, 0, Strength::low()));
    // At 0 the two constraints for 100 are off by 200 in total; at 100 the one for 0 is off by
    // 100, so 100 wins. The two are equal in content but separate constraints, and both are
    // accepted.
    add(eq(x, 100, Strength::low()));
    add(eq(x, 100, Strength::low()));
    EXPECT_DOUBLE_EQ(valueOf(x), 100);
}

TEST_F(SolverTest, TiesOfOnePriorityGoToTheEarlierCreatedConstraint)
{
    // The total error is 100 anywhere from 0 to 100, so error alone cannot decide. These two
    // declarations fix the creation order that does.
    Constraint toZero = eq(x, 0, Strength::low());
    Constraint toHundred = eq(x, 100, Strength::low());
    // The order of adding does not matter, the order of creation does.
    add(toHundred);
    add(toZero);
    EXPECT_DOUBLE_EQ(valueOf(x), 0);
    ASSERT_TRUE(solver.removeConstraint(toZero).ok());
    add(eq(x, 0, Strength::low())); // created after toHundred now
    EXPECT_DOUBLE_EQ(valueOf(x), 100);
}

TEST_F(SolverTest, TwoLabelsInARowWithEqualHuggingStretchTheLaterOne)
{
    // | label1 |-8-| label2 | in a 300-point row; both would hug 50 points at priority 250 and
    // resist compression at 750. Someone has to stretch: the later-created hugging gives way.
    Variable left1("left1"), width1("width1"), left2("left2"), width2("width2");
    add(eq(left1, 0));
    add(eq(left2, left1 + width1 + 8));
    add(eq(left2 + width2, 300));
    // The equalities leave width1 + width2 = 292, so the excess over the two 50s is 192 however it
    // is split. hug1 must be created before hug2 for width1 to stay at 50 and width2 to take 292 -
    // 50 = 242; they are added the other way round below.
    Constraint hug1 = le(width1, 50, Strength::low());
    Constraint hug2 = le(width2, 50, Strength::low());
    add(ge(width2, 50, Strength::high()));
    add(ge(width1, 50, Strength::high()));
    add(hug2);
    add(hug1);
    EXPECT_DOUBLE_EQ(valueOf(width1), 50);
    EXPECT_DOUBLE_EQ(valueOf(width2), 242);
}

TEST_F(SolverTest, RemovingConstraintsReturnsToWhatTheRestImplies)
{
    // Three limits on one width at different levels: while the cap holds, left = 10 leaves at most
    // 190, the required pin beats the stretch, and the preference for 40 shows once all three are
    // gone.
    Constraint pin = eq(width, 100);
    Constraint stretch = eq(width, 250, Strength::high());
    Constraint cap = le(right, 200);
    add(eq(left, 10));
    add(eq(right, left + width));
    add(eq(width, 40, Strength::low()));
    add(cap);
    add(stretch);
    EXPECT_DOUBLE_EQ(valueOf(width), 190);
    add(pin);
    EXPECT_DOUBLE_EQ(valueOf(width), 100);

    ASSERT_TRUE(solver.removeConstraint(pin).ok());
    EXPECT_DOUBLE_EQ(valueOf(width), 190);
    ASSERT_TRUE(solver.removeConstraint(cap).ok());
    EXPECT_DOUBLE_EQ(valueOf(width), 250);
    ASSERT_TRUE(solver.removeConstraint(stretch).ok());
    EXPECT_DOUBLE_EQ(valueOf(width), 40);
    EXPECT_DOUBLE_EQ(valueOf(right), 50);
    EXPECT_FALSE(solver.hasConstraint(stretch));
    // What remains is the left pin, the sum for right and the weak width.
    EXPECT_EQ(solver.statistics().constraints, 3u);
}

TEST_F(SolverTest, RedundantConsistentRequiredConstraintsAreAccepted)
{
    // The pins already give 10 + 100 = 110, so the sum and the bound add nothing new and must
    // still be tracked: later steps rely on them once pins are gone.
    Constraint leftPin = eq(left, 10), widthPin = eq(width, 100), rightPin = eq(right, 110);
    Constraint sum = eq(left + width, right);
    Constraint bound = le(left + width, right); // an inequality implied by the equalities
    for (const Constraint& constraint : {leftPin, widthPin, rightPin, sum, bound}) {
        add(constraint);
    }
    EXPECT_DOUBLE_EQ(valueOf(right), 110);
    // Each can go again, leaving the others in force.
    ASSERT_TRUE(solver.removeConstraint(rightPin).ok());
    ASSERT_TRUE(solver.removeConstraint(widthPin).ok());
    // Accepted because the pin at 110 has gone; the sum, redundant until now, yields width = 50 -
    // 10 = 40.
    add(eq(right, 50));
    EXPECT_DOUBLE_EQ(valueOf(width), 40);
    // Without the equality the implied inequality still holds on its own.
    ASSERT_TRUE(solver.removeConstraint(sum).ok());
    // left is 10 and right is 50, so a width of 45 would make 55 <= 50.
    SolverResult tooWide = solver.addConstraint(eq(width, 45));
    EXPECT_EQ(tooWide.status, SolverStatus::unsatisfiable);
    EXPECT_EQ(tooWide.conflictingWith.size(), 3u) << tooWide.message; // left, right and the bound
}

TEST_F(SolverTest, AContradictoryRequiredConstraintIsRefusedNamingWhatItContradicts)
{
    Constraint pinLeft = eq(left, 0), sum = eq(right, left + width), minimum = ge(width, 100);
    add(pinLeft);
    add(sum);
    add(minimum);
    add(eq(width, 150, Strength::high()));

    // The conflicts are compared as vectors, so their order counts too; it is the order in which
    // the constraints were created and added. In the third case left cancels out, giving width <=
    // 20 against width >= 100, and so pinLeft must not be named.
    struct Case {
        Constraint refused;
        std::vector<Constraint> conflicts;
    } cases[] = {
        {eq(right, 50), {pinLeft, sum, minimum}},   // through an inequality
        {eq(left, 5), {pinLeft}},                   // equalities only
        {le(right, left + 20), {sum, minimum}},     // inequality against inequality
        {eq(Expression(0), 1), {}},                 // contradicts itself
    };
    for (const Case& c : cases) {
        SolverResult result = solver.addConstraint(c.refused);
        EXPECT_EQ(result.status, SolverStatus::unsatisfiable) << c.refused.description();
        EXPECT_EQ(result.conflictingWith, c.conflicts) << result.message;
        // The message has to quote the refused constraint as its description prints it.
        EXPECT_NE(result.message.find(c.refused.description()), std::string::npos) << result.message;
        EXPECT_FALSE(solver.hasConstraint(c.refused));
    }
    // Still usable, with the values the accepted constraints give.
    EXPECT_DOUBLE_EQ(valueOf(width), 150);
    ASSERT_TRUE(solver.removeConstraint(minimum).ok());
    // This same demand was refused above; without the minimum it holds, and being required it
    // overrides the strong wish for 150.
    add(eq(right, 50));
    EXPECT_DOUBLE_EQ(valueOf(width), 50);
}

TEST_F(SolverTest, DuplicatesUnknownsAndNumbersThatAreNotFiniteAreResults)
{
    Constraint pin = eq(x, 5);
    add(pin);
    EXPECT_EQ(solver.addConstraint(pin).status, SolverStatus::duplicate);
    // A look-alike created on the spot is not the constraint that was added, so there is nothing
    // to remove.
    EXPECT_EQ(solver.removeConstraint(eq(x, 5)).status, SolverStatus::unknown);

    double nan = std::numeric_limits<double>::quiet_NaN();
    double infinity = std::numeric_limits<double>::infinity();
    for (const Constraint& bad : {eq(y, nan), eq(y, infinity), le(y, -infinity), eq(nan * y, 4)}) {
        // A new capture for every case keeps the count at one line per refusal.
        SystemLogCapture log;
        SolverResult result = solver.addConstraint(bad);
        EXPECT_EQ(result.status, SolverStatus::notFinite) << bad.description();
        EXPECT_FALSE(solver.hasConstraint(bad));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("not finite"), std::string::npos) << log.lines()[0];
    }
    EXPECT_DOUBLE_EQ(valueOf(x), 5);
    EXPECT_EQ(solver.statistics().constraints, 1u);
}

TEST_F(SolverTest, AChainOfAThousandConstraintsSolves)
{
    constexpr int count = 1000;
    std::vector<Variable> chain(count);
    add(eq(chain[0], 0));
    // Each link depends on the one before, so chain[i] must come out as i; an error made at one
    // link would carry on to the rest.
    for (int i = 1; i < count; ++i) {
        add(eq(chain[i], chain[i - 1] + 1));
    }
    solver.updateVariables();
    for (int i = 0; i < count; ++i) {
        ASSERT_NEAR(chain[i].value(), i, 1e-6) << i;
    }
}

TEST_F(SolverTest, AChainAddedLastFirstSolvesToo)
{
    // Every addition rewrites the rows built before it, and the final anchor all of them.
    constexpr int count = 300;
    std::vector<Variable> chain(count);
    // Links are added from the far end, so the whole chain floats without a fixed position until
    // chain[0] is pinned after the loop.
    for (int i = count - 1; i > 0; --i) {
        add(eq(chain[i], chain[i - 1] + 1));
    }
    add(eq(chain[0], 0));
    solver.updateVariables();
    for (int i = 0; i < count; ++i) {
        ASSERT_NEAR(chain[i].value(), i, 1e-6) << i;
    }
}

TEST_F(SolverTest, ResetForgetsEverything)
{
    Constraint pin = eq(x, 5);
    add(pin);
    ASSERT_TRUE(solver.addEditVariable(y, Strength::high()).ok());
    solver.reset();
    EXPECT_FALSE(solver.hasConstraint(pin));
    EXPECT_FALSE(solver.hasEditVariable(y));
    // The same object is accepted again instead of being reported as a duplicate, and its required
    // 5 beats the weak 7 that follows.
    add(pin);
    add(eq(x, 7, Strength::low()));
    EXPECT_DOUBLE_EQ(valueOf(x), 5);
}

} // namespace

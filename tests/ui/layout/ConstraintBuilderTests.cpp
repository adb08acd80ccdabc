// The builder: lines to constraints to frames, remake and update, numbers that are not finite.
#include "tests/ui/layout/ViewLayoutTest.hpp"

#include <cmath>
#include <limits>

namespace {

using ConstraintBuilderTest = ViewLayoutTest;

// Expected frames follow from a root of 375 x 600. The dot, strip and badge all depend on the bar,
// so a wrong bar shows up in several checks.
TEST_F(ConstraintBuilderTest, LinesBecomeFrames)
{
    auto bar = add(make<UIView>());
    auto dot = add(make<UIView>());
    auto panel = add(make<UIView>());
    auto strip = add(make<UIView>());
    auto badge = add(make<UIView>());
    bar->snp().makeConstraints([&](ConstraintMaker& make) {
        // An inset points inwards on each edge: left becomes 0 + 16 and right 375 - 16 = 359,
        // which makes the bar 343 wide.
        make.left().right().equalToSuperview().inset(16); // right: 375 - 16
        make.top().equalToSuperview().offset(20);
        make.height().equalTo(44);
    });
    dot->snp().makeConstraints([&](ConstraintMaker& make) {
        // Top is 20 + 44 + 8 = 72. The bar's center is 16 + 343 / 2 = 187.5, so a dot 20 wide
        // starts at 177.5.
        make.top().equalTo(bar->snp().bottom()).offset(8);
        make.centerX().equalTo(bar);
        make.size().equalTo(CGSize{20, 20});
    });
    panel->snp().makeConstraints([&](ConstraintMaker& make) {
        // The insets are top, left, bottom, right: width 375 - 10 - 20 = 345, height 600 - 100 -
        // 300 = 200.
        make.edges().equalToSuperview().inset(UIEdgeInsets{100, 10, 300, 20});
    });
    strip->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(10); // a constant for an edge: from the superview's edge
        make.bottom().equalToSuperview().inset(10);
        // The two widths cannot both hold. The cap of 200 has the higher priority and wins over
        // the wish for 300.
        make.width().lessThanOrEqualTo(200).priority(750);
        make.width().equalTo(300).priority(500);
        make.height().equalTo(bar);
    });
    badge->snp().makeConstraints([&](ConstraintMaker& make) {
        make.center().equalToSuperview();
        // 44 x 44 around the root's center (187.5, 300) puts the origin at (165.5, 278).
        make.size().equalTo(bar->snp().height()); // one attribute of another view for both
    });
    bar->setHidden(true); // hidden views keep their constraints

    root->layoutIfNeeded();
    EXPECT_EQ(bar->frame(), (CGRect{16, 20, 343, 44}));
    EXPECT_EQ(dot->frame(), (CGRect{177.5, 72, 20, 20}));
    EXPECT_EQ(panel->frame(), (CGRect{10, 100, 345, 200}));
    EXPECT_EQ(strip->frame(), (CGRect{10, 546, 200, 44}));
    EXPECT_EQ(badge->frame(), (CGRect{165.5, 278, 44, 44}));
    EXPECT_FALSE(bar->translatesAutoresizingMaskIntoConstraints());
    // Counts single constraints, not lines: left and right share a line here, and edges() alone
    // makes four.
    EXPECT_EQ(bar->snp().constraints().size(), 4u);
    EXPECT_EQ(panel->snp().constraints().size(), 4u);
}

TEST_F(ConstraintBuilderTest, AConstantChangeOrDeactivationIsSolvedAtTheNextPass)
{
    auto bar = add(make<UIView>());
    std::shared_ptr<LayoutConstraint> height;
    bar->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().top().right().equalToSuperview();
        height = make.height().equalTo(44).constraint();
        // Idle while the height is fixed at 44 or 60; it decides the height once that constraint
        // is switched off.
        make.height().greaterThanOrEqualTo(30);
    });
    root->layoutIfNeeded();
    ASSERT_EQ(bar->frame(), (CGRect{0, 0, 375, 44}));

    height->setConstant(60);
    EXPECT_EQ(bar->frame().height(), 44); // nothing moves before the pass
    root->layoutIfNeeded();
    EXPECT_EQ(bar->frame(), (CGRect{0, 0, 375, 60}));

    height->setActive(false);
    root->layoutIfNeeded();
    EXPECT_EQ(bar->frame().height(), 30);
    // Five were made: an inactive constraint is no longer listed.
    EXPECT_EQ(bar->snp().constraints().size(), 4u);
}

TEST_F(ConstraintBuilderTest, UpdateChangesConstantsInPlaceAndRemakeStartsOver)
{
    auto box = add(make<UIView>());
    box->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(10);
        make.top().equalTo(20);
        make.size().equalTo(CGSize{50, 50});
    });
    root->layoutIfNeeded();
    // Kept to show later that an update reuses these constraints and that a remake switches them
    // off.
    auto before = box->snp().constraints();
    ASSERT_EQ(before.size(), 4u);

    SystemLogCapture log;
    box->snp().updateConstraints([&](ConstraintMaker& make) {
        // Top is not named in the update and stays at 20; left, width and height get new
        // constants.
        make.left().equalToSuperview().offset(30);
        make.size().equalTo(CGSize{60, 70});
    });
    root->layoutIfNeeded();
    EXPECT_EQ(box->frame(), (CGRect{30, 20, 60, 70}));
    EXPECT_EQ(box->snp().constraints(), before); // the same constraints, new constants
    EXPECT_TRUE(log.lines().empty());

    // Nothing to update: logged, then added.
    box->snp().updateConstraints([&](ConstraintMaker& make) { make.bottom().lessThanOrEqualToSuperview().inset(10); });
    root->layoutIfNeeded();
    EXPECT_EQ(linesContaining(log, "updateConstraints found no constraint"), 1u);
    EXPECT_EQ(box->snp().constraints().size(), 5u);
    EXPECT_EQ(box->frame(), (CGRect{30, 20, 60, 70}));

    // Replaces all five, including the one added by the update, with four edges: 375 - 10 = 365 by
    // 600 - 10 = 590.
    box->snp().remakeConstraints([&](ConstraintMaker& make) { make.edges().equalToSuperview().inset(5); });
    root->layoutIfNeeded();
    EXPECT_EQ(box->frame(), (CGRect{5, 5, 365, 590}));
    EXPECT_EQ(box->snp().constraints().size(), 4u);
    for (const auto& old : before) {
        EXPECT_FALSE(old->isActive());
    }
}

// Pins the exact text: a view comes before its constraints and subviews, each a step further in. A
// zero constant is left out, and a priority appears for the height at 750 but not for the lines
// that set none.
TEST_F(ConstraintBuilderTest, TheDumpListsFramesAndConstraintsOfASubtree)
{
    root->tag = 1;
    auto bar = add(make<UIView>());
    // Has no constraints of its own, so it is listed "by frame"; its bottom, 100 + 10, is the
    // bar's top of 110.
    auto fixed = add(make<UIView>(CGRect{0, 100, 10, 10}));
    bar->tag = 2;
    fixed->tag = 3;
    bar->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalToSuperview().inset(16);
        make.top().equalTo(fixed->snp().bottom());
        make.height().equalTo(44).priority(750);
    });
    root->layoutIfNeeded();
    EXPECT_EQ(dumpConstraints(*root), "UIView(tag 1) {0, 0, 375, 600} by frame\n"
                                      "  UIView(tag 2) {16, 110, 343, 44} by constraints\n"
                                      "    UIView(tag 2).left == UIView(tag 1).left + 16\n"
                                      "    UIView(tag 2).right == UIView(tag 1).right - 16\n"
                                      "    UIView(tag 2).top == UIView(tag 3).bottom\n"
                                      "    UIView(tag 2).height == 44 @750\n"
                                      "  UIView(tag 3) {0, 100, 10, 10} by frame\n");
}

// Covers the three ways a number gets in: an offset, a constant given to equalTo, and setConstant
// on an existing constraint.
TEST_F(ConstraintBuilderTest, NumbersThatAreNotFiniteAreRefusedAsZero)
{
    auto box = add(make<UIView>());
    // Must exist before the constraints are made, since two of the three refusals are logged while
    // they are built.
    SystemLogCapture log;
    std::shared_ptr<LayoutConstraint> top;
    box->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(std::nan(""));
        top = make.top().equalTo(40).constraint();
        make.width().equalTo(std::numeric_limits<double>::infinity());
        make.height().equalTo(10);
    });
    // The refused value becomes 0; the earlier 40 is not kept.
    top->setConstant(-std::numeric_limits<double>::infinity());
    root->layoutIfNeeded();
    // The valid height of 10 is untouched by its refused neighbours, so one bad number does not
    // spoil the rest of the layout.
    EXPECT_EQ(box->frame(), (CGRect{0, 0, 0, 10}));
    EXPECT_EQ(top->constant(), 0);
    EXPECT_EQ(linesContaining(log, "not a finite number"), 3u);
}

} // namespace

// The dashed line: when it draws, what its layer holds, when the layer is replaced, and the
// dashed outline of any view.
#include "app/base/view/DashView.hpp"
#include "platform/ui/core/CAShapeLayer.hpp"
#include "platform/ui/core/CGPath.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

#include <gtest/gtest.h>

namespace {

// Takes the first point of each element, which is enough for paths of moves and straight lines. A
// curve would be reduced to one of its control points.
std::vector<CGPoint> pointsOf(const CGPath& path)
{
    std::vector<CGPoint> points;
    for (const auto& element : path.elements()) {
        points.push_back(element.points[0]);
    }
    return points;
}

TEST(DashViewTest, AZeroFrameDrawsNothingUntilALayoutGivesItASize)
{
    auto root = make<UIView>(CGRect{0, 0, 300, 300});
    auto line = make<DashView>(CGRect{}, 4, 4, Color::separator(), UIColor::clear(), CommonViewDirection::horizontal);
    // With an empty frame there is no layer at all, so callers of shapeLayer() must expect null.
    EXPECT_EQ(line->shapeLayer(), nullptr);
    root->addSubview(line);
    // The line must already be in root, since the constraints refer to the superview.
    line->snp().makeConstraints([](ConstraintMaker& make) {
        make.left().top().equalToSuperview().offset(10);
        make.width().equalTo(100);
        make.height().equalTo(1);
    });
    root->layoutIfNeeded();
    ASSERT_NE(line->shapeLayer(), nullptr);
    // The layer's frame is in the line's own coordinates, so the offset of 10 does not show up in
    // it.
    EXPECT_EQ(line->shapeLayer()->frame(), (CGRect{0, 0, 100, 1}));
}

TEST(DashViewTest, TheLayerRunsAlongTheTopOrTheLeftEdgeAsThickAsTheView)
{
    struct Case {
        CommonViewDirection direction;
        CGRect frame;
        CGPoint end;
        CGFloat width;
    };
    // The stroke is as wide as the view's short side: the height of 1 for the horizontal line, the
    // width of 2 for the vertical one. The path runs from the origin along the long side, to (100,
    // 0) or (0, 60).
    for (const Case& c : {Case{CommonViewDirection::horizontal, {0, 0, 100, 1}, {100, 0}, 1},
                          Case{CommonViewDirection::vertical, {0, 0, 2, 60}, {0, 60}, 2}}) {
        auto line = make<DashView>(c.frame, 4, 4, Color::separator(), UIColor::clear(), c.direction);
        auto shape = line->shapeLayer();
        ASSERT_NE(shape, nullptr);
        ASSERT_EQ(line->layer()->sublayers().size(), 1u);
        EXPECT_EQ(line->layer()->sublayers().front(), shape);
        ASSERT_TRUE(shape->path);
        EXPECT_EQ(pointsOf(*shape->path), (std::vector<CGPoint>{{0, 0}, c.end}));
        EXPECT_EQ(shape->lineWidth, c.width);
        EXPECT_EQ(shape->lineDashPattern, (std::vector<CGFloat>{4, 4}));
        EXPECT_EQ(shape->lineJoin, CGLineJoin::round);
        EXPECT_EQ(shape->strokeColor, Color::separator());
        EXPECT_EQ(shape->fillColor, UIColor::clear());
        EXPECT_FALSE(line->clipsToBounds()); // half of the stroke lies outside
    }
}

TEST(DashViewTest, ALayerIsReplacedForANewSizeAndForANewColourOnly)
{
    auto line = make<DashView>(CGRect{0, 0, 100, 1}, 4, 4, Color::separator(), UIColor::clear(),
                               CommonViewDirection::horizontal);
    // Holding the first layer keeps it alive after its replacement, so it can still be compared
    // and asked for its superlayer.
    auto first = line->shapeLayer();
    // A layout pass with the same size must leave the same layer object in place.
    line->setNeedsLayout();
    line->layoutIfNeeded();
    EXPECT_EQ(line->shapeLayer(), first);

    // The new colour takes effect at once, without a layout pass.
    line->redraw(Color::theme());
    ASSERT_NE(line->shapeLayer(), first);
    EXPECT_EQ(line->shapeLayer()->strokeColor, Color::theme());
    // The old layer must leave the tree, or both lines would be drawn on top of each other.
    EXPECT_EQ(first->superlayer(), nullptr);
    EXPECT_EQ(line->layer()->sublayers().size(), 1u);

    auto coloured = line->shapeLayer();
    line->setFrame({0, 0, 200, 1});
    line->layoutIfNeeded();
    ASSERT_NE(line->shapeLayer(), coloured);
    EXPECT_EQ(pointsOf(*line->shapeLayer()->path).back(), (CGPoint{200, 0}));
    // The colour given to redraw outlives the resize; the layer made for the new size does not
    // fall back to the constructor's colour.
    EXPECT_EQ(line->shapeLayer()->strokeColor, Color::theme());
    EXPECT_EQ(line->layer()->sublayers().size(), 1u);
}

TEST(DashViewTest, EachDashBorderAddsOneRoundedDashedLayer)
{
    auto box = make<UIView>(CGRect{0, 0, 120, 80});
    makeDashBorder(*box);
    // A second call adds another layer and leaves the first in place, unlike DashView, which swaps
    // its single layer.
    makeDashBorder(*box, Color::theme());
    ASSERT_EQ(box->layer()->sublayers().size(), 2u);
    for (const auto& layer : box->layer()->sublayers()) {
        auto shape = std::dynamic_pointer_cast<CAShapeLayer>(layer);
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->lineDashPattern, (std::vector<CGFloat>{4, 2}));
        EXPECT_EQ(shape->lineWidth, 1);
        EXPECT_EQ(shape->frame(), box->bounds());
        // Comparing the path elements pins the corner radius to 10 as well as the outline to the
        // box's bounds.
        EXPECT_EQ(shape->path->elements(), CGPath::roundedRect(box->bounds(), 10).elements());
        EXPECT_EQ(shape->fillColor, Color::background());
    }
}

} // namespace

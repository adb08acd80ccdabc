// The renderer, read back through pixel probes: what a person would see of backgrounds,
// corners, borders, clipping, visibility, gradients, shapes, masks and shadows.
#include "platform/graphics/BitmapContext.hpp"
#include "platform/graphics/ImageRenderer.hpp"
#include "platform/graphics/LayerRenderer.hpp"
#include "platform/ui/core/CAGradientLayer.hpp"
#include "platform/ui/core/CAShapeLayer.hpp"
#include "platform/ui/core/UIView.hpp"
#include "tests/ui/PixelProbe.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const UIColor kRenderRed = UIColor(1, 0, 0);
const UIColor kRenderGreen = UIColor(0, 1, 0);
const UIColor kRenderBlue = UIColor(0, 0, 1);
const UIColor kWhite = UIColor(1, 1, 1);
// Expected where nothing is drawn. For a colour this transparent pixelIs compares alpha alone, not
// the colour.
const UIColor kRenderClear = UIColor();

std::shared_ptr<UIView> box(CGRect frame, const UIColor& color)
{
    auto view = make<UIView>(frame);
    view->setBackgroundColor(color);
    return view;
}

// Scale 2 turns 100 by 60 points into 200 by 120 pixels, and the probes count pixels. The radius
// of 20 points is 40 pixels, so pixel (0, 0) lies about 56 pixels from the arc's centre at (40,
// 40) and is cut, unless the mask leaves that corner square.
TEST(RenderTest, BackgroundFillsTheBoundsAndCornersAreRoundedOnTheMaskedCornersOnly)
{
    struct Case {
        CACornerMask corners;
        bool topLeftCut, bottomLeftCut;
    };
    for (Case c : {Case{CACornerMask::all, true, true},
                   Case{static_cast<CACornerMask>(1 | 2), true, false}}) { // the top corners only
        auto view = box({0, 0, 100, 60}, kRenderRed);
        view->layer()->cornerRadius = 20;
        view->layer()->maskedCorners = c.corners;
        auto shot = graphics::renderView(*view, 2);
        ASSERT_EQ(shot->pixelWidth(), 200);
        ASSERT_EQ(shot->pixelHeight(), 120);
        EXPECT_TRUE(pixelIs(*shot, 100, 60, kRenderRed));  // centre
        EXPECT_TRUE(pixelIs(*shot, 100, 0, kRenderRed));   // the middle of the top edge
        EXPECT_TRUE(pixelIs(*shot, 0, 0, c.topLeftCut ? kRenderClear : kRenderRed));
        EXPECT_TRUE(pixelIs(*shot, 0, 119, c.bottomLeftCut ? kRenderClear : kRenderRed));
        EXPECT_TRUE(pixelIs(*shot, 199, 0, kRenderClear)); // top right is rounded in both
    }
}

TEST(RenderTest, BorderLiesInsideTheBoundsOnTopOfTheContent)
{
    auto view = box({0, 0, 50, 50}, kWhite);
    auto child = box({12, 0, 26, 10}, kRenderGreen); // under the border
    view->addSubview(child);
    // At scale 1 the border takes pixels 0 to 3 and 46 to 49, so probes 1 and 48 hit it. The child
    // reaches from y 0 to 10: at y 1 the border covers it, at y 7 it shows.
    view->layer()->borderWidth = 4;
    view->layer()->borderColor = kRenderBlue;
    view->layer()->cornerRadius = 10;
    auto shot = graphics::renderView(*view, 1);
    EXPECT_TRUE(pixelIs(*shot, 1, 25, kRenderBlue));
    EXPECT_TRUE(pixelIs(*shot, 48, 25, kRenderBlue));
    EXPECT_TRUE(pixelIs(*shot, 25, 1, kRenderBlue)); // over the green child
    EXPECT_TRUE(pixelIs(*shot, 25, 7, kRenderGreen));
    EXPECT_TRUE(pixelIs(*shot, 10, 25, kWhite));
    EXPECT_TRUE(pixelIs(*shot, 0, 0, kRenderClear)); // the border follows the rounded corner
}

TEST(RenderTest, ClipsToBoundsCutsOffSubviewsDrawnOutside)
{
    for (bool clips : {false, true}) {
        auto root = make<UIView>(CGRect{0, 0, 100, 100});
        auto parent = box({0, 0, 50, 50}, kRenderGreen);
        parent->setClipsToBounds(clips);
        // The child covers 40 to 80 both ways and the parent ends at 50. (45, 45) lies in both,
        // (70, 70) only in the child's overhang, which falls on a root without background and so
        // reads clear when cut.
        parent->addSubview(box({40, 40, 40, 40}, kRenderRed));
        root->addSubview(parent);
        auto shot = graphics::renderView(*root, 1);
        EXPECT_TRUE(pixelIs(*shot, 45, 45, kRenderRed)) << "clips " << clips;
        EXPECT_TRUE(pixelIs(*shot, 70, 70, clips ? kRenderClear : kRenderRed)) << "clips " << clips;
        EXPECT_TRUE(pixelIs(*shot, 20, 20, kRenderGreen)) << "clips " << clips;
    }
}

TEST(RenderTest, RoundedClipCutsTheCornersOfSubviews)
{
    auto parent = make<UIView>(CGRect{0, 0, 40, 40});
    // Half the side makes the clip a circle. The parent has no background, so the red comes from
    // the child alone, and a clear corner means the child was cut.
    parent->layer()->cornerRadius = 20;
    parent->setClipsToBounds(true);
    parent->addSubview(box({0, 0, 40, 40}, kRenderRed));
    auto shot = graphics::renderView(*parent, 1);
    EXPECT_TRUE(pixelIs(*shot, 0, 0, kRenderClear));
    EXPECT_TRUE(pixelIs(*shot, 20, 20, kRenderRed));
}

TEST(RenderTest, HiddenViewsAreSkippedAndAlphaComposesTheViewAsOneGroup)
{
    auto root = make<UIView>(CGRect{0, 0, 60, 20});
    auto hidden = box({0, 0, 20, 20}, kRenderRed);
    hidden->setHidden(true);
    auto faded = make<UIView>(CGRect{20, 0, 40, 20});
    faded->setAlpha(0.5);
    // Two overlapping opaque children: as one group, the overlap is as faint as the rest.
    faded->addSubview(box({0, 0, 30, 20}, kRenderBlue));
    // In root coordinates the children cover x 20 to 50 and 30 to 60, so the probe at 25 sees one
    // and the probe at 40 sees both. Faded one by one, the overlap would have alpha 1 - 0.5 * 0.5
    // = 0.75 and fail.
    faded->addSubview(box({10, 0, 30, 20}, kRenderBlue));
    root->addSubview(hidden);
    root->addSubview(faded);
    auto shot = graphics::renderView(*root, 1);
    EXPECT_TRUE(pixelIs(*shot, 10, 10, kRenderClear));
    EXPECT_TRUE(pixelIs(*shot, 25, 10, kRenderBlue.withAlphaComponent(0.5)));
    EXPECT_TRUE(pixelIs(*shot, 40, 10, kRenderBlue.withAlphaComponent(0.5))); // the overlap
}

TEST(RenderTest, SubviewsMoveWithTheBoundsOriginAndFollowTransforms)
{
    auto scroller = make<UIView>(CGRect{0, 0, 40, 40});
    scroller->addSubview(box({0, 40, 40, 40}, kRenderRed)); // below the visible part...
    scroller->setBounds({0, 40, 40, 40});            // ...until scrolled to it
    auto shot = graphics::renderView(*scroller, 1);
    // The picture shows the bounds, so pixel (20, 20) is the point (20, 60), inside the child's 40
    // to 80.
    EXPECT_TRUE(pixelIs(*shot, 20, 20, kRenderRed));

    auto root = make<UIView>(CGRect{0, 0, 40, 40});
    auto small = box({15, 15, 10, 10}, kRenderBlue);
    small->setTransform(CGAffineTransform::scale(3, 3)); // about its centre: 5...35
    root->addSubview(small);
    shot = graphics::renderView(*root, 1);
    // (7, 7) lies outside the untransformed square, which covers 15 to 25, so only the scaled one
    // can colour it.
    EXPECT_TRUE(pixelIs(*shot, 7, 7, kRenderBlue));
    EXPECT_TRUE(pixelIs(*shot, 2, 2, kRenderClear));
}

TEST(RenderTest, GradientLayerRunsFromStartColourToEndColour)
{
    struct Case {
        CGPoint start, end;
        CGPoint redAt, blueAt;
    };
    for (Case c : {Case{{0.5, 0}, {0.5, 1}, {50, 0}, {50, 99}}, // the default: top to bottom
                   Case{{0, 0.5}, {1, 0.5}, {0, 50}, {99, 50}}}) {
        auto gradient = make<CAGradientLayer>();
        gradient->colors = {kRenderRed, kRenderBlue};
        // Start and end are fractions of the layer's bounds, not points: {0.5, 1} is the middle of
        // the bottom edge.
        gradient->startPoint = c.start;
        gradient->endPoint = c.end;
        gradient->setFrame({0, 0, 100, 100});
        auto shot = graphics::renderLayerImage(*gradient, 1);
        EXPECT_TRUE(pixelIs(*shot, int(c.redAt.x), int(c.redAt.y), kRenderRed, 0.03));
        EXPECT_TRUE(pixelIs(*shot, int(c.blueAt.x), int(c.blueAt.y), kRenderBlue, 0.03));
        EXPECT_TRUE(pixelIs(*shot, 50, 50, UIColor(0.5, 0, 0.5), 0.05));
    }
}

TEST(RenderTest, DashedStrokeLeavesGapsAndNoFillWhenThereIsNone)
{
    auto shape = make<CAShapeLayer>();
    shape->setFrame({0, 0, 100, 20});
    CGPath line;
    line.moveTo({0, 10});
    line.lineTo({100, 10});
    shape->path = line;
    shape->fillColor = std::nullopt;
    shape->strokeColor = kRenderBlue;
    shape->lineWidth = 4;
    // Ten points drawn, ten left out, from the start of the line: 0 to 10 and 20 to 30 are blue,
    // 10 to 20 is a gap. The width of 4 covers y 8 to 12, so y 2 is bare.
    shape->lineDashPattern = {10, 10};
    auto shot = graphics::renderLayerImage(*shape, 1);
    EXPECT_TRUE(pixelIs(*shot, 5, 10, kRenderBlue));
    EXPECT_TRUE(pixelIs(*shot, 15, 10, kRenderClear));
    EXPECT_TRUE(pixelIs(*shot, 25, 10, kRenderBlue));
    EXPECT_TRUE(pixelIs(*shot, 5, 2, kRenderClear));
}

TEST(RenderTest, MaskKeepsTheLayerOnlyWhereTheMaskHasAlpha)
{
    auto view = box({0, 0, 100, 100}, kRenderRed);
    auto circle = make<CAShapeLayer>();
    circle->setFrame({0, 0, 100, 100});
    circle->path = CGPath::ellipse({0, 0, 100, 100});
    view->layer()->mask = circle;
    view->addSubview(box({0, 0, 100, 10}, kRenderGreen)); // sublayers are masked too
    auto shot = graphics::renderView(*view, 1);
    EXPECT_TRUE(pixelIs(*shot, 50, 50, kRenderRed));
    EXPECT_TRUE(pixelIs(*shot, 50, 5, kRenderGreen));
    // About 66 pixels from the centre, past the radius of 50; the strip's (50, 5) is about 45 away
    // and stays.
    EXPECT_TRUE(pixelIs(*shot, 3, 3, kRenderClear));
    EXPECT_TRUE(pixelIs(*shot, 97, 97, kRenderClear));
}

// A masked layer is composed only where its mask can leave alpha: the picture is the one the
// whole-picture group gives (a mask with a sublayer, whose reach is not worked out, takes that way).
TEST(RenderTest, AMaskedLayerLosesNothingToTheReachOfItsMask)
{
    struct Case {
        const char* what;
        CGRect frame;
        CGPath path;
        CGAffineTransform turn;
    };
    // The first path stays on its mask's frame; the others do not. In the second, the path starts
    // at (-15, -10) from a mask at (10, 5), so in the view it covers x -5 to 65 and y -5 to 45,
    // far past the 20 by 20 frame. The third has an empty frame, and the last leaves its upright
    // frame once turned.
    for (const Case& c : {Case{"a rounded mask on the bounds", {0, 0, 80, 60}, CGPath::roundedRect({0, 0, 80, 60}, 12), {}},
                          Case{"a path past a moved mask's bounds", {10, 5, 20, 20}, CGPath::ellipse({-15, -10, 70, 50}), {}},
                          Case{"a path on a mask without a frame", {}, CGPath::ellipse({5, 5, 70.5, 49.3}), {}},
                          Case{"a turned mask", {20, 10, 40, 30}, CGPath::rect({0, 0, 40, 30}), CGAffineTransform::rotation(0.5)}}) {
        auto draw = [&](bool fallback) {
            auto view = box({0, 0, 80, 60}, kRenderRed);
            view->addSubview(box({-20, 30, 140, 50}, kRenderGreen)); // reaches past the view
            auto mask = make<CAShapeLayer>();
            mask->setFrame(c.frame);
            mask->setAffineTransform(c.turn);
            mask->path = c.path;
            if (fallback) {
                // The sublayer is given no size and no colour, so it adds nothing to the mask but
                // sends the renderer the whole-picture way.
                mask->addSublayer(make<CALayer>());
            }
            view->layer()->mask = mask;
            auto host = box({0, 0, 120, 100}, kWhite);
            // At scale 3 this puts the view's corner at pixel (60.75, 61.5), so its edges fall
            // inside pixels and the partly covered ones have to agree as well.
            view->setFrame({20.25, 20.5, 80, 60});
            host->addSubview(view);
            return graphics::renderView(*host, 3);
        };
        const auto clipped = draw(false);
        const auto whole = draw(true);
        EXPECT_TRUE(std::ranges::equal(clipped->pixels(), whole->pixels())) << c.what;
    }
}

TEST(RenderTest, ShadowFallsByItsOffsetUnlessTheLayerClipsToItsBounds)
{
    for (bool clips : {false, true}) {
        auto root = make<UIView>(CGRect{0, 0, 60, 60});
        auto card = box({10, 10, 40, 20}, kWhite);
        card->layer()->shadowOpacity = 1;
        // The shadow is the card moved down by 10: it covers y 20 to 40, the card 10 to 30. At y
        // 35 only shadow is there, at y 45 nothing, and with radius 0 the edge is sharp. Clipping
        // cuts what lies outside the card's bounds, its own shadow included.
        card->layer()->shadowOffset = {0, 10};
        card->layer()->shadowRadius = 0;
        card->layer()->shadowColor = UIColor::black();
        card->setClipsToBounds(clips);
        root->addSubview(card);
        auto shot = graphics::renderView(*root, 1);
        EXPECT_TRUE(pixelIs(*shot, 30, 20, kWhite));
        EXPECT_TRUE(pixelIs(*shot, 30, 35, clips ? kRenderClear : UIColor::black())) << "clips " << clips;
        EXPECT_TRUE(pixelIs(*shot, 30, 45, kRenderClear));
    }
}

TEST(RenderTest, BlurredShadowSpreadsAndShadowPathCastsWithoutBackground)
{
    auto root = make<UIView>(CGRect{0, 0, 80, 80});
    auto card = make<UIView>(CGRect{20, 20, 40, 40});
    card->layer()->shadowOpacity = 1;
    card->layer()->shadowOffset = {0, 0};
    card->layer()->shadowRadius = 4;
    card->layer()->shadowPath = CGPath::rect({0, 0, 40, 40});
    root->addSubview(card);
    auto shot = graphics::renderView(*root, 1);
    // The card paints nothing, so the shadow takes its shape from the path, whose left edge is at
    // x 20. The probes stand 2, 8 and 18 points outside it, and the alpha has to fall from partial
    // near the edge to under 0.02 at the last.
    double nearEdge = alphaAt(*shot, 18, 40), farther = alphaAt(*shot, 12, 40);
    EXPECT_GT(nearEdge, 0.2);
    EXPECT_LT(nearEdge, 0.8);
    EXPECT_GT(nearEdge, farther);
    EXPECT_LT(alphaAt(*shot, 2, 40), 0.02);
}

class Cross : public UIView {
public:
    using UIView::UIView;
    CGRect drawnRect;
    void draw(const CGRect& rect) override
    {
        drawnRect = rect;
        CGContext* context = UIGraphicsGetCurrentContext();
        // In a void method a failed ASSERT returns from draw alone, so the null context is not
        // used but the test goes on.
        ASSERT_NE(context, nullptr);
        CGStrokeStyle style;
        style.lineWidth = 2;
        CGPath path;
        path.moveTo({0, bounds().midY()});
        path.lineTo({bounds().maxX(), bounds().midY()});
        context->stroke(path, kRenderRed, style);
    }
};

TEST(RenderTest, ViewsDrawTheirOwnContentOverTheirBackground)
{
    auto root = make<UIView>(CGRect{0, 0, 40, 40});
    auto cross = make<Cross>(CGRect{0, 10, 40, 20});
    cross->setBackgroundColor(kWhite);
    root->addSubview(cross);
    // Scale 3: the view starts at y 10 and its line lies at its own y 10, so at root y 20, pixel
    // 60, and 2 points of width cover pixels 57 to 63. Pixel 40 is above that but still inside the
    // view, which starts at pixel 30.
    auto shot = graphics::renderView(*root, 3);
    EXPECT_EQ(shot->pixelWidth(), 120);
    // The rectangle given to draw is in the view's own coordinates, with origin 0, not its frame's
    // y of 10.
    EXPECT_EQ(cross->drawnRect, (CGRect{0, 0, 40, 20}));
    EXPECT_TRUE(pixelIs(*shot, 60, 60, kRenderRed));   // y 20 points
    EXPECT_TRUE(pixelIs(*shot, 60, 40, kWhite)); // y 13 points
    EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr);
}

// The desktop window draws every frame into one bitmap it keeps: cleared, it is as new.
TEST(RenderTest, AClearedBitmapDrawsTheNextFrameAsANewOneWould)
{
    auto view = make<UIView>(CGRect{0, 0, 20, 10});
    view->setBackgroundColor(kRenderGreen);
    BitmapContext bitmap({20, 10}, 2);
    graphics::drawView(*view, bitmap);
    bitmap.context().translateBy(5, 5); // left behind by a careless drawer: clear() forgets it
    view->setBackgroundColor(UIColor());
    auto child = make<UIView>(CGRect{0, 0, 5, 5});
    child->setBackgroundColor(kRenderRed);
    view->addSubview(child);

    // Clearing has to come between the frames: drawn straight over the first, the second would
    // keep its green and the 5-point shift.
    bitmap.clear();
    graphics::drawView(*view, bitmap);
    auto fresh = graphics::renderView(*view, 2);
    EXPECT_TRUE(std::ranges::equal(bitmap.pixels(), fresh->pixels()));
    EXPECT_TRUE(pixelIs(*fresh, 2, 2, kRenderRed));
    EXPECT_EQ(alphaAt(*fresh, 30, 10), 0) << "the green of the last frame is gone";
}

TEST(RenderTest, ImageContextsStackAndRenderLayerDrawsIntoAnyContext)
{
    // 10 by 10 points at scale 2 gives 20 by 20 pixels, so the probe at (19, 19) reads the last
    // one. Were the layer drawn at its own position of 100, the image would stay clear.
    UIGraphicsBeginImageContextWithOptions({10, 10}, false, 2);
    auto layer = make<CALayer>();
    layer->setFrame({100, 100, 10, 10}); // its position does not matter to render(in:)
    layer->backgroundColor = kRenderGreen;
    graphics::renderLayer(*layer, *UIGraphicsGetCurrentContext());
    // Taken before the context ends; once it has, the same call gives null, as the last line
    // checks.
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size(), (CGSize{10, 10}));
    EXPECT_EQ(image->scale(), 2);
    EXPECT_TRUE(pixelIs(*image, 19, 19, kRenderGreen));
    EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr);
    EXPECT_EQ(UIGraphicsGetImageFromCurrentImageContext(), nullptr);
}

} // namespace

// The top level: drawn after the whole tree, where it lies, with what it holds; its superlayers'
// clips do not cut it, a hidden one still hides it.
TEST(RenderTest, TheTopLevelIsDrawnAboveTheWholeTreeAtItsPlace)
{
    for (bool parentHidden : {false, true}) {
        SCOPED_TRACE(parentHidden);
        auto root = box({0, 0, 100, 100}, kWhite);
        auto parent = box({10, 10, 30, 30}, kRenderGreen);
        parent->setClipsToBounds(true);
        auto above = box({10, 10, 40, 40}, kRenderBlue); // root (20, 20)...(60, 60)
        above->layer()->drawsOnTopLevel = true;
        above->addSubview(box({0, 0, 5, 5}, kRenderGreen)); // root (20, 20)...(25, 25)
        parent->addSubview(above);
        root->addSubview(parent);
        // Being the last subview and as large as the root, it would cover everything in plain
        // drawing order, so any blue or green seen comes from the top level.
        root->addSubview(box({0, 0, 100, 100}, kRenderRed)); // a sheet added later, over everything
        parent->setHidden(parentHidden);

        auto shot = graphics::renderView(*root, 1);
        const UIColor shown = parentHidden ? kRenderRed : kRenderBlue;
        EXPECT_TRUE(pixelIs(*shot, 30, 30, shown)) << "above the later sheet";
        // The parent's clip ends at 40 in the root and the view at 60, so 55 lies between them.
        EXPECT_TRUE(pixelIs(*shot, 55, 55, shown)) << "outside its superview's clip";
        EXPECT_TRUE(pixelIs(*shot, 22, 22, parentHidden ? kRenderRed : kRenderGreen)) << "with what it holds";
        EXPECT_TRUE(pixelIs(*shot, 80, 80, kRenderRed));
    }
}

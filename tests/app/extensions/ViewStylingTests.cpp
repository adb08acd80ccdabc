// View styling on the layer model, the separator and row layouts as solved frames, the chain's
// priority setters, and the operation buttons.
#include "app/base/ImageTextView.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/CommonOperationButtons.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIViewGradient.hpp"
#include "app/extensions/UIViewStyling.hpp"
#include "app/extensions/ViewListLayout.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/core/CAAnimation.hpp"
#include "platform/ui/core/CAShapeLayer.hpp"
#include "platform/ui/testing/FixedTextMeasurer.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "platform/ui/text/TextMeasurer.hpp"
#include "platform/web/RemoteImageLoader.hpp"
#include "tests/support/PlatformTest.hpp"

#include <filesystem>

namespace {

using ViewStylingTest = PlatformTest;

// All four gradients go onto one header that already has a subview, so a single pass checks both
// the direction's end points and the insertion at the bottom of the stack.
TEST_F(ViewStylingTest, GradientsRunInTheirDirectionBeneathEverything)
{
    // Points are in the layer's unit square with y growing downwards, so (0,1) is the bottom left
    // corner. `leftbottom2rightop` therefore starts at (0,1) and ends at (1,0).
    const std::pair<GradientDirection, std::array<CGPoint, 2>> directions[] = {
        {GradientDirection::vertical, {CGPoint{0, 0}, CGPoint{0, 1}}},
        {GradientDirection::horizonal, {CGPoint{0, 0}, CGPoint{1, 0}}},
        {GradientDirection::leftop2rightbottom, {CGPoint{0, 0}, CGPoint{1, 1}}},
        {GradientDirection::leftbottom2rightop, {CGPoint{0, 1}, CGPoint{1, 0}}},
    };
    auto header = make<UIView>(CGRect{0, 0, 300, 120});
    header->addSubview(make<UIView>(CGRect{10, 10, 20, 20}));
    for (const auto& [direction, expected] : directions) {
        auto gradient = addGradient(*header, direction, {UIColor::white(), UIColor::black()});
        EXPECT_EQ(gradient->startPoint, expected[0]);
        EXPECT_EQ(gradient->endPoint, expected[1]);
        EXPECT_EQ(points(direction), expected);
        // `sublayers()` runs from back to front, so `front()` is the lowest layer. A gradient
        // appended at the end instead would cover the header's content.
        EXPECT_EQ(header->layer()->sublayers().front(), gradient); // below the earlier ones
    }
    // The subview contributes one layer and the loop four gradients, 1 + 4 = 5. Adding a gradient
    // does not remove the earlier ones.
    EXPECT_EQ(header->layer()->sublayers().size(), 5u);
    // The front layer is now the gradient added last. It was given no frame or locations, so the
    // header's bounds and the stops 0 and 1 come from `addGradient` itself.
    const auto lowest = std::dynamic_pointer_cast<CAGradientLayer>(header->layer()->sublayers().front());
    EXPECT_EQ(lowest->frame(), (CGRect{0, 0, 300, 120}));
    EXPECT_EQ(lowest->locations, (std::vector<CGFloat>{0, 1}));
    EXPECT_EQ(lowest->colors, (std::vector<UIColor>{UIColor::white(), UIColor::black()}));

    // With `addToSuperView` false the gradient is built and returned but not attached, so the
    // caller has to place it. The count stays at 5.
    auto loose = addGradient(*header, GradientDirection::vertical, {UIColor::white()}, {.addToSuperView = false});
    EXPECT_EQ(loose->superlayer(), nullptr);
    EXPECT_EQ(header->layer()->sublayers().size(), 5u);

    auto bare = make<CALayer>();
    bare->setFrame({0, 0, 50, 10});
    // The same call works on a plain layer. Here the last argument sets the colour stops,
    // replacing the 0 and 1 seen above, and the frame again follows the target's size.
    auto onLayer = addGradient(*bare, GradientDirection::horizonal, {UIColor::white()}, {0.2, 0.8});
    EXPECT_EQ(bare->sublayers().front(), onLayer);
    EXPECT_EQ(onLayer->frame(), (CGRect{0, 0, 50, 10}));
    EXPECT_EQ(onLayer->locations, (std::vector<CGFloat>{0.2, 0.8}));
}

// These helpers read the view's bounds once, when called. Later calls replace what earlier ones
// set, and nothing follows the view when it is resized afterwards.
TEST_F(ViewStylingTest, MasksBordersAndShadowsTakeTheBoundsOfTheMoment)
{
    auto sheet = make<UIView>(CGRect{0, 0, 200, 100});
    corner(*sheet, UIRectCorner::topLeft | UIRectCorner::topRight, 12);
    auto first = sheet->layer()->mask;
    // The second call installs a new mask layer instead of extending the first. The two top
    // corners of radius 12 are lost, and only the bottom left one of radius 6 remains, so corners
    // that belong together must be passed in one call.
    corner(*sheet, UIRectCorner::bottomLeft, 6);
    auto mask = std::dynamic_pointer_cast<CAShapeLayer>(sheet->layer()->mask);
    ASSERT_NE(mask, nullptr);
    EXPECT_NE(mask, first); // replaced
    EXPECT_EQ(mask->frame(), (CGRect{0, 0, 200, 100}));
    EXPECT_EQ(mask->path, CGPath::roundedRect({0, 0, 200, 100}, 6, UIRectCorner::bottomLeft));

    // Without options the border is one device pixel wide in the standard border colour. A second
    // call overwrites the same layer properties, so borders do not add up.
    makeBorder(*sheet);
    EXPECT_EQ(sheet->layer()->borderWidth, pixel());
    EXPECT_EQ(sheet->layer()->borderColor, Color::border1());
    makeBorder(*sheet, {.width = 2, .borderColor = Color::theme()});
    EXPECT_EQ(sheet->layer()->borderWidth, 2);

    // Clipping is switched on first so that the check below proves `makeShadow` switches it off. A
    // layer that masks to its bounds would cut away its own shadow, so a view that needs both
    // clipping and a shadow cannot be a single view.
    sheet->setClipsToBounds(true);
    makeShadow(*sheet);
    const CALayer& layer = *sheet->layer();
    EXPECT_FALSE(layer.masksToBounds);
    EXPECT_EQ(layer.shadowColor, Color::shadow());
    EXPECT_EQ(layer.shadowOpacity, 1);
    EXPECT_EQ(layer.shadowRadius, 0);
    EXPECT_EQ(layer.shadowOffset, (CGSize{0, 3}));
    // The shadow's outline is a path made from the current bounds. That is why it goes stale on a
    // resize, as the view made before layout shows.
    EXPECT_EQ(layer.shadowPath, CGPath::rect({0, 0, 200, 100}));

    // Made before layout: zero size, and it stays so when the view grows.
    auto early = make<UIView>();
    corner(*early, UIRectCorner::allCorners, 8);
    makeShadow(*early, {.radius = 4});
    // The frame grows to 50 by 50 only after both calls. Mask and shadow path keep the zero size
    // they were built with, so code that styles a view before its layout has to style it again
    // afterwards.
    early->setFrame({0, 0, 50, 50});
    EXPECT_EQ(early->layer()->mask->frame(), CGRect{});
    EXPECT_EQ(early->layer()->shadowPath->boundingBox(), CGRect{});
}

// The shadow is a separate view inserted in the superview just below the styled one, so it can
// show even where the styled view clips its content.
TEST_F(ViewStylingTest, TheBottomShadowLiesBeneathTheView)
{
    auto card = make<UIView>(CGRect{0, 0, 300, 200});
    auto cell = make<UIView>(CGRect{16, 20, 200, 60});
    // A neighbour added before the cell makes the position visible: the shadow must land at index
    // 1, directly under the cell, and not at the very bottom at index 0.
    card->addSubview(make<UIView>());
    card->addSubview(cell);
    auto shadow = makeBottomShadow(*cell, {.radius = 8});
    ASSERT_EQ(card->subviews().size(), 3u);
    EXPECT_EQ(card->subviews()[1], shadow);
    EXPECT_EQ(card->subviews()[2], cell);
    EXPECT_EQ(shadow->layer()->cornerRadius, 8);
    EXPECT_EQ(shadow->layer()->shadowRadius, 8);
    EXPECT_FLOAT_EQ(shadow->layer()->shadowOpacity, 0.1f);
    EXPECT_EQ(shadow->backgroundColor(), Color::background());
    // The shadow view takes the cell's frame through a layout pass of the common superview, so its
    // frame is read only after this call.
    card->layoutIfNeeded();
    EXPECT_EQ(shadow->frame(), cell->frame());

    // Without a superview there is nowhere to insert the shadow. It is still created and returned,
    // but stays unattached.
    auto alone = make<UIView>();
    auto unplaced = makeBottomShadow(*alone);
    EXPECT_EQ(unplaced->superview(), nullptr);
}

// Four separators share one row of 300 by 100, one for each side. Their options give the insets,
// and their frames are known once the row has been laid out.
TEST_F(ViewStylingTest, SeparatorsArePinnedToOneSide)
{
    DeviceProfile::set(DeviceProfile::flatPhone()); // 2x: a pixel is half a point
    auto row = make<UIView>(CGRect{0, 0, 300, 100});
    auto top = makeSeperator(*row);
    // Insets are in the order top, left, bottom, right. A left separator stands 20 from the left
    // edge, starts 10 from the top and ends 30 above the bottom, so its height is 100 - 10 - 30 =
    // 60.
    auto left = makeSeperator(*row, {.position = CommonViewPosition::left, .edge = {10, 20, 30, 40}});
    auto bottom = makeSeperator(*row, {.position = CommonViewPosition::bottom, .separatorColor = Color::theme()});
    auto right = makeSeperator(*row, {.position = CommonViewPosition::right, .edge = {0, 0, 0, 5}});
    row->layoutIfNeeded();
    EXPECT_EQ(row->subviews().back(), right);
    // With no insets given, a horizontal separator is indented by 15 at both ends: 300 - 15 - 15 =
    // 270. Its thickness is one pixel, 0.5 at this scale.
    EXPECT_EQ(top->frame(), (CGRect{15, 0, 270, 0.5}));
    EXPECT_EQ(top->backgroundColor(), Color::separator());
    EXPECT_EQ(left->frame(), (CGRect{20, 10, 0.5, 60})); // the 40 is not used
    // The bottom line lies inside the row, so its y is 100 - 0.5 = 99.5.
    EXPECT_EQ(bottom->frame(), (CGRect{15, 99.5, 270, 0.5}));
    EXPECT_EQ(bottom->backgroundColor(), Color::theme());
    // The right inset moves the line inwards: 300 - 5 - 0.5 = 294.5. Top and bottom insets of 0
    // let it run the full height.
    EXPECT_EQ(right->frame(), (CGRect{294.5, 0, 0.5, 100}));
}

// Both shakes are stored under the key "shake", so a second call made while the first is running
// replaces it, and the two movements never add up.
TEST_F(ViewStylingTest, AShakeReplacesTheRunningOne)
{
    auto field = make<UIView>(CGRect{0, 0, 200, 44});
    shake(*field);
    // Holding on to the first animation allows two later checks: that the second is a different
    // object, and that the replaced one kept the values of the default amplitude.
    auto first = field->layer()->animation("shake");
    shake(*field, 8);
    auto animation = std::dynamic_pointer_cast<CAKeyframeAnimation>(field->layer()->animation("shake"));
    ASSERT_NE(animation, nullptr);
    EXPECT_NE(animation, first);
    EXPECT_EQ(field->layer()->animationKeys(), std::vector<std::string>{"shake"});
    EXPECT_EQ(animation->keyPath, "transform.translation.x");
    EXPECT_EQ(animation->duration, 0.6);
    EXPECT_EQ(animation->timingFunction.name, CAMediaTimingFunctionName::linear);
    // The values derive from the amplitude: two swings at full size, then one at half and one at a
    // quarter. An amplitude of 8 gives 8, 4 and 2; the default of 5 gives 5, 2.5 and 1.25.
    EXPECT_EQ(animation->values, (std::vector<double>{-8, 8, -8, 8, -4, 4, -2, 2, 2}));
    EXPECT_EQ(std::dynamic_pointer_cast<CAKeyframeAnimation>(first)->values,
              (std::vector<double>{-5, 5, -5, 5, -2.5, 2.5, -1.25, 1.25, 1.25}));
    EXPECT_EQ(field->frame(), (CGRect{0, 0, 200, 44})); // the model does not move
}

// `layout` chains the views between two end anchors with fixed gaps, fixes each view's width and
// height to its present frame, and aligns the views across the chain to a centre anchor.
TEST_F(ViewStylingTest, RowsAndColumnsKeepEachViewsSize)
{
    // The width is the sum of margins, views and gaps, 270 in all. Both ends are pinned and the
    // views keep their widths, so in any other width the constraints could not all hold.
    auto bar = make<UIView>(CGRect{0, 0, 25 + 60 + 20 + 80 + 20 + 40 + 25, 50});
    std::vector<std::shared_ptr<UIView>> buttons{make<UIView>(CGRect{0, 0, 60, 30}), make<UIView>(CGRect{0, 0, 80, 20}),
                                                 make<UIView>(CGRect{0, 0, 40, 40})};
    // The views must be in the bar before `layout` runs, since constraints between views need a
    // common ancestor.
    appendSubviews(*bar, buttons);
    EXPECT_EQ(bar->subviews(), buttons);
    layout(buttons, CommonViewDirection::horizontal, bar->snp().left(), 25, bar->snp().centerY(), 20,
           bar->snp().right(), 25);
    bar->layoutIfNeeded();
    EXPECT_EQ(buttons[0]->frame(), (CGRect{25, 10, 60, 30}));
    // Each x is the previous right edge plus the gap: 25 + 60 + 20 = 105, then 105 + 80 + 20 =
    // 205. Each y centres the view in 50, such as (50 - 20) / 2 = 15.
    EXPECT_EQ(buttons[1]->frame(), (CGRect{105, 15, 80, 20}));
    EXPECT_EQ(buttons[2]->frame(), (CGRect{205, 5, 40, 40}));

    // One view takes both ends; a column runs top to bottom; no view, no constraint.
    auto column = make<UIView>(CGRect{0, 0, 100, 10 + 44 + 6});
    auto only = make<UIView>(CGRect{0, 0, 70, 44});
    column->addSubview(only);
    // With one view there is no neighbour, so the gap of 99 has no effect. The view is centred
    // across the column at (100 - 70) / 2 = 15.
    layout({only}, CommonViewDirection::vertical, column->snp().top(), 10, column->snp().centerX(), 99,
           column->snp().bottom(), 6);
    column->layoutIfNeeded();
    EXPECT_EQ(only->frame(), (CGRect{15, 10, 70, 44}));
    EXPECT_EQ(only->snp().constraints().size(), 5u); // top, centre, bottom, width, height
    // An empty list has no first or last view to pin to the ends, so the call must return without
    // adding anything.
    layout({}, CommonViewDirection::vertical, column->snp().top(), 0, column->snp().centerX(), 0,
           column->snp().bottom(), 0);
}

// Only a view whose whole frame is zero is measured before its size is fixed. A frame with just
// one zero side is taken as intended.
TEST_F(ViewStylingTest, OnlyAZeroFrameIsSizedToFit)
{
    // The fixed measurer makes text sizes independent of installed fonts. It must be in place
    // before the label is measured during `layout`.
    TextMeasurer::setCurrent(std::make_shared<FixedTextMeasurer>());
    auto box = make<UIView>(CGRect{0, 0, 300, 100});
    auto title = chain<UILabel>().text("Freeze").font(UIFont::systemFont(16)).asChildOf(*box);
    // The width is 0 but the height is 20, so this frame is not zero and the view must keep both
    // numbers.
    std::shared_ptr<UIView> thin = chain(make<UIView>(CGRect{0, 0, 0, 20})).asChildOf(*box);
    // The end margin is what remains after the title's 48 and the gap of 10, with the second view
    // adding no width: 300 - 48 - 10 = 242. The second view then starts at 48 + 10 = 58.
    layout({title, thin}, CommonViewDirection::horizontal, box->snp().left(), 0, box->snp().centerY(), 10,
           box->snp().right(), 300 - 48 - 10);
    box->layoutIfNeeded();
    EXPECT_EQ(title->frame().size, (CGSize{48, 20})); // six characters of 8 by a line of 20
    EXPECT_EQ(thin->frame(), (CGRect{58, 40, 0, 20}));
}

// "More" stands for a priority of 750 and "less" for 250. One call covers the horizontal and the
// vertical axis, and hugging and compression resistance are set independently.
TEST_F(ViewStylingTest, PrioritySettersSetBothAxes)
{
    std::shared_ptr<UIView> view = chain<UIView>().huggingMore().compressionLess();
    for (auto axis : {UILayoutConstraintAxis::horizontal, UILayoutConstraintAxis::vertical}) {
        EXPECT_EQ(view->contentHuggingPriority(axis).rawValue, 750);
        EXPECT_EQ(view->contentCompressionResistancePriority(axis).rawValue, 250);
    }
    // Chaining an existing view changes that same object, so the result need not be assigned.
    // Swapping both values shows that a later setter overrides an earlier one.
    chain(view).huggingLess().compressionMore();
    for (auto axis : {UILayoutConstraintAxis::horizontal, UILayoutConstraintAxis::vertical}) {
        EXPECT_EQ(view->contentHuggingPriority(axis).rawValue, 250);
        EXPECT_EQ(view->contentCompressionResistancePriority(axis).rawValue, 750);
    }
}

// The action is optional. The first button is made without one and tapped to show that a missing
// action is skipped.
TEST_F(ViewStylingTest, OperationButtonsRunTheirActionIfAny)
{
    auto inert = Common::createButton(nullptr, "Deposit");
    // The button gets a size before the tap because a synthetic touch has to land inside its
    // bounds.
    inert->setFrame({0, 0, 80, 40});
    synthetic_touches::tap(inert); // nothing happens
    EXPECT_EQ(inert->currentTitle(), "Deposit");
    EXPECT_EQ(inert->currentTitleColor(), Color::text());
    EXPECT_EQ(inert->buttonType(), UIButtonType::custom);
    EXPECT_EQ(inert->frame(), (CGRect{0, 0, 80, 40}));

    int deposits = 0;
    // The action captures `deposits` by reference. The counter is declared before the button and
    // so outlives it.
    auto button = Common::createButton(nullptr, "Deposit", [&] { ++deposits; });
    button->setFrame({0, 0, 80, 40});
    synthetic_touches::tap(button);
    EXPECT_EQ(deposits, 1);
}

TEST_F(ViewStylingTest, ImageTextViewsTakeLocalOrRemotePictures)
{
    // Interception starts before any view is made, so requests are recorded instead of sent, and
    // pictures are handed over by `deliver`.
    RemoteImageLoader::shared().interceptRequestsForTesting(true);
    int taps = 0;
    // With `local` set the string names a bundled picture, so the loader must see no request, even
    // though the name leads to no image.
    auto local = Common::createImageTextView("no_such_icon", "A very long operation title indeed", {72, 80},
                                             {.local = true, .action = [&] { ++taps; }});
    EXPECT_EQ(local->imageView()->image(), nullptr); // no such image: empty
    EXPECT_TRUE(RemoteImageLoader::shared().requests().empty());
    const auto& title = local->textL();
    EXPECT_EQ(title->numberOfLines(), 2);
    EXPECT_TRUE(title->adjustsFontSizeToFitWidth());
    EXPECT_EQ(title->textAlignment(), NSTextAlignment::center);
    EXPECT_EQ(title->textColor(), Color::text());
    local->layoutIfNeeded();
    EXPECT_LE(title->frame().width(), 72);
    EXPECT_EQ(local->imageView()->frame().size, (CGSize{42, 42}));
    EXPECT_EQ(local->frame().origin, (CGPoint{0, 0}));
    // The height must hold the picture of 42, a gap of 8 and the title. The small tolerance
    // absorbs rounding in the solved layout.
    EXPECT_GE(local->frame().height(), 42 + 8 + title->frame().height() - 1e-9);
    synthetic_touches::tap(local);
    EXPECT_EQ(taps, 1);

    // Without `local` the string is treated as an address. It is the loader's first request,
    // because the local view made none, so `front()` below is this one.
    auto remote = Common::createImageTextView("https://cdn.example.com/deposit.png", "Deposit", {72, 80});
    ASSERT_EQ(RemoteImageLoader::shared().requests().size(), 1u);
    EXPECT_EQ(RemoteImageLoader::shared().requests().front().url, URL::fromString("https://cdn.example.com/deposit.png"));
    auto picture = UIImage::filled(UIColor::white(), {42, 42}, 1);
    // The picture reaches the image view only when the loader delivers it under the requested
    // address.
    RemoteImageLoader::shared().deliver(*URL::fromString("https://cdn.example.com/deposit.png"), picture);
    EXPECT_EQ(remote->imageView()->image(), picture);
    synthetic_touches::tap(remote); // no action: nothing happens
}

TEST_F(ViewStylingTest, ImageTextViewPlacesTheImageOnItsSide)
{
    TextMeasurer::setCurrent(std::make_shared<FixedTextMeasurer>());
    auto icon = UIImage::filled(UIColor::black(), {10, 10}, 1);
    const UIFont font = UIFont::systemFont(16); // 8 per character, lines of 20
    struct Case {
        CommonViewPosition position;
        CGRect image;
        CGRect text;
    };
    // "Card" measures 4 x 8 = 32 by 20, and the gap is 4. Above or below the text, the picture is
    // centred at (32 - 20) / 2 = 6 and the lower part starts at 20 + 4 = 24. Beside it, the second
    // part starts at 24 after the picture or at 32 + 4 = 36 after the text.
    const Case cases[] = {
        {CommonViewPosition::top, {6, 0, 20, 20}, {0, 24, 32, 20}},
        {CommonViewPosition::bottom, {6, 24, 20, 20}, {0, 0, 32, 20}},
        {CommonViewPosition::left, {0, 0, 20, 20}, {24, 0, 32, 20}},
        {CommonViewPosition::right, {36, 0, 20, 20}, {0, 0, 32, 20}},
    };
    for (const Case& c : cases) {
        // A failure then reports which position was being checked.
        SCOPED_TRACE(static_cast<int>(c.position));
        auto view = make<ImageTextView>(icon, "Card", c.position, CGSize{20, 20}, Color::text(), font, 4, 1, 0);
        view->layoutIfNeeded();
        EXPECT_EQ(view->imageView()->frame(), c.image);
        EXPECT_EQ(view->textL()->frame(), c.text);
        EXPECT_EQ(view->imageView()->contentMode, UIViewContentMode::scaleAspectFit);
    }
}

} // namespace

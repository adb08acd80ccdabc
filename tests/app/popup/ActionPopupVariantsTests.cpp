// The folding-text, extra-view, list and background-image popups: their button layout at two
// screen widths, what each shows, the minimum height without dropped constraints, and their
// blocks on a window with synthetic taps.
#include "app/extensions/UIFontExt.hpp"
#include "app/popup/AlertActionBackgroudImagePopupView.hpp"
#include "app/popup/AlertActionListPopupView.hpp"
#include "app/popup/AlertActionPopupExtraView.hpp"
#include "app/popup/AlertActionTextFoldingPopupView.hpp"
#include "app/popup/BasePopupViewGroup.hpp"
#include "app/tools/Color.hpp"
#include "platform/foundation/SystemLog.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/lists/UITableView.hpp"
#include "platform/ui/lists/UITableViewCell.hpp"
#include "platform/ui/testing/FixedTextMeasurer.hpp"
#include "platform/ui/testing/ListDrivers.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <set>

namespace {

// Builds the four popup variants, shows them and compares their frames, texts and button behaviour
// with values worked out by hand. Text is measured by a fixed measurer, so the expected numbers do
// not depend on real fonts. The kVariants table lets one test body run over the four popups,
// through a function that builds one and another that finds the view above its buttons. Showing,
// dismissing and running blocks finish only when the run loop is drained, so tests drain before
// they read a result. Popups share one queue, so a test that shows several closes each before the
// next, unless the waiting itself is under test.
const std::string kSlot = "\xEF\xBF\xBC"; // U+FFFC, the attachment's character

// Each edge is compared separately, so a failure names the one that is off. The small tolerance
// absorbs rounding in layout arithmetic.
void expectFrame(CGRect actual, CGRect expected)
{
    EXPECT_NEAR(actual.minX(), expected.minX(), 1e-9);
    EXPECT_NEAR(actual.minY(), expected.minY(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

// Uses the folding popup's attributes for all variants; a test further down checks that the three
// attribute sets agree in font, colour, spacing and alignment.
NSAttributedString centred(const std::string& text)
{
    return NSAttributedString(text, AlertActionTextFoldingPopupView::attributes());
}

// Its own size, 40 by 30, differs from the 105.5 by 92 expected of the image view, so a view that
// merely took the picture's size would fail.
std::shared_ptr<UIImage> picture()
{
    return UIImage::filled(UIColor::fromRGB(0xFF7615), {40, 30}, 1);
}

// The action buttons (the list popup's close button has no title).
std::vector<std::shared_ptr<UIButton>> actionButtons(const std::shared_ptr<UIView>& popup)
{
    // value_or("") treats a button with no title like one with an empty title, and both are left
    // out.
    return findAll<UIButton>(popup, [](const UIButton& button) { return !button.currentTitle().value_or("").empty(); });
}

// Titles come in the order in which findAll meets the buttons, which the test of the action order
// relies on.
std::vector<std::string> titles(const std::shared_ptr<UIView>& popup)
{
    std::vector<std::string> result;
    for (const auto& button : actionButtons(popup)) {
        result.push_back(button->currentTitle().value_or(""));
    }
    return result;
}

// The slot character stays in the text whether folded or unfolded, so the label can be found in
// either state.
std::shared_ptr<UILabel> foldingLabel(const std::shared_ptr<UIView>& popup)
{
    return find<UILabel>(popup, [](const UILabel& label) {
        return label.text().value_or("").find(kSlot) != std::string::npos;
    });
}

// The multi-line label of a popup whose title has one line.
std::shared_ptr<UILabel> messageLabel(const std::shared_ptr<UIView>& popup)
{
    return find<UILabel>(popup, [](const UILabel& label) { return label.numberOfLines() == 0; });
}

class PopupVariantTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Installed before a popup is built, so that no label is measured with another measurer.
        TextMeasurer::setCurrent(std::make_shared<FixedTextMeasurer>());
    }
    // Hands the popup back after the run loop is drained, so its frames can be read. The template
    // keeps the concrete type for the caller.
    template <class P>
    std::shared_ptr<P> shown(std::shared_ptr<P> popup)
    {
        popup->showPopup();
        drain();
        return popup;
    }
    // Without the drain the popup could still head the queue, and the next one shown would have to
    // wait behind it.
    void close(const std::shared_ptr<BasePopupView>& popup)
    {
        popup->dismiss();
        drain();
    }
    // The front of the queue counts only once it has a window; an empty queue, or a front popup
    // not yet put up, gives nullptr.
    std::shared_ptr<BasePopupView> popupOnScreen() const
    {
        auto queue = BasePopupViewGroup::shared().views();
        return queue.empty() || !queue.front()->window() ? nullptr : queue.front();
    }
};

// One of the four popups with the given actions, and the view its buttons stand under.
struct Variant {
    const char* name;
    std::function<std::shared_ptr<BasePopupView>(std::vector<AlertActionModel>)> build;
    // Finds the view anew in each popup, so the table holds no pointers into popups that are gone.
    std::function<std::shared_ptr<UIView>(const std::shared_ptr<BasePopupView>&)> above;
};

const Variant kVariants[] = {
    {"folding",
     [](std::vector<AlertActionModel> actions) {
         return make<AlertActionTextFoldingPopupView>("Fees", centred("Tap to read more"), centred("Details"),
                                                      std::move(actions));
     },
     [](const std::shared_ptr<BasePopupView>& popup) { return foldingLabel(popup); }},
    {"extra view",
     [](std::vector<AlertActionModel> actions) {
         auto extra = make<UIView>(CGRect{0, 0, 200, 100});
         // The mark by which the second function finds this view again; the popup has other plain
         // views as well.
         extra->tag = 7;
         return make<AlertActionPopupExtraView>("Fees", centred("Scan the code"), extra, std::move(actions));
     },
     [](const std::shared_ptr<BasePopupView>& popup) {
         return find<UIView>(popup, [](const UIView& view) { return view.tag == 7; });
     }},
    {"list",
     [](std::vector<AlertActionModel> actions) {
         // One row keeps the table from being empty, so the buttons are measured against a table
         // that has a height, and a row can be tapped in a later test.
         return make<AlertActionListPopupView>("Fees", std::vector<ListPopupModel>{{"Top-up", "1.00 USD"}},
                                               std::move(actions));
     },
     [](const std::shared_ptr<BasePopupView>& popup) -> std::shared_ptr<UIView> { return find<UITableView>(popup); }},
    {"background image",
     [](std::vector<AlertActionModel> actions) {
         return make<AlertActionBackgroudImagePopupView>("Fees", centred("Your card is ready"), picture(),
                                                         std::move(actions));
     },
     [](const std::shared_ptr<BasePopupView>& popup) -> std::shared_ptr<UIView> { return messageLabel(popup); }},
};

// Runs the layout test once per screen width; everything but the width stays as on the notched
// phone.
class PopupVariantWidthTest : public PopupVariantTest, public ::testing::WithParamInterface<double> {
protected:
    DeviceProfile device() const override
    {
        auto profile = DeviceProfile::notchedPhone();
        profile.screenWidth = GetParam();
        return profile;
    }
};

TEST_P(PopupVariantWidthTest, ButtonsStandSideBySideWhenBothFitElseTheyStack)
{
    // The popup leaves 50 points of the screen width free. The 65 are the two side margins of 25
    // and the gap of 15 between the buttons. On a 375 screen W is 325 and half is 130; on a 414
    // screen they are 364 and 149.5.
    const CGFloat W = GetParam() - 50, half = (W - 65) / 2;
    // One character more than fits into half a row: 130 / 8 gives 16, plus 1 is 17 characters or
    // 136 points. On the wider screen it is 19 characters, 152 points against 149.5.
    const std::string wide(static_cast<std::size_t>(half / 8) + 1, 'x'); // Roboto 16: 8 points a character
    struct Case {
        const char* name;
        std::vector<AlertActionModel> actions;
        bool sideBySide;
    };
    // Only exactly two actions that both fit stand side by side. A single too-wide title stacks
    // both, and one or three actions are stacked whatever their titles.
    const Case cases[] = {
        {"two short titles", {{"Cancel", AlertActionType::cancel}, {"OK", AlertActionType::sure}}, true},
        {"one too wide", {{"Cancel", AlertActionType::cancel}, {wide, AlertActionType::sure}}, false},
        {"one action", {{"OK", AlertActionType::sure}}, false},
        {"three actions", {{"A", AlertActionType::cancel}, {"B", AlertActionType::sure}, {"C", AlertActionType::sure}},
         false},
        {"no actions", {}, false},
    };
    for (const Variant& variant : kVariants) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(variant.name) + ", " + c.name);
            auto popup = shown(variant.build(c.actions));
            EXPECT_DOUBLE_EQ(popup->frame().width(), W);
            EXPECT_GE(popup->frame().height(), 200);
            auto above = variant.above(popup);
            // A missing view stops the test here, before its frame is read.
            ASSERT_NE(above, nullptr);
            auto buttons = actionButtons(popup);
            ASSERT_EQ(buttons.size(), c.actions.size());
            if (buttons.empty()) {
                // Without buttons the view above them must end at the bottom margin itself, with
                // no gap kept for a missing button row.
                EXPECT_NEAR(above->frame().maxY(), popup->frame().height() - 25, 1e-9);
            } else if (c.sideBySide) {
                expectFrame(buttons[0]->frame(), {25, above->frame().maxY() + 25, half, 38});
                // The second button is placed from the right edge: 325 - 25 - 130 = 170. The first
                // ends at 25 + 130 = 155, which leaves the gap of 15.
                expectFrame(buttons[1]->frame(), {W - 25 - half, above->frame().maxY() + 25, half, 38});
                EXPECT_NEAR(buttons[1]->frame().minX() - buttons[0]->frame().maxX(), 15, 1e-9);
                EXPECT_NEAR(buttons[0]->frame().maxY(), popup->frame().height() - 25, 1e-9);
            } else {
                // Follows the stack downwards: each button is 38 high and the next starts 15 below
                // it, so top is moved on from the frame just checked.
                CGFloat top = above->frame().maxY() + 25;
                for (const auto& button : buttons) {
                    expectFrame(button->frame(), {25, top, W - 50, 38});
                    top = button->frame().maxY() + 15;
                }
                EXPECT_NEAR(buttons.back()->frame().maxY(), popup->frame().height() - 25, 1e-9);
            }
            // Closed before the next case, because the queue shows one popup at a time.
            close(popup);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ScreenWidths, PopupVariantWidthTest, ::testing::Values(375.0, 414.0));

TEST_F(PopupVariantTest, ActionOrderCancelFirstExceptInTheExtraViewAndListPopups)
{
    std::vector<AlertActionModel> given{{"S1", AlertActionType::sure},
                                        {"C", AlertActionType::cancel},
                                        {"S2", AlertActionType::sure}};
    const std::vector<std::string> cancelFirst{"C", "S1", "S2"}, asGiven{"S1", "C", "S2"};
    for (const Variant& variant : kVariants) {
        SCOPED_TRACE(variant.name);
        // These two keep the order given. The other two move the cancel action to the front, while
        // the sure actions keep their order among themselves.
        bool keepsOrder = std::string(variant.name) == "extra view" || std::string(variant.name) == "list";
        // The popups are built but not shown, so the buttons must already exist after
        // construction.
        EXPECT_EQ(titles(variant.build(given)), keepsOrder ? asGiven : cancelFirst);
    }
}

// A short column (an empty title, one line, one action) must still give 200 points, with the
// content label taking the spare height and no constraint dropped on the way.
TEST_F(PopupVariantTest, AShortPopupIs200HighWithNoConstraintDropped)
{
    // Opened before the first popup is built, so a constraint dropped in any of the four is seen
    // by the loop at the end.
    SystemLogCapture log;
    std::vector<AlertActionModel> ok{{"OK", AlertActionType::sure}};
    auto folding = shown(make<AlertActionTextFoldingPopupView>("", centred("Hi"), centred("More"), ok));
    auto content = foldingLabel(folding);
    EXPECT_DOUBLE_EQ(folding->frame().height(), 200);
    EXPECT_DOUBLE_EQ(content->frame().minY(), 44); // the empty title keeps its place, 0 high
    EXPECT_NEAR(actionButtons(folding)[0]->frame().minY(), content->frame().maxY() + 25, 1e-9);
    close(folding);

    auto extra = shown(make<AlertActionPopupExtraView>("", centred("Hi"), make<UIView>(), ok));
    EXPECT_DOUBLE_EQ(extra->frame().height(), 200);
    EXPECT_DOUBLE_EQ(findLabel(extra, "Hi")->frame().minY(), 44);
    // The extra view has no size here, so its gap of 22 and the button gap of 25 add up to 47.
    EXPECT_NEAR(actionButtons(extra)[0]->frame().minY(), findLabel(extra, "Hi")->frame().maxY() + 47, 1e-9);
    close(extra);

    auto image = shown(make<AlertActionBackgroudImagePopupView>("", centred("Hi"), picture(), ok));
    EXPECT_DOUBLE_EQ(image->frame().height(), 200);
    EXPECT_DOUBLE_EQ(messageLabel(image)->frame().minY(), 44);
    EXPECT_NEAR(actionButtons(image)[0]->frame().minY(), messageLabel(image)->frame().maxY() + 25, 1e-9);
    close(image);

    auto list = shown(make<AlertActionListPopupView>("Fees", std::vector<ListPopupModel>{}, ok));
    EXPECT_DOUBLE_EQ(list->frame().height(), 200);
    // The title gets what is left: 200 less the two gaps of 22, the 25 above the button, the
    // button's 38 and the bottom 25, which makes 68.
    EXPECT_DOUBLE_EQ(findLabel(list, "Fees")->frame().height(), 200 - 22 - 22 - 25 - 38 - 25); // the title takes it
    // No rows give a table of no height, so it cannot take part of the spare space.
    EXPECT_DOUBLE_EQ(find<UITableView>(list)->frame().height(), 0);
    close(list);

    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.find("dropped"), std::string::npos) << line;
    }
}

TEST_F(PopupVariantTest, TheTextAttributesAreSystem14CentredWithTheBodyLineSpacing)
{
    for (const auto& attributes : {AlertActionTextFoldingPopupView::attributes(), AlertActionPopupExtraView::attributes(),
                                   AlertActionBackgroudImagePopupView::attributes()}) {
        EXPECT_EQ(attributes.font, UIFontExt::system(14));
        EXPECT_EQ(attributes.foregroundColor, Color::text());
        // The paragraph style is optional and is dereferenced just below.
        ASSERT_TRUE(attributes.paragraphStyle);
        EXPECT_EQ(attributes.paragraphStyle->lineSpacing, 3);
        EXPECT_EQ(attributes.paragraphStyle->alignment, NSTextAlignment::center);
    }
}

TEST_F(PopupVariantTest, FoldingTextUnfoldsAfterTheSlotAndFoldsBackToTheFirstHeight)
{
    const std::string content(120, 'a'), folding(200, 'b');
    auto popup = shown(make<AlertActionTextFoldingPopupView>("Fees", centred(content), centred(folding),
                                                             std::vector<AlertActionModel>{{"OK", AlertActionType::sure}}));
    auto label = foldingLabel(popup);
    ASSERT_NE(label, nullptr);
    auto measured = [&] {
        // 325 is the popup width on the default test device, and 30 of it is not available to the
        // text. The practically unlimited height lets the text wrap freely. Being a lambda, it
        // measures whatever text the label holds at the time of the call.
        return label->attributedText()->boundingRect({325 - 30, std::numeric_limits<float>::max()}).height();
    };
    EXPECT_EQ(label->text(), content + kSlot);
    // The label is 40 points higher than its text, folded or not; the same formula is checked
    // again after unfolding.
    EXPECT_DOUBLE_EQ(label->frame().height(), measured() + 40);
    // Kept by value, since the popup's frame changes while unfolded and must return to exactly
    // this one.
    const CGRect closed = popup->frame();

    synthetic_touches::tap(label);
    drain();
    // The folded text is added after the slot, and the first part and the slot stay in front of
    // it.
    EXPECT_EQ(label->text(), content + kSlot + folding);
    EXPECT_DOUBLE_EQ(label->frame().height(), measured() + 40);
    EXPECT_GT(popup->frame().height(), closed.height());
    EXPECT_NEAR(popup->frame().midY(), window->bounds().midY(), 1e-9); // centred anew
    EXPECT_NEAR(actionButtons(popup)[0]->frame().minY(), label->frame().maxY() + 25, 1e-9);

    synthetic_touches::tap(label);
    drain();
    EXPECT_EQ(label->text(), content + kSlot);
    // Compares the position too, so folding must centre the popup again and not only shrink it.
    expectFrame(popup->frame(), closed);
}

TEST_F(PopupVariantTest, TheExtraViewSitsCentredUnderTheContentAtItsCreationSize)
{
    auto extra = make<UIView>(CGRect{0, 0, 200, 100});
    auto popup = shown(make<AlertActionPopupExtraView>(
        "Fees", centred("Scan the code"), extra,
        std::vector<AlertActionModel>{{"OK", AlertActionType::sure}, {"Cancel", AlertActionType::cancel}}));
    auto content = findLabel(popup, "Scan the code");
    // With 325 across and a view 200 wide, 62.5 points remain on either side. The size is the one
    // the view was created with.
    expectFrame(extra->frame(), {(325 - 200) / 2.0, content->frame().maxY() + 22, 200, 100});
    EXPECT_NEAR(actionButtons(popup)[0]->frame().minY(), extra->frame().maxY() + 25, 1e-9);
    close(popup);

    // No actions are passed, so the extra view is the last thing in the popup and must end at the
    // bottom margin of 25. It is found by its size, which also shows that 120 by 300 was kept.
    auto none = shown(make<AlertActionPopupExtraView>("Fees", centred("Scan the code"), make<UIView>(CGRect{0, 0, 120, 300})));
    auto tall = find<UIView>(none, [](const UIView& view) { return view.frame().size == CGSize{120, 300}; });
    ASSERT_NE(tall, nullptr);
    EXPECT_NEAR(tall->frame().maxY(), none->frame().height() - 25, 1e-9);
}

TEST_F(PopupVariantTest, ListRowsAreCappedAtEightReadOnlyValueOneCells)
{
    std::vector<ListPopupModel> rows;
    for (int i = 0; i < 10; ++i) {
        rows.push_back({"Row " + std::to_string(i), std::to_string(i) + ".00 USD"});
    }
    // More rows than the cap, fewer, and none: table heights of 8 * 45 = 360, 3 * 45 = 135 and 0.
    for (std::size_t count : {10u, 3u, 0u}) {
        SCOPED_TRACE(count);
        auto popup = shown(make<AlertActionListPopupView>(
            "Fees", std::vector<ListPopupModel>(rows.begin(), rows.begin() + static_cast<long>(count))));
        auto table = find<UITableView>(popup);
        EXPECT_DOUBLE_EQ(table->frame().height(), static_cast<double>(std::min<std::size_t>(count, 8)) * 45);
        EXPECT_DOUBLE_EQ(table->frame().width(), 325);
        // The content is not capped: ten rows are 450 high in a table of 360, so the last two are
        // reached by scrolling.
        EXPECT_DOUBLE_EQ(table->contentSize().height, static_cast<double>(count) * 45);
        EXPECT_EQ(table->separatorInset(), (UIEdgeInsets{0, 24, 0, 24}));
        // No cell is registered under this identifier, although the cells below do carry it.
        EXPECT_FALSE(table->isCellRegistered(AlertActionListPopupView::cellID));
        close(popup);
    }

    auto popup = shown(make<AlertActionListPopupView>("Fees", rows));
    auto table = find<UITableView>(popup);
    // Holding these cells keeps them alive, so an address in the set below cannot be taken over by
    // a newly made cell.
    auto first = table->visibleCells();
    ASSERT_EQ(first.size(), 8u);
    std::set<UITableViewCell*> made;
    for (const auto& cell : first) {
        made.insert(cell.get());
    }
    // Scrolled to the end, the last two rows reuse cells that were made for the first ones.
    table->setContentOffset({0, 90});
    // 90 is the full way down, 450 - 360. The layout pass brings in the cells for the new offset
    // before they are read.
    popup->layoutIfNeeded();
    auto last = table->visibleCells();
    ASSERT_EQ(last.back()->textLabel()->text(), "Row 9");
    EXPECT_EQ(last.back()->detailTextLabel()->text(), "9.00 USD");
    bool reused = false;
    for (const auto& cell : last) {
        // Compares by address: the same cell object must appear again among the visible ones.
        reused = reused || made.count(cell.get()) > 0;
        EXPECT_EQ(cell->reuseIdentifier(), AlertActionListPopupView::cellID);
        EXPECT_EQ(cell->style(), UITableViewCellStyle::value1);
        EXPECT_EQ(cell->selectionStyle, UITableViewCellSelectionStyle::none);
        EXPECT_EQ(cell->textLabel()->textColor(), Color::text());
        EXPECT_EQ(cell->textLabel()->font(), UIFontExt::system(13));
        EXPECT_EQ(cell->detailTextLabel()->textColor(), Color::subText());
        EXPECT_EQ(cell->detailTextLabel()->font(), UIFontExt::system(13));
    }
    EXPECT_TRUE(reused);
}

TEST_F(PopupVariantTest, TheListCloseButtonHasNoSizeSoNothingReachesIt)
{
    auto popup = shown(make<AlertActionListPopupView>("Fees", std::vector<ListPopupModel>{{"A", "1"}},
                                                      std::vector<AlertActionModel>{{"OK", AlertActionType::sure}}));
    // The close button has no title at all, which tells it apart from the action button "OK".
    auto close = find<UIButton>(popup, [](const UIButton& button) { return !button.currentTitle(); });
    ASSERT_NE(close, nullptr);
    // An area of zero by zero contains no point, so a touch cannot land in it.
    EXPECT_EQ(close->frame().size, (CGSize{0, 0}));
}

TEST_F(PopupVariantTest, ThePictureIsStretchedIntoTheTopRightCornerBehindTheTexts)
{
    auto popup = shown(make<AlertActionBackgroudImagePopupView>(
        std::string(60, 'T'), centred(std::string(300, 'm')), picture(),
        std::vector<AlertActionModel>{{"OK", AlertActionType::sure}}));
    auto imageView = find<UIImageView>(popup);
    ASSERT_NE(imageView, nullptr);
    // Flush with the top and right edges: x is 325 - 105.5 = 219.5. The long title and message
    // must not change this frame.
    expectFrame(imageView->frame(), {325 - 105.5, 0, 105.5, 92});
    auto container = imageView->superview();
    // The first subview is drawn first, so the texts lie on top of the picture.
    EXPECT_EQ(container->subviews().front(), imageView);
    EXPECT_EQ(imageView->contentMode, UIViewContentMode::scaleToFill);
    EXPECT_GT(messageLabel(popup)->frame().height(), 17.5 * 5); // a long message, centred line by line
}

// ---- on a window, with synthetic taps ----

TEST_F(PopupVariantTest, TheExtraViewPopupRunsTheBlockAtOnceAndAFollowUpWaitsForItToHide)
{
    int runs = 0;
    bool onScreenThen = false;
    // Built ahead of time, so that the block only has to show it.
    auto followUp = make<AlertActionPopupExtraView>("Next", centred("Follow-up"), make<UIView>());
    // Declared on its own because the block captures it by reference. The block runs only on a
    // tap, after the assignment below has been made.
    std::shared_ptr<AlertActionPopupExtraView> popup;
    popup = shown(make<AlertActionPopupExtraView>("", centred("Scan the code"), make<UIView>(CGRect{0, 0, 200, 100}),
                                                  std::vector<AlertActionModel>{{"Cancel", AlertActionType::cancel},
                                                                                {"OK", AlertActionType::sure, [&] {
                                                                                     ++runs;
                                                                                     // Records whether the popup was still up while its
                                                                                     // block ran; in this variant it must be.
                                                                                     onScreenThen = popup->window() != nullptr;
                                                                                     followUp->showPopup();
                                                                                 }}}));
    auto ok = findButton(window, "OK");
    auto cancel = findButton(window, "Cancel");
    ASSERT_TRUE(ok && cancel);
    // A double tap, and a tap on the other button, within one turn of the run loop.
    ok->sendActions(UIControlEvents::touchUpInside);
    // No drain in between: the first action alone must already block the second one and the cancel
    // button.
    ok->sendActions(UIControlEvents::touchUpInside);
    cancel->sendActions(UIControlEvents::touchUpInside);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(onScreenThen);
    // The follow-up has been asked for but stands behind the closing popup, so it has no window
    // yet.
    EXPECT_EQ(BasePopupViewGroup::shared().views().front(), popup);
    EXPECT_EQ(followUp->window(), nullptr);
    // Lets the first popup go away, after which the queue puts up the follow-up by itself.
    drain();
    EXPECT_EQ(popup->window(), nullptr);
    EXPECT_EQ(popupOnScreen(), followUp);
    // The gone popup's button does nothing either.
    ok->sendActions(UIControlEvents::touchUpInside);
    EXPECT_EQ(runs, 1);
}

TEST_F(PopupVariantTest, TheExtraViewPopupRunsOneBlockForASyntheticDoubleTap)
{
    int runs = 0;
    auto popup = shown(make<AlertActionPopupExtraView>("", centred("Scan the code"), make<UIView>(),
                                                       std::vector<AlertActionModel>{{"OK", AlertActionType::sure, [&] { ++runs; }}}));
    auto ok = findButton(window, "OK");
    ASSERT_NE(ok, nullptr);
    // Unlike sendActions, these taps go through touch handling, and still only the first may run
    // the block.
    synthetic_touches::tap(ok);
    synthetic_touches::tap(ok);
    drain();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(popupOnScreen(), nullptr);
}

TEST_F(PopupVariantTest, TheOtherPopupsCloseFirstThenRunOneBlock)
{
    for (const Variant& variant : kVariants) {
        // Left out because it runs its block while still on screen, which the tests above cover.
        if (std::string(variant.name) == "extra view") {
            continue;
        }
        SCOPED_TRACE(variant.name);
        int oks = 0, cancels = 0;
        bool goneThen = false;
        std::shared_ptr<BasePopupView> popup;
        popup = shown(variant.build({{"Cancel", AlertActionType::cancel, [&] { ++cancels; }},
                                     {"OK", AlertActionType::sure, [&] {
                                          ++oks;
                                          // Read inside the block: the popup must have left its
                                          // window before the block starts.
                                          goneThen = popup->window() == nullptr;
                                      }}}));
        // Only the list variant has a table, so the row tap is tried there alone.
        if (auto table = find<UITableView>(popup)) {
            list_drivers::tapRow(table, {.section = 0, .row = 0});
            drain();
            EXPECT_EQ(popupOnScreen(), popup); // a row tap does nothing
        }
        auto ok = findButton(window, "OK");
        auto cancel = findButton(window, "Cancel");
        ASSERT_TRUE(ok && cancel);
        ok->sendActions(UIControlEvents::touchUpInside);
        ok->sendActions(UIControlEvents::touchUpInside);
        cancel->sendActions(UIControlEvents::touchUpInside);
        // The actions have been sent, but the block waits until the popup has closed, which needs
        // the drain below.
        EXPECT_EQ(oks, 0); // not while the popup is still there
        drain();
        EXPECT_EQ(oks, 1);
        // The cancel action came after the accepted one and is dropped for good, not run later.
        EXPECT_EQ(cancels, 0);
        EXPECT_TRUE(goneThen);
        EXPECT_EQ(popupOnScreen(), nullptr);

        // The same with a finger: two taps, one block.
        oks = 0;
        popup = shown(variant.build({{"OK", AlertActionType::sure, [&] { ++oks; }}}));
        // Looked up again, because the old pointer still refers to the button of the popup that is
        // gone.
        ok = findButton(window, "OK");
        synthetic_touches::tap(ok);
        synthetic_touches::tap(ok);
        drain();
        EXPECT_EQ(oks, 1);
    }
}

} // namespace

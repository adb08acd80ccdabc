// The action-row sheet: its height by rows and device, its title line, and its rows on a window
// with synthetic taps (the block after the sheet has gone, once; unknown rows empty and inert).
#include "app/base/cell/ClassLevel.hpp"
#include "app/popup/BasePopupViewGroup.hpp"
#include "app/base/cell/BaseTextCell.hpp"
#include "app/base/cell/BaseTextSwitchCell.hpp"
#include "app/popup/TextSheetPopupView.hpp"
#include "app/tools/Color.hpp"
#include "platform/foundation/ConsoleLogger.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/core/UIApplicationDelegate.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/lists/UITableView.hpp"
#include "platform/ui/testing/ListDrivers.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <gtest/gtest.h>

namespace {

// Builds a plain text row. An empty block is not stored, so such a row has no action at all
// instead of one that cannot be called.
AnyCellModel textRow(std::string title, std::function<void()> block = {})
{
    BaseCellModel row{.title = std::move(title), .cellId = cellID<BaseTextCell>()};
    if (block) {
        row.selectBlock = std::move(block);
    }
    return row;
}

// Rows whose blocks append their index to `taps`.
std::vector<AnyCellModel> textRows(std::size_t count, std::vector<std::size_t>* taps = nullptr)
{
    std::vector<AnyCellModel> rows;
    for (std::size_t i = 0; i < count; ++i) {
        // The index is captured by value, so a block reports its own row. `taps` is a pointer to
        // the caller's vector, which has to outlive the taps; with nullptr the block runs and
        // records nothing.
        rows.push_back(textRow("Row " + std::to_string(i), [taps, i] {
            if (taps) {
                taps->push_back(i);
            }
        }));
    }
    return rows;
}

class TextSheetTest : public ScreenTest {
protected:
    // The home-indicator padding follows the app delegate's window: the test window is it.
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Set up before a test builds its sheet, because the padding is part of the sheet's
        // height.
        auto delegate = std::make_shared<UIApplicationDelegate>();
        delegate->window = window;
        UIApplication::shared().setDelegate(delegate);
    }
    std::shared_ptr<BasePopupView> onScreen() const
    {
        auto queue = BasePopupViewGroup::shared().views();
        // A sheet that is queued but not yet in a window does not count as shown.
        return queue.empty() || !queue.front()->window() ? nullptr : queue.front();
    }
    // Shows the sheet and waits until it is up, then hands the same object back so that a test can
    // build and show it in one expression.
    std::shared_ptr<TextSheetPopupView> shown(std::shared_ptr<TextSheetPopupView> sheet)
    {
        sheet->showPopup(BasePopupView::Style::actionSheet);
        drain();
        return sheet;
    }
};

class FlatTextSheetTest : public TextSheetTest {
protected:
    DeviceProfile device() const override { return DeviceProfile::flatPhone(); }
};

// The height is 50 for the title line plus 44 a row, up to five rows, plus the device's padding.
// Three rows give 50 + 132 = 182 and five give 270; from six on the height stays at 270 and the
// table scrolls.
void expectHeights(CGFloat padding)
{
    struct Case {
        std::size_t rows;
        CGFloat height;
        bool scrolls;
    };
    // Five and six rows sit on the two sides of the limit: the same height, but scrolling is
    // switched on for six.
    for (const Case& c : {Case{0, 50, false}, Case{3, 182, false}, Case{5, 270, false}, Case{6, 270, true},
                          Case{8, 270, true}}) {
        SCOPED_TRACE(c.rows);
        auto sheet = make<TextSheetPopupView>("Choose", textRows(c.rows));
        sheet->layoutIfNeeded();
        EXPECT_DOUBLE_EQ(sheet->frame().height(), c.height + padding);
        EXPECT_DOUBLE_EQ(sheet->frame().width(), 375);
        auto table = find<UITableView>(sheet);
        EXPECT_DOUBLE_EQ(table->frame().minY(), 50);
        // The padding is left out here, so it lies below the table and never covers a row.
        EXPECT_DOUBLE_EQ(table->frame().height(), c.height - 50);
        EXPECT_EQ(table->isScrollEnabled(), c.scrolls);
        // The content keeps its full length when the table is capped: eight rows take 352 points
        // inside a table of 220.
        EXPECT_DOUBLE_EQ(table->contentSize().height, static_cast<double>(c.rows) * 44);
    }
}

// The same table of heights with 34 added, so three rows make a sheet of 216.
TEST_F(TextSheetTest, HeightsWithTheHomeIndicatorPadding) { expectHeights(34); }
TEST_F(FlatTextSheetTest, HeightsWithoutPadding) { expectHeights(0); }

TEST_F(TextSheetTest, TheTitleLineEndsBeforeTheCloseArea)
{
    // Eighty characters are more than the line can hold, so the title reaches its right-hand
    // limit.
    auto sheet = make<TextSheetPopupView>(std::string(80, 'T'), textRows(2));
    sheet->layoutIfNeeded();
    auto title = findLabel(sheet, std::string(80, 'T'));
    auto close = find<UIButton>(sheet, [](const UIButton& button) { return !button.currentTitle(); });
    ASSERT_TRUE(title && close);
    EXPECT_EQ(title->frame().minX(), 15);
    EXPECT_EQ(title->frame().minY(), 18);
    EXPECT_EQ(title->frame().height(), 21);
    EXPECT_EQ(title->numberOfLines(), 1);
    // The close area starts at 375 - 44 = 331, which ends the title at 316.
    EXPECT_DOUBLE_EQ(title->frame().maxX(), close->frame().minX() - 15);
    EXPECT_EQ(close->frame().size, (CGSize{44, 44}));
    EXPECT_DOUBLE_EQ(close->frame().maxX(), 375);
    EXPECT_DOUBLE_EQ(close->center().y, title->center().y);
    auto table = find<UITableView>(sheet);
    EXPECT_EQ(table->rowHeight(), 44);
    EXPECT_EQ(table->separatorInset(), (UIEdgeInsets{0, 24, 0, 24}));
}

TEST_F(TextSheetTest, RowsCloseTheSheetFirstAndOnlyATextRowWithABlockRunsIt)
{
    BaseCellSwitchModel switchRow{.title = "Notifications", .on = true, .cellId = cellID<BaseTextSwitchCell>()};
    // Rows 0 to 2 are tapped in the list; -1 stands for the close area.
    for (int row : {0, 1, 2, -1}) {
        SCOPED_TRACE(row);
        int runs = 0;
        bool goneThen = false;
        // Declared ahead of its value because the block captures it by reference and reads it when
        // a row is tapped, long after the sheet has been made.
        std::shared_ptr<TextSheetPopupView> sheet;
        sheet = shown(make<TextSheetPopupView>("Choose", std::vector<AnyCellModel>{
                                                             textRow("Save", [&] {
                                                                 ++runs;
                                                                 // Noted inside the block, which shows that the sheet
                                                                 // had left the window before the block ran.
                                                                 goneThen = sheet->window() == nullptr;
                                                             }),
                                                             textRow("Nothing"),
                                                             switchRow}));
        ASSERT_EQ(onScreen(), sheet);
        EXPECT_DOUBLE_EQ(sheet->frame().maxY(), window->bounds().height());
        auto table = find<UITableView>(sheet);
        auto switchCell = std::dynamic_pointer_cast<BaseTextSwitchCell>(table->cellForRow({.section = 0, .row = 2}));
        // Stops the test on a wrong cell type, since the lines below read through the pointer.
        ASSERT_NE(switchCell, nullptr);
        EXPECT_EQ(switchCell->titleLabel->text(), "Notifications");
        EXPECT_EQ(switchCell->titleLabel->textColor(), Color::subText());
        EXPECT_TRUE(switchCell->switchView->isOn());
        if (row < 0) {
            synthetic_touches::tap(find<UIButton>(sheet, [](const UIButton& b) { return !b.currentTitle(); }));
        } else {
            list_drivers::tapRow(table, {.section = 0, .row = row});
        }
        drain();
        EXPECT_EQ(onScreen(), nullptr);
        // The other ways out, a row without a block, a switch row and the close area, close the
        // sheet just the same but run nothing.
        EXPECT_EQ(runs, row == 0 ? 1 : 0);
        EXPECT_EQ(goneThen, row == 0);
    }
}

TEST_F(TextSheetTest, EveryOneOfEightRowsIsReachableAndADoubleTapRunsOneBlock)
{
    std::vector<std::size_t> taps;
    auto sheet = shown(make<TextSheetPopupView>("Choose", textRows(8, &taps)));
    auto table = find<UITableView>(sheet);
    // Five rows of 44 fill the visible 220 points, and the last row starts at 308, so there is
    // nothing to tap yet.
    EXPECT_EQ(list_drivers::tapRow(table, {.section = 0, .row = 7}), nullptr); // not in sight yet
    // The list can scroll by 352 - 220 = 132 points, so a drag of 200 is enough to bring up the
    // last row.
    list_drivers::drag(table, -200);
    ASSERT_NE(list_drivers::tapRow(table, {.section = 0, .row = 7}), nullptr);
    drain();
    EXPECT_EQ(taps, std::vector<std::size_t>{7});
    EXPECT_EQ(onScreen(), nullptr);

    // Two rows tapped before the dismissal has run: the first one's block alone.
    taps.clear();
    // Three rows fit without scrolling, so both taps below find their cell.
    sheet = shown(make<TextSheetPopupView>("Choose", textRows(3, &taps)));
    table = find<UITableView>(sheet);
    ASSERT_NE(list_drivers::tapRow(table, {.section = 0, .row = 1}), nullptr);
    ASSERT_NE(list_drivers::tapRow(table, {.section = 0, .row = 2}), nullptr);
    // The close area is triggered as well while the dismissal is pending; it must not cancel the
    // block already chosen.
    find<UIButton>(sheet, [](const UIButton& b) { return !b.currentTitle(); })->sendActions(UIControlEvents::touchUpInside);
    drain();
    EXPECT_EQ(taps, std::vector<std::size_t>{1});
}

TEST_F(TextSheetTest, ARowOfAnUnknownCellShowsEmptyAndOnlyCloses)
{
    // Started before the sheet is shown, because the complaint is logged while the table asks for
    // its cells.
    ConsoleLogCapture log;
    int runs = 0;
    // The row does have a block, so a count of zero shows that a known cell is needed for it to
    // run.
    BaseCellModel stray{.title = "Stray", .cellId = "Vorlix.NoSuchCell", .selectBlock = [&] { ++runs; }};
    auto sheet = shown(make<TextSheetPopupView>("Choose", std::vector<AnyCellModel>{textRow("Save"), stray}));
    auto table = find<UITableView>(sheet);
    auto cell = table->cellForRow({.section = 0, .row = 1});
    // The table still gets a cell for the row, an empty one, so an unknown id does not break the
    // list.
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(findLabel(cell, "Stray"), nullptr);
    std::size_t complaints = 0;
    for (const auto& [level, line] : log.lines()) {
        complaints += level == LogLevel::error && line.find("Vorlix.NoSuchCell") != std::string::npos;
    }
    // At least one line and not exactly one, since the table may ask for the same cell more than
    // once.
    EXPECT_GE(complaints, 1u) << "the missing cell is named in the log";
    // The tap still closes the sheet, so the user is not stuck on a dead row.
    list_drivers::tapRow(table, {.section = 0, .row = 1});
    drain();
    EXPECT_EQ(onScreen(), nullptr);
    EXPECT_EQ(runs, 0);
}

} // namespace

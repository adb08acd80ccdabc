// The network picker sheet on a window, driven with synthetic taps: the row marked from the
// opening on is the row Confirm reports; taps move the one mark; the background and an empty
// list report nothing; the layout by rows, and the rows' texts for both kinds of record.
#include "app/wallet/USDTWithdrawSelectNetworkSheet.hpp"
#include "app/wallet/USDTWithdrawSelectNetworkSheetCell.hpp"
#include "app/base/cell/ClassLevel.hpp"
#include "app/base/table/BaseTableViewController.hpp"
#include "app/base/view/TitleValueLabelView.hpp"
#include "app/resources/R.hpp"
#include "app/wallet/model/CryptoDepositInfoModel.hpp"
#include "app/wallet/model/CryptoWithdrawInfoModel.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/CAShapeLayer.hpp"
#include "platform/ui/core/CGPath.hpp"
#include "platform/ui/lists/UITableView.hpp"
#include "platform/ui/testing/ListDrivers.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/support/BottomSheetTest.hpp"

#include <gtest/gtest.h>

namespace {

// Builds withdraw records that differ only in the network's letter: a count of 3 gives NET-A,
// NET-B and NET-C, and 0 gives an empty list. Tests look rows up by these names, so the names must
// stay distinct.
std::vector<std::any> withdrawRecords(std::size_t count = 3)
{
    std::vector<CryptoWithdrawInfoModel> infos;
    for (std::size_t i = 0; i < count; ++i) {
        // The prefix has to be a std::string, since adding a char to a bare literal would move a
        // pointer; the cast turns the sum with i back into a letter.
        infos.push_back({.minWithdrawAmount = "10", .network = std::string("NET-") + char('A' + i), .rate = "0.001"});
    }
    return toAnys(infos);
}

// Three records, as many as the default withdraw list, so the same row indexes are valid for both
// kinds.
std::vector<std::any> depositRecords()
{
    return toAnys(std::vector<CryptoDepositInfoModel>{{.address = "TQn9Y2khEsLJW1ChVWFMSMeRDow5KcbLSE", .network = "TRC20"},
                                                      {.address = "0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed", .network = "ERC20"},
                                                      {.address = "bnb1grpf0955h0ykzq3ar5nmum7y6gdfl6lxfn46h2", .network = "BEP20"}});
}

class NetworkSheetTest : public BottomSheetTest {
protected:
    // Opens a new sheet over the records, as a page does; its reports land in `reports`, each
    // with whether the sheet was still on screen then.
    std::shared_ptr<USDTWithdrawSelectNetworkSheet> open(std::vector<std::any> records,
                                                         std::optional<std::int64_t> initialIndex = std::nullopt)
    {
        // The block captures the fixture by pointer, so it may only run while the test is alive.
        // Both vectors grow together: entry i of each belongs to the same report.
        auto report = [this](std::int64_t index) {
            reports.push_back(index);
            onScreenWhenReported.push_back(popupOnScreen() != nullptr);
        };
        // Without an index the shorter constructor call is used, so the sheet's own default is
        // tested rather than a 0 passed in from here.
        auto sheet = initialIndex ? make<USDTWithdrawSelectNetworkSheet>(std::move(records), report, *initialIndex)
                                  : make<USDTWithdrawSelectNetworkSheet>(std::move(records), report);
        sheet->showPopup(BasePopupView::Style::actionSheet);
        drain();
        return sheet;
    }
    void tapConfirm(int times = 1)
    {
        // The button is looked up once and the queue is drained only after the last tap, so a
        // second tap reaches the same button before the closing has been run to its end. A failed
        // ASSERT here leaves only this helper; the calling test goes on.
        auto confirm = findButton(popupOnScreen(), RS::btn_Confirm());
        ASSERT_NE(confirm, nullptr);
        for (int i = 0; i < times; ++i) {
            synthetic_touches::tap(confirm);
        }
        drain();
    }
    // Every row in sight that shows the check mark.
    static std::vector<int> markedRows()
    {
        std::vector<int> rows;
        // Only rows in sight are asked, so an empty result does not mean that nothing is selected:
        // the marked row may be scrolled away.
        for (const IndexPath& path : sheetTable()->indexPathsForVisibleRows()) {
            if (isMarked(path.row)) {
                rows.push_back(path.row);
            }
        }
        return rows;
    }

    std::vector<std::int64_t> reports;
    std::vector<bool> onScreenWhenReported;
};

// The same helpers on a device whose bottom inset is 0, for the layout expectations that depend on
// it.
class FlatNetworkSheetTest : public NetworkSheetTest {
protected:
    DeviceProfile device() const override { return DeviceProfile::flatPhone(); }
};

TEST_F(NetworkSheetTest, TheRowConfirmWouldReportIsMarkedFromTheOpeningOn)
{
    struct Case {
        std::optional<std::int64_t> initialIndex;
        int marked; // and reported by a plain Confirm
    };
    for (const auto& records : {withdrawRecords(), depositRecords()}) {
        // With three records the valid rows are 0 to 2. No index, 3 (one past the end) and -1 must
        // all fall back to row 0.
        for (const Case& c : {Case{std::nullopt, 0}, Case{0, 0}, Case{2, 2}, Case{1, 1}, Case{3, 0}, Case{-1, 0}}) {
            // -9 stands for "no index" in the trace, to keep it apart from the real -1 case.
            SCOPED_TRACE(c.initialIndex.value_or(-9));
            // The fixture lives through the whole loop, so reports of the previous case must go
            // before the exact comparisons below.
            reports.clear();
            onScreenWhenReported.clear();
            open(records, c.initialIndex);
            EXPECT_EQ(markedRows(), std::vector<int>{c.marked});
            tapConfirm();
            EXPECT_EQ(reports, std::vector<std::int64_t>{c.marked});
            EXPECT_EQ(onScreenWhenReported, std::vector<bool>{true}); // the block runs, then the sheet goes
            EXPECT_EQ(popupOnScreen(), nullptr);
        }
    }
}

TEST_F(NetworkSheetTest, TapsMoveTheOneMarkWithoutClosingAndConfirmReportsTheLastTap)
{
    open(withdrawRecords(), 0);
    for (int row : {1, 2}) {
        pickRow(row);
        // Comparing the whole vector also proves that the previous row lost its mark.
        EXPECT_EQ(markedRows(), std::vector<int>{row});
        EXPECT_NE(popupOnScreen(), nullptr);
    }
    EXPECT_TRUE(reports.empty());
    tapConfirm(2); // the second tap lands while the sheet goes
    // One entry for two taps: the second must not report again.
    EXPECT_EQ(reports, std::vector<std::int64_t>{2});
    EXPECT_EQ(popupOnScreen(), nullptr);
}

TEST_F(NetworkSheetTest, TheBackgroundClosesWithoutACallAndTheNextOpeningShowsTheCallersRow)
{
    open(depositRecords(), 1);
    pickRow(2);
    tapBackdrop();
    EXPECT_EQ(popupOnScreen(), nullptr);
    EXPECT_TRUE(reports.empty());

    // The dropped pick of row 2 must not leak into a new sheet, which starts again from the index
    // it is given.
    open(depositRecords(), 1);
    EXPECT_EQ(markedRows(), std::vector<int>{1});
}

TEST_F(NetworkSheetTest, WithNoRecordsConfirmOnlyClosesTheSheet)
{
    // Index 2 is out of range here, and there is no row 0 to fall back on either.
    open({}, 2);
    ASSERT_NE(sheetTable(), nullptr);
    EXPECT_EQ(sheetTable()->numberOfRows(0), 0);
    tapConfirm(2);
    EXPECT_EQ(popupOnScreen(), nullptr);
    EXPECT_TRUE(reports.empty());
}

TEST_F(NetworkSheetTest, ALongListScrollsToTheMarkedRowAndReusedRowsShowNoStaleMark)
{
    // Five rows fit, so row 6 of 0 to 6 starts below the visible part. Seven rows of 72 are 504
    // points, less than the 600 dragged below, so each drag ends at an edge of the list.
    open(withdrawRecords(7), 6);
    EXPECT_EQ(markedRows(), std::vector<int>{6}); // scrolled into sight
    list_drivers::drag(sheetTable(), 600);       // back to the top
    EXPECT_TRUE(markedRows().empty());
    pickRow(0);
    list_drivers::drag(sheetTable(), -600); // row 0's cell comes back for a lower row
    EXPECT_TRUE(markedRows().empty());
    // Row 0 is out of sight now and still reported, so the choice cannot depend on a visible cell.
    tapConfirm();
    EXPECT_EQ(reports, std::vector<std::int64_t>{0});
}

struct Layout {
    std::size_t rows;
    // Without the bottom inset, which expectLayout adds: 72 a row, up to five rows, so 6 rows
    // still give 360.
    CGFloat listHeight;
    bool scrolls;
};

// The sheet on screen: on the bottom edge, as wide as the screen, its top corners rounded, the
// chain of views from the handle down to Confirm, and the list by rows; the bottom inset of the
// device counts in the list and again under Confirm.
void expectLayout(const std::vector<Layout>& cases, CGFloat inset, CGFloat screenHeight,
                  const std::function<std::shared_ptr<USDTWithdrawSelectNetworkSheet>(std::vector<std::any>)>& open,
                  const std::function<void()>& close)
{
    for (const Layout& c : cases) {
        SCOPED_TRACE(c.rows);
        auto sheet = open(withdrawRecords(c.rows));
        auto table = find<UITableView>(sheet);
        auto tip = findLabel(sheet, RS::network_Tip());
        auto title = findLabel(sheet, RS::network());
        auto confirm = findButton(sheet, RS::btn_Confirm());
        // The lines below dereference all four views. A failure returns from the function,
        // skipping close and the remaining cases.
        ASSERT_TRUE(table && tip && title && confirm);
        EXPECT_EQ(sheet->frame().origin.x, 0);
        EXPECT_DOUBLE_EQ(sheet->frame().width(), 375);
        EXPECT_DOUBLE_EQ(sheet->frame().maxY(), screenHeight);
        EXPECT_DOUBLE_EQ(title->frame().minY(), 12 + 6 + 24);
        EXPECT_DOUBLE_EQ(tip->frame().minY(), title->frame().maxY() + 24);
        // One line cannot reach 1.5 line heights and two lines exceed it, so this proves wrapping
        // without fixing the number of lines.
        EXPECT_GT(tip->frame().height(), 1.5 * UIFontExt::roboto(12).lineHeight()); // wrapped
        EXPECT_DOUBLE_EQ(table->frame().minY(), tip->frame().maxY());
        EXPECT_DOUBLE_EQ(table->frame().width(), 375);
        // For five rows and an inset of 34 this is 360 + 34 = 394; with no rows the inset alone
        // remains.
        EXPECT_DOUBLE_EQ(table->frame().height(), c.listHeight + inset);
        EXPECT_EQ(table->isScrollEnabled(), c.scrolls);
        EXPECT_DOUBLE_EQ(confirm->frame().minY(), table->frame().maxY() + 36);
        EXPECT_EQ(confirm->frame().size, (CGSize{375 - 48, 56}));
        // With an inset of 34 the gap is 50. The tolerance allows for rounding in the subtraction.
        EXPECT_NEAR(sheet->frame().height() - confirm->frame().maxY(), 16 + inset, 1e-9);
        auto mask = std::dynamic_pointer_cast<CAShapeLayer>(sheet->layer()->mask);
        ASSERT_TRUE(mask && mask->path);
        // The outlines are compared by their elements, as the expected path is a separate object
        // built from the current bounds.
        EXPECT_EQ(mask->path->elements(),
                  CGPath::roundedRect(sheet->bounds(), 24, UIRectCorner::topLeft | UIRectCorner::topRight).elements());
        close();
    }
}

TEST_F(NetworkSheetTest, TheListShowsUpToFiveRowsAndTheBottomInsetCountsTwice)
{
    // Five and six rows sit on either side of the limit: the height is the same and only six
    // scroll.
    expectLayout({{0, 0, false}, {1, 72, false}, {5, 360, false}, {6, 360, true}}, 34, 812,
                 [this](std::vector<std::any> records) { return open(std::move(records)); }, [this] { tapBackdrop(); });
}

TEST_F(FlatNetworkSheetTest, WithoutABottomInsetTheListIsRowsHigh)
{
    expectLayout({{1, 72, false}, {6, 360, true}}, 0, 667,
                 [this](std::vector<std::any> records) { return open(std::move(records)); }, [this] { tapBackdrop(); });
}

TEST_F(NetworkSheetTest, TheTopCornersFollowEveryLayoutPass)
{
    // The sheet is never shown and gets its frames by hand; no Confirm is tapped, so the null
    // block is not called.
    auto sheet = make<USDTWithdrawSelectNetworkSheet>(withdrawRecords(), nullptr);
    // The second frame is smaller both ways, so a mask built only on the first pass would keep the
    // 375 by 500 outline and fail.
    for (CGRect frame : {CGRect{0, 0, 375, 500}, CGRect{0, 0, 320, 420}}) {
        sheet->setFrame(frame);
        sheet->layoutIfNeeded();
        auto mask = std::dynamic_pointer_cast<CAShapeLayer>(sheet->layer()->mask);
        ASSERT_TRUE(mask && mask->path);
        EXPECT_EQ(mask->path->elements(),
                  CGPath::roundedRect(sheet->bounds(), 24, UIRectCorner::topLeft | UIRectCorner::topRight).elements());
    }
}

TEST_F(NetworkSheetTest, RowsReadTheNetworkOverTheFeeRateOrTheAddressUnderOneTitleAndTip)
{
    struct Case {
        std::vector<std::any> records;
        // Texts that must be found, in no checked order; the first also names the case in the
        // trace, so the list may not be empty.
        std::vector<const char*> texts;
    };
    // In the second case the rate keeps its last zero, being text and not a number, and the empty
    // record still shows the bare "Fee: " prefix.
    const Case cases[] = {
        {withdrawRecords(), {"NET-A", "Fee: 0.001", "NET-B", "NET-C"}},
        {toAnys(std::vector<CryptoWithdrawInfoModel>{{.network = "TRC20", .rate = "0.0010"}, {}}),
         {"TRC20", "Fee: 0.0010", "Fee: "}},
        {depositRecords(), {"TRC20", "TQn9Y2khEsLJW1ChVWFMSMeRDow5KcbLSE", "BEP20", "bnb1grpf0955h0ykzq3ar5nmum7y6gdfl6lxfn46h2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts.front());
        auto sheet = open(c.records);
        for (const char* text : c.texts) {
            EXPECT_NE(findLabel(sheet, text), nullptr) << text;
        }
        EXPECT_NE(findLabel(sheet, RS::network()), nullptr);
        EXPECT_NE(findLabel(sheet, RS::network_Tip()), nullptr);
        EXPECT_EQ(findButton(sheet, RS::fee_Details()), nullptr); // built, never shown
        // Closes the sheet so that the next case opens on a clear screen.
        tapBackdrop();
    }
}

TEST_F(NetworkSheetTest, ARowKeepsItsLinesForAValueOfAnotherKindOrNone)
{
    auto cell = make<USDTWithdrawSelectNetworkSheetCell>();
    cell->setModel(CryptoWithdrawInfoModel{.network = "NET-A", .rate = "0.001"});
    // A string, a number and an empty any: none holds either record kind, so setModel must leave
    // the earlier texts standing.
    for (std::any other : {std::any(std::string("TRC20")), std::any(42), std::any()}) {
        cell->setModel(other);
        EXPECT_NE(findLabel(cell, "NET-A"), nullptr);
        EXPECT_NE(findLabel(cell, "Fee: 0.001"), nullptr);
    }
    // After the ignored values the cell must still accept a record, here of the other kind, and
    // replace both lines.
    cell->setModel(CryptoDepositInfoModel{.address = "0x5aAe", .network = "ERC20"});
    EXPECT_NE(findLabel(cell, "ERC20"), nullptr);
    EXPECT_NE(findLabel(cell, "0x5aAe"), nullptr);
}

} // namespace

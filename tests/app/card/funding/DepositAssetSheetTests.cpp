// The asset picker sheet: its height and scrolling by rows on both devices, the check mark, the
// row texts, and its one report per row tap after it has gone.
#include "app/card/funding/DepositAssetSheet.hpp"
#include "app/resources/R.hpp"
#include "app/wallet/AssetsManager.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/lists/UITableView.hpp"
#include "platform/ui/testing/ListDrivers.hpp"
#include "tests/app/support/FundingTest.hpp"

#include <gtest/gtest.h>

namespace {

// Row i gets id i + 1, balance i and currency "C" plus i, so two assets are {1, "0", "C0"} and {2,
// "1", "C1"}. The id is never equal to the row index, so a sheet that reported ids instead of
// indexes would fail the tap test.
std::vector<AssetBalanceModel> someAssets(std::size_t count)
{
    std::vector<AssetBalanceModel> assets;
    for (std::size_t i = 0; i < count; ++i) {
        // The default flag is left untouched here; a test that needs a default asset sets it on
        // the returned list.
        assets.push_back({.assetId = static_cast<std::int64_t>(i + 1), .balance = std::to_string(i), .currency = "C" + std::to_string(i)});
    }
    return assets;
}

class DepositAssetSheetTest : public FundingTest {};

class FlatDepositAssetSheetTest : public FundingTest {
protected:
    // Both suites share expectHeights, so this override is what makes the second set of numbers
    // differ.
    DeviceProfile device() const override { return DeviceProfile::flatPhone(); }
};

// One expected layout for a number of assets. A table height of 0 means the table's frame is not
// compared, while its scrolling and row height still are.
struct Heights {
    std::size_t assets;
    CGFloat sheet, table;
};

// The manager's list is replaced before each sheet is made, and the sheet is laid out without
// being shown, so no popup has to be closed between cases.
void expectHeights(const std::vector<Heights>& cases)
{
    for (const Heights& c : cases) {
        SCOPED_TRACE(c.assets);
        AssetsManager::manager().assets = someAssets(c.assets);
        auto sheet = make<DepositAssetSheet>();
        sheet->layoutIfNeeded();
        EXPECT_DOUBLE_EQ(sheet->frame().height(), c.sheet);
        EXPECT_DOUBLE_EQ(sheet->frame().width(), 375);
        auto table = find<UITableView>(sheet);
        if (c.table > 0) {
            EXPECT_DOUBLE_EQ(table->frame().minY(), 70);
            EXPECT_DOUBLE_EQ(table->frame().height(), c.table);
        }
        // The sheet stops growing at five rows, so the sixth can be reached only by scrolling:
        // five and six assets share one height but differ here.
        EXPECT_EQ(table->isScrollEnabled(), c.assets > 5);
        EXPECT_EQ(table->rowHeight(), 62);
    }
}

TEST_F(DepositAssetSheetTest, HeightsWithABottomInsetLeaveThirtyEmptyPointsAndScrollOnlyAboveFiveRows)
{
    // The sheet is 150 plus 62 per row up to five: three rows give 150 + 186 = 336. The table is
    // its rows plus 30: 186 + 30 = 216.
    expectHeights({{0, 150, 30}, {1, 212, 92}, {3, 336, 216}, {5, 460, 340}, {6, 460, 340}});
}

TEST_F(FlatDepositAssetSheetTest, HeightsWithoutAnInsetCutTheLastFourPoints)
{
    // Here the sheet is 82 plus 62 per row and the table is 4 short of its rows: three give 186 -
    // 4 = 182. With no assets the expected table height is 0, which skips the frame check.
    expectHeights({{0, 82, 0}, {1, 144, 58}, {3, 268, 182}, {5, 392, 306}, {6, 392, 306}});
}

TEST_F(DepositAssetSheetTest, TheCheckMarkFollowsSelectIndexAndStartsOnTheFirstDefaultAsset)
{
    struct Case {
        // Indexes into the three assets, not asset ids.
        std::vector<std::size_t> defaults;
        std::optional<std::int64_t> selectIndex;
        std::optional<int> markedRow;
    };
    // With no index set, the first default asset is marked, or row 0 if there is none. A set index
    // wins over the defaults, and one outside rows 0 to 2, such as 3 or -1, marks nothing rather
    // than falling back.
    for (const Case& c : {Case{{}, std::nullopt, 0}, Case{{1, 2}, std::nullopt, 1}, Case{{}, 2, 2},
                          Case{{1}, 3, std::nullopt}, Case{{1}, -1, std::nullopt}}) {
        SCOPED_TRACE(c.selectIndex.value_or(-9));
        auto assets = someAssets(3);
        for (std::size_t i : c.defaults) {
            assets[i].defaultAsset = true;
        }
        AssetsManager::manager().assets = assets;
        auto sheet = make<DepositAssetSheet>();
        sheet->showPopup(BasePopupView::Style::actionSheet);
        drain();
        if (c.selectIndex) {
            sheet->setSelectIndex(*c.selectIndex); // after showing: the rows are redrawn
            drain();
        }
        ASSERT_NE(sheetTable(), nullptr);
        for (int row = 0; row < 3; ++row) {
            // An empty markedRow equals no row, so those cases require all three rows to be
            // unmarked.
            EXPECT_EQ(isMarked(row), c.markedRow == row) << row;
        }
        // Popups show one at a time, so this sheet must go before the next case can see its own.
        tapBackdrop();
    }
}

TEST_F(DepositAssetSheetTest, RowsShowCurrencyAndTheBalanceTextAsHeld)
{
    AssetsManager::manager().assets = {{.assetId = 1, .balance = "1200.5", .currency = "USD"},
                                       {.assetId = 2, .balance = "", .currency = "EUR"},
                                       {.assetId = 3, .balance = "0", .currency = "HKD"}};
    make<DepositAssetSheet>()->showPopup(BasePopupView::Style::actionSheet);
    drain();
    auto popup = popupOnScreen();
    ASSERT_NE(popup, nullptr);
    EXPECT_NE(findLabel(popup, RS::your_Assets()), nullptr);
    // The balance is a string and is not parsed: an empty one leaves just the prefix with its
    // trailing space, and does not become "Available 0".
    for (const char* text : {"USD", "Available 1200.5", "EUR", "Available ", "HKD", "Available 0"}) {
        EXPECT_NE(findLabel(popup, text), nullptr) << text;
    }
}

TEST_F(DepositAssetSheetTest, ARowTapReportsItsIndexOnceAfterTheSheetHasGoneAndTheBackdropNothing)
{
    AssetsManager::manager().assets = someAssets(3);
    // The value -1 stands for a tap on the backdrop instead of a row.
    for (int row : {0, 2, -1}) {
        SCOPED_TRACE(row);
        std::vector<std::int64_t> reports;
        bool goneThen = false;
        auto sheet = make<DepositAssetSheet>();
        // The capture is weak because the sheet holds this block; a strong pointer would keep the
        // sheet alive through itself.
        sheet->selectBlock = [&, weak = std::weak_ptr<DepositAssetSheet>(sheet)](std::int64_t index) {
            reports.push_back(index);
            // True only if the sheet object still exists but has left its window, so a report sent
            // while it is still on screen fails.
            goneThen = weak.lock() && !weak.lock()->window();
        };
        sheet->showPopup(BasePopupView::Style::actionSheet);
        sheet.reset(); // the popup queue owns it
        drain();
        if (row < 0) {
            tapBackdrop();
        } else {
            auto table = sheetTable();
            list_drivers::tapRow(table, {.section = 0, .row = row});
            // There is no drain between the two taps, so the second arrives before the first has
            // been worked off and must not add a second report.
            list_drivers::tapRow(table, {.section = 0, .row = row}); // again, while the sheet goes
            drain();
        }
        EXPECT_EQ(popupOnScreen(), nullptr);
        EXPECT_EQ(reports, row < 0 ? std::vector<std::int64_t>{} : std::vector<std::int64_t>{row});
        EXPECT_EQ(goneThen, row >= 0);
    }
}

// The second sheet waits while the first is up and appears once that is dismissed, without another
// call to showPopup.
TEST_F(DepositAssetSheetTest, TwoSheetsOpenedAtOnceShowOneAfterTheOther)
{
    AssetsManager::manager().assets = someAssets(2);
    auto first = make<DepositAssetSheet>();
    auto second = make<DepositAssetSheet>();
    first->showPopup(BasePopupView::Style::actionSheet);
    second->showPopup(BasePopupView::Style::actionSheet);
    drain();
    EXPECT_EQ(popupOnScreen(), first);
    tapBackdrop();
    EXPECT_EQ(popupOnScreen(), second);
    tapBackdrop();
    EXPECT_EQ(popupOnScreen(), nullptr);
}

} // namespace

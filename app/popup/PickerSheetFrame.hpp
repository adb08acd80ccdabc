#pragma once
// The frame the picker sheets of rows share (the asset sheet, the card sheet): full screen
// width and, fixed when built, the height safeAreaBottomAdapter(66 + bottomSafeAreaHeight + 16
// + rowHeight x rows), rows capped at maxVisibleRows; the two top corners rounded 24; a 48 x 6
// grabber (Color::border(), radius 3) 12 below the top; the centred title (Color::text(),
// roboto 16) 22 under it, 20 high; and the sheet table (makeSheetTable, the sheet its data
// source and delegate) from 10 under the title to (bottomSafeAreaHeight + 16) above the bottom,
// scrolling only with more than maxVisibleRows rows. The header takes 70 points while the height
// counts 66: without a bottom inset the table is 4 points short of its rows, with one it ends in
// 30 empty points.
//
//     auto frame = buildPickerSheetFrame(*this, RS::your_Assets(), ::rowHeight<DepositAssetSheetCell>(),
//                                        datas_.size(), {AnyClass::of<DepositAssetSheetCell>()});
//     table_ = frame.table;
#include "app/popup/SheetTable.hpp"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class BasePopupView;
class UILabel;
class UITableView;
class UIView;

struct PickerSheetFrame {
    static constexpr std::size_t maxVisibleRows = 5;

    std::shared_ptr<UIView> indicatorView;
    std::shared_ptr<UILabel> titleL;
    std::shared_ptr<UITableView> table;
};

PickerSheetFrame buildPickerSheetFrame(BasePopupView& sheet, const std::shared_ptr<UITableViewDataSource>& dataSource,
                                       const std::shared_ptr<UITableViewDelegate>& delegate, const std::string& title,
                                       CGFloat rowHeight, std::size_t rows, const std::vector<AnyClass>& cells);

// The sheet is the table's data source and delegate.
template <class Sheet>
PickerSheetFrame buildPickerSheetFrame(Sheet& sheet, const std::string& title, CGFloat rowHeight, std::size_t rows,
                                       const std::vector<AnyClass>& cells)
{
    auto shared = sharedOf(&sheet);
    return buildPickerSheetFrame(sheet, shared, shared, title, rowHeight, rows, cells);
}

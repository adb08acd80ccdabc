/*
 * Builds the outer part shared by sheets that list rows: it sizes the sheet, rounds its top
 * corners, adds a grabber, a title and a table, and hands these three views back. Each view hangs
 * from the one above it, and the table is also tied to the sheet's bottom, so it takes the height
 * that is left. The row count is used only here, so rows added later change neither the sheet's
 * height nor whether the table scrolls.
 */
#include "app/popup/PickerSheetFrame.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/CommonUtilities.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIViewStyling.hpp"
#include "app/popup/BasePopupView.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"
#include "platform/ui/lists/UITableView.hpp"

#include <algorithm>

PickerSheetFrame buildPickerSheetFrame(BasePopupView& sheet, const std::shared_ptr<UITableViewDataSource>& dataSource,
                                       const std::shared_ptr<UITableViewDelegate>& delegate, const std::string& title,
                                       CGFloat rowHeight, std::size_t rows, const std::vector<AnyClass>& cells)
{
    sheet.setBackgroundColor(Color::background());
    // Three rows count as 3, while twelve count as 5 and the rest are reached by scrolling.
    const auto visibleRows = static_cast<CGFloat>(std::min(rows, PickerSheetFrame::maxVisibleRows));
    // With three rows of 60 and no bottom safe area, the adapter is given 66 + 0 + 16 + 180 = 262.
    sheet.setFrame({0, 0, screenWidth(),
                    Common::safeAreaBottomAdapter(66 + bottomSafeAreaHeight() + 16 + rowHeight * visibleRows)});
    corner(sheet, UIRectCorner::topLeft | UIRectCorner::topRight, 24);

    PickerSheetFrame frame;
    frame.indicatorView = chain<UIView>().bgColor(Color::border()).cornerRadius(3).asChildOf(sheet);
    frame.titleL = chain<UILabel>().text(title).textColor(Color::text()).font(UIFontExt::roboto(16)).sizeToFit(true)
                       .asChildOf(sheet);
    frame.table = makeSheetTable(dataSource, delegate, rowHeight, rows > PickerSheetFrame::maxVisibleRows, cells);
    sheet.addSubview(frame.table);

    frame.indicatorView->snp().makeConstraints([](ConstraintMaker& make) {
        make.centerX().equalToSuperview();
        make.top().equalToSuperview().offset(12);
        make.size().equalTo(CGSize{48, 6});
    });
    frame.titleL->snp().makeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalToSuperview();
        make.top().equalTo(frame.indicatorView->snp().bottom()).offset(22);
        make.height().equalTo(20);
    });
    frame.table->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalToSuperview();
        make.top().equalTo(frame.titleL->snp().bottom()).offset(10);
        make.bottom().equalToSuperview().offset(-(bottomSafeAreaHeight() + 16));
    });
    return frame;
}

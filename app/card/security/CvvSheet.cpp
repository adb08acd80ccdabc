/*
 * Builds the card-data sheet: a grab bar, a balance label and a table with one copyable row per
 * entry of datas_. initialize runs setupViews, which creates the views, ties them in a vertical
 * chain of constraints and sizes the sheet from that chain. The table then asks this class for its
 * row count and cells, both read from datas_, so the rows must be in place before initialize and
 * stay as they are.
 */
#include "app/card/security/CvvSheet.hpp"

#include "app/base/cell/ClassLevel.hpp"
#include "app/base/view/EdgeLabel.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIViewStyling.hpp"
#include "app/extensions/ViewListLayout.hpp"
#include "app/popup/SheetTable.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/copy/TitleValueCopyCell.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"
#include "platform/ui/lists/UITableView.hpp"

void CvvSheet::initialize()
{
    BasePopupView::initialize();
    setupViews();
}

void CvvSheet::setupViews()
{
    setBackgroundColor(Color::background());
    indicator_ = chain<UIView>().bgColor(Color::border()).cornerRadius(3);
    balanceLabel_ = chain<EdgeLabel>()
                        .text(RS::balance() + ": " + card_.balance)
                        .textColor(Color::systemBlue())
                        .font(UIFontExt::roboto(16))
                        .txtAlignment(NSTextAlignment::center)
                        .bgColor(Color::lightBackground1())
                        .cornerRadius(6)
                        .edge({12, 12, 12, 12});
    // The leading :: is needed: the local constant already hides the function template of the same
    // name inside its own initializer.
    const CGFloat rowHeight = ::rowHeight<TitleValueCopyCell>();
    table_ = makeSheetTable(*this, rowHeight, false, {AnyClass::of<TitleValueCopyCell>()});
    // The views join the sheet before any constraint is made, since the constraints refer to the
    // superview and to each other.
    appendSubviews(*this, {indicator_, balanceLabel_, table_});

    indicator_->snp().makeConstraints([](ConstraintMaker& make) {
        make.width().equalTo(48);
        make.height().equalTo(6);
        make.centerX().equalToSuperview();
        make.top().equalToSuperview().offset(12);
    });
    balanceLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        make.right().equalToSuperview().offset(-24);
        make.top().equalTo(indicator_->snp().bottom()).offset(16);
        make.height().equalTo(44);
        // Matches the 24-point insets on both sides and gives the fitting below a definite width:
        // on a 390-point screen the label is 342 wide and the sheet 390.
        make.width().equalTo(screenWidth() - 48);
    });
    table_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalToSuperview();
        make.top().equalTo(balanceLabel_->snp().bottom()).offset(4);
        make.bottom().equalToSuperview().offset(-bottomSafeAreaHeight());
        // Full height for all rows, worked out once: five rows take five times rowHeight. Rows
        // added later would get no room.
        make.height().equalTo(rowHeight * static_cast<CGFloat>(datas_.size()));
    });
    // Comes last because it solves the constraints above. From the top, 12 + 6 + 16 + 44 + 4 puts
    // the table at 82 points; its rows and the bottom safe area make up the rest.
    setFrame({{0, 0}, systemLayoutSizeFitting(layoutFittingCompressedSize)});
}

void CvvSheet::layoutSubviews()
{
    BasePopupView::layoutSubviews();
    // Applied on every layout pass, after the base class has done its own; only the top corners
    // are rounded, as the sheet sits on the bottom edge.
    corner(*this, UIRectCorner::topLeft | UIRectCorner::topRight, 24);
}

int CvvSheet::numberOfRowsInSection(UITableView&, int)
{
    return static_cast<int>(datas_.size());
}

std::shared_ptr<UITableViewCell> CvvSheet::cellForRowAt(UITableView& tableView, const IndexPath& indexPath)
{
    // The unchecked cast holds because this cell class is the one registered with the table in
    // setupViews under the same identifier.
    auto cell = std::static_pointer_cast<TitleValueCopyCell>(
        tableView.dequeueReusableCell(cellID<TitleValueCopyCell>(), indexPath));
    // An index beyond the rows throws std::out_of_range instead of reading past the end.
    const BaseCellModel& row = datas_.at(static_cast<std::size_t>(indexPath.row));
    // Set on every request, since a reused cell still carries the row it showed before.
    cell->setModel(row);
    // The four buttons show one picture: the row's title tells them apart ("copy Card number").
    cell->copyButton()->accessibilityIdentifier = "copy " + row.title;
    return cell;
}

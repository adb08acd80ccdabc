/*
 * Shows a bottom sheet with a list of networks, one of them selected, and reports the chosen row's
 * index when the user confirms. The constructor settles a starting index, `initialize` builds the
 * views and sizes the sheet, and the first layout with a real table height brings the selected row
 * into view. `selectIndex_` is the state that counts: taps on rows write it and `confirm` reads
 * it. An empty list is allowed and reports nothing.
 */
#include "app/wallet/USDTWithdrawSelectNetworkSheet.hpp"

#include "app/base/cell/ClassLevel.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/CommonUtilities.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIButtonBuilders.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIViewStyling.hpp"
#include "app/extensions/ViewListLayout.hpp"
#include "app/popup/SheetTable.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "app/wallet/USDTWithdrawSelectNetworkSheetCell.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"
#include "platform/ui/lists/UITableView.hpp"

#include <algorithm>

USDTWithdrawSelectNetworkSheet::USDTWithdrawSelectNetworkSheet(std::vector<std::any> datas,
                                                               std::function<void(std::int64_t)> confirmBlock,
                                                               std::int64_t initialIndex)
    : datas_(std::move(datas)), confirmBlock_(std::move(confirmBlock))
{
    // The test uses `datas_` because the parameter `datas` has been moved from. With three rows, 2
    // is kept, while 3 and -1 both fall back to 0. The sign is tested before the cast, as a
    // negative number would turn into a huge unsigned one. For an empty list the index is 0 too
    // but names no row, so later uses check for emptiness first.
    const bool namesARow = initialIndex >= 0 && static_cast<std::size_t>(initialIndex) < datas_.size();
    selectIndex_ = namesARow ? initialIndex : 0;
}

void USDTWithdrawSelectNetworkSheet::initialize()
{
    BasePopupView::initialize();
    setupViews();
}

void USDTWithdrawSelectNetworkSheet::setupViews()
{
    setBackgroundColor(Color::background());
    // The leading `::` is required: the local variable hides the function template of the same
    // name already within its own initializer.
    const CGFloat rowHeight = ::rowHeight<USDTWithdrawSelectNetworkSheetCell>();
    // Caps the table's height, not its content: a longer list keeps all its rows and shows
    // `maxVisibleRows` of them at a time.
    const auto visibleRows = static_cast<CGFloat>(std::min(datas_.size(), maxVisibleRows));

    indicatorView_ = chain<UIView>().bgColor(Color::border()).cornerRadius(3);
    titleL_ = chain<UILabel>().text(RS::network()).textColor(Color::text()).font(UIFontExt::roboto(16)).sizeToFit(true);
    infoL_ = chain<UILabel>()
                 .text(RS::network_Tip())
                 .textColor(Color::subText())
                 .font(UIFontExt::roboto(12))
                 .numOfLines(0)
                 .txtAlignment(NSTextAlignment::center);
    // Kept from the design, but the fees have no page of their own: never shown.
    detailButton_ = textButton(RS::fee_Details(), {.textColor = Color::systemBlue(), .font = UIFontExt::roboto(14)});
    detailButton_->setHidden(true);
    table_ = makeSheetTable(*this, rowHeight, datas_.size() > maxVisibleRows,
                            {AnyClass::of<USDTWithdrawSelectNetworkSheetCell>()});
    // The sheet owns the button, so the action holds the sheet weakly; a strong capture would keep
    // the two alive together.
    confirmButton_ = colorBackgroundButton(RS::btn_Confirm()).action([weak = weakOf(this)](UIControl&) {
        if (auto self = weak.lock()) {
            self->confirm();
        }
    });
    appendSubviews(*this, {indicatorView_, titleL_, infoL_, detailButton_, table_, confirmButton_});

    indicatorView_->snp().makeConstraints([](ConstraintMaker& make) {
        make.size().equalTo(CGSize{48, 6});
        make.centerX().equalToSuperview();
        make.top().equalToSuperview().offset(12);
    });
    titleL_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.height().equalTo(20);
        make.centerX().equalToSuperview();
        make.top().equalTo(indicatorView_->snp().bottom()).offset(24);
    });
    // Fixing both sides gives the tip its width, from which its number of lines and so its height
    // follow. No height is set here for that reason.
    infoL_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        make.right().equalToSuperview().offset(-24);
        make.top().equalTo(titleL_->snp().bottom()).offset(24);
    });
    detailButton_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.right().equalToSuperview().offset(-24);
        make.centerY().equalTo(titleL_);
    });
    table_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalToSuperview();
        make.height().equalTo(Common::safeAreaBottomAdapter(rowHeight * visibleRows));
        make.top().equalTo(infoL_->snp().bottom());
    });
    // The bottom constraint closes an unbroken vertical chain from the sheet's top to its bottom,
    // which the height measurement below depends on. Its fixed parts are 12 + 6 + 24 + 20 + 24 =
    // 86 above the tip and 36 + 56 + 16 = 108 below the table, so the sheet is 194 high plus the
    // tip, the table and the bottom safe area.
    confirmButton_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        make.right().equalToSuperview().offset(-24);
        make.top().equalTo(table_->snp().bottom()).offset(36);
        make.height().equalTo(56);
        make.bottom().equalToSuperview().offset(-(16 + bottomSafeAreaHeight()));
    });

    // As wide as the screen whatever width the base gave; as high as the chain above, the
    // wrapped tip included.
    const CGFloat height =
        systemLayoutSizeFitting({screenWidth(), 0}, UILayoutPriority::required, UILayoutPriority::fittingSizeLevel)
            .height;
    // Width was a required value in the measurement and height a weak one, so the result is the
    // least height the constraints allow at screen width.
    setFrame({0, 0, screenWidth(), height});

    // The row Confirm would report is the row on show, from the start.
    if (!datas_.empty()) {
        // Only marks the row, without scrolling: the table has no laid-out height yet, so
        // `layoutSubviews` brings the row into view later.
        table_->selectRow(IndexPath{.section = 0, .row = static_cast<int>(selectIndex_)}, false,
                          UITableViewScrollPosition::none);
    }
}

void USDTWithdrawSelectNetworkSheet::layoutSubviews()
{
    BasePopupView::layoutSubviews();
    // Applied again on each layout pass, so the rounding follows the sheet's current size.
    corner(*this, UIRectCorner::topLeft | UIRectCorner::topRight, 24);
    // Waits until the table has a height, since before that there is no visible area to scroll the
    // row into. The flag makes it happen once; otherwise a later layout pass would pull the list
    // back from where the user scrolled it.
    if (!showedInitialRow_ && table_->bounds().height() > 0) {
        showedInitialRow_ = true;
        if (auto selected = table_->indexPathForSelectedRow()) {
            table_->scrollToRow(*selected, UITableViewScrollPosition::none, false);
        }
    }
}

int USDTWithdrawSelectNetworkSheet::numberOfRowsInSection(UITableView&, int)
{
    return static_cast<int>(datas_.size());
}

std::shared_ptr<UITableViewCell> USDTWithdrawSelectNetworkSheet::cellForRowAt(UITableView& tableView,
                                                                              const IndexPath& indexPath)
{
    // The unchecked cast holds because this cell class is the one `setupViews` registers with the
    // table.
    auto cell = std::static_pointer_cast<USDTWithdrawSelectNetworkSheetCell>(
        tableView.dequeueReusableCell(cellID<USDTWithdrawSelectNetworkSheetCell>(), indexPath));
    cell->setModel(datas_[static_cast<std::size_t>(indexPath.row)]);
    // A reused cell may still show the mark of the row it showed before; the table marks the
    // selected row itself once the cell is handed over.
    cell->setSelected(false, false);
    return cell;
}

void USDTWithdrawSelectNetworkSheet::didSelectRowAt(UITableView&, const IndexPath& indexPath)
{
    // A tap only records the row; nothing is reported until `confirm`, so the user can change the
    // choice freely.
    selectIndex_ = indexPath.row;
}

void USDTWithdrawSelectNetworkSheet::confirm()
{
    // One showing reports at most once: the block runs while the sheet is still on screen.
    if (isDismissing()) {
        return;
    }
    // With an empty list, index 0 would name a row that does not exist, so the block is skipped
    // and the sheet just closes.
    if (!datas_.empty() && confirmBlock_) {
        // The local copy keeps the function alive through its own call, even if the member is
        // replaced meanwhile.
        auto block = confirmBlock_;
        block(selectIndex_);
    }
    dismiss();
}

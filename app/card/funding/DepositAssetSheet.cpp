/*
 * Serves the rows of an asset picker from one vector that the constructor fills. The frame height,
 * the row count, the cells and the index lookup all read that vector, so an index keeps meaning
 * the same asset as long as the sheet lives. A tap carries only its row number through the
 * dismissal, and the receiver turns it back into a record with asset().
 */
#include "app/card/funding/DepositAssetSheet.hpp"

#include "app/base/cell/ClassLevel.hpp"
#include "app/card/funding/DepositAssetSheetCell.hpp"
#include "app/popup/PickerSheetFrame.hpp"
#include "app/resources/R.hpp"
#include "app/wallet/AssetsManager.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/lists/UITableView.hpp"

#include <algorithm>

std::int64_t defaultAssetIndex(const std::vector<AssetBalanceModel>& assets)
{
    // Flags false, true, true give 1; an empty list gives 0, an index for which asset() then
    // returns nothing.
    auto found = std::find_if(assets.begin(), assets.end(), [](const AssetBalanceModel& a) { return a.defaultAsset; });
    return found == assets.end() ? 0 : static_cast<std::int64_t>(found - assets.begin());
}

// datas_ is declared before selectIndex_, so it is already filled when the default index is
// computed from it.
DepositAssetSheet::DepositAssetSheet()
    : datas_(AssetsManager::manager().assets), selectIndex_(defaultAssetIndex(datas_))
{
}

void DepositAssetSheet::initialize()
{
    BasePopupView::initialize();
    setupViews();
}

void DepositAssetSheet::setupViews()
{
    auto frame = buildPickerSheetFrame(*this, RS::your_Assets(), ::rowHeight<DepositAssetSheetCell>(), datas_.size(),
                                       {AnyClass::of<DepositAssetSheetCell>()});
    indicatorView_ = frame.indicatorView;
    titleL_ = frame.titleL;
    table_ = frame.table;
}

void DepositAssetSheet::setSelectIndex(std::int64_t index)
{
    selectIndex_ = index;
    table_->reloadData();
}

std::optional<AssetBalanceModel> DepositAssetSheet::asset(std::int64_t index) const
{
    // With three rows, 2 is the last index answered, while 3 and -1 give nothing.
    if (index < 0 || static_cast<std::size_t>(index) >= datas_.size()) {
        return std::nullopt;
    }
    return datas_[static_cast<std::size_t>(index)];
}

int DepositAssetSheet::numberOfRowsInSection(UITableView&, int)
{
    return static_cast<int>(datas_.size());
}

std::shared_ptr<UITableViewCell> DepositAssetSheet::cellForRowAt(UITableView& tableView, const IndexPath& indexPath)
{
    auto cell = std::static_pointer_cast<DepositAssetSheetCell>(
        tableView.dequeueReusableCell(cellID<DepositAssetSheetCell>(), indexPath));
    cell->setAsset(asset(indexPath.row));
    // Set for unmarked rows too, since a reused cell may still show the mark of its former row.
    cell->setSelected(indexPath.row == selectIndex_, false);
    return cell;
}

void DepositAssetSheet::didSelectRowAt(UITableView&, const IndexPath& indexPath)
{
    // The popup runs one dismissal block per showing, after it has gone: one report per tap.
    dismiss([weak = weakOf(this), row = static_cast<std::int64_t>(indexPath.row)] {
        auto self = weak.lock();
        if (self && self->selectBlock) {
            // The call runs on a copy, so a handler may replace or clear selectBlock without
            // destroying the function being executed.
            auto block = self->selectBlock;
            block(row);
        }
    });
}

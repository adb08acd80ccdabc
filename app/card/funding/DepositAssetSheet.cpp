#include "app/card/funding/DepositAssetSheet.hpp"

#include "app/base/cell/ClassLevel.hpp"
#include "app/card/funding/DepositAssetSheetCell.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/CommonUtilities.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIViewStyling.hpp"
#include "app/popup/SheetTable.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "app/wallet/AssetsManager.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"
#include "platform/ui/lists/UITableView.hpp"

#include <algorithm>

std::int64_t defaultAssetIndex(const std::vector<AssetBalanceModel>& assets)
{
    auto found = std::find_if(assets.begin(), assets.end(), [](const AssetBalanceModel& a) { return a.defaultAsset; });
    return found == assets.end() ? 0 : static_cast<std::int64_t>(found - assets.begin());
}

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
    setBackgroundColor(Color::background());
    const CGFloat rowHeight = ::rowHeight<DepositAssetSheetCell>();
    const auto visibleRows = static_cast<CGFloat>(std::min(datas_.size(), maxVisibleRows));
    setFrame({0, 0, screenWidth(),
              Common::safeAreaBottomAdapter(66 + bottomSafeAreaHeight() + 16 + rowHeight * visibleRows)});
    corner(*this, UIRectCorner::topLeft | UIRectCorner::topRight, 24);

    indicatorView_ = chain<UIView>().bgColor(Color::border()).cornerRadius(3).asChildOf(*this);
    titleL_ = chain<UILabel>().text(RS::your_Assets()).textColor(Color::text()).font(UIFontExt::roboto(16))
                  .sizeToFit(true).asChildOf(*this);
    table_ = makeSheetTable(*this, rowHeight, datas_.size() > maxVisibleRows, {AnyClass::of<DepositAssetSheetCell>()});
    addSubview(table_);

    indicatorView_->snp().makeConstraints([](ConstraintMaker& make) {
        make.centerX().equalToSuperview();
        make.top().equalToSuperview().offset(12);
        make.size().equalTo(CGSize{48, 6});
    });
    titleL_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalToSuperview();
        make.top().equalTo(indicatorView_->snp().bottom()).offset(22);
        make.height().equalTo(20);
    });
    table_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalToSuperview();
        make.top().equalTo(titleL_->snp().bottom()).offset(10);
        make.bottom().equalToSuperview().offset(-(bottomSafeAreaHeight() + 16));
    });
}

void DepositAssetSheet::setSelectIndex(std::int64_t index)
{
    selectIndex_ = index;
    table_->reloadData();
}

std::optional<AssetBalanceModel> DepositAssetSheet::asset(std::int64_t index) const
{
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
    cell->setSelected(indexPath.row == selectIndex_, false);
    return cell;
}

void DepositAssetSheet::didSelectRowAt(UITableView&, const IndexPath& indexPath)
{
    // The popup runs one dismissal block per showing, after it has gone: one report per tap.
    dismiss([weak = weakOf(this), row = static_cast<std::int64_t>(indexPath.row)] {
        auto self = weak.lock();
        if (self && self->selectBlock) {
            auto block = self->selectBlock;
            block(row);
        }
    });
}

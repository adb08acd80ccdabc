#pragma once
// The bottom sheet in which the user picks one of their wallet assets; every feature that lets
// the user choose an asset opens it the same way:
//
//     auto sheet = make<DepositAssetSheet>();
//     sheet->setSelectIndex(indexOfTheShownAsset);
//     sheet->selectBlock = [weak = weakOf(this)](std::int64_t index) { ... };
//     sheet->showPopup(BasePopupView::Style::actionSheet);
//
// The rows are a copy of the asset cache (AssetsManager) taken at creation and never refreshed.
// A row tap closes the sheet and, once the dismissal has completed, calls selectBlock exactly
// once with the row's index in that copy; a tap on the background closes it without a call.
// The cache may have been reloaded in another order meanwhile: an opener turns the index into
// an asset with asset(at:), which answers from the rows the user saw.
//
// Height, fixed at creation: safeAreaBottomAdapter(66 + bottomSafeAreaHeight + 16 + 62 x rows),
// rows capped at 5; the table runs from 10 below the title to (bottomSafeAreaHeight + 16) above
// the bottom and scrolls only with more than 5 rows. Its header takes 70 points, so without a
// bottom inset the table is 4 points short of its rows, and with one it ends in 30 empty points.
// The check mark is on the row of selectIndex (initially the first default asset, else 0); an
// index that matches no row marks none. Assigning selectIndex reloads the table.
#include "app/popup/BasePopupView.hpp"
#include "app/wallet/model/AssetBalanceModel.hpp"
#include "platform/ui/lists/UITableViewDelegate.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class UILabel;
class UITableView;

class DepositAssetSheet : public BasePopupView, public UITableViewDataSource, public UITableViewDelegate {
public:
    static constexpr std::size_t maxVisibleRows = 5;

    DepositAssetSheet();

    std::int64_t selectIndex() const { return selectIndex_; }
    void setSelectIndex(std::int64_t index);
    std::function<void(std::int64_t)> selectBlock;

    // The asset of a row, as the sheet shows it; nothing for an index that matches no row.
    std::optional<AssetBalanceModel> asset(std::int64_t index) const;

    int numberOfRowsInSection(UITableView& tableView, int section) override;
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAt(UITableView& tableView, const IndexPath& indexPath) override;

protected:
    void initialize() override;

private:
    void setupViews();

    std::shared_ptr<UIView> indicatorView_;
    std::shared_ptr<UITableView> table_;
    std::shared_ptr<UILabel> titleL_;
    std::vector<AssetBalanceModel> datas_;
    std::int64_t selectIndex_ = 0;
};

// The index of the first default asset of the list, 0 when none is.
std::int64_t defaultAssetIndex(const std::vector<AssetBalanceModel>& assets);

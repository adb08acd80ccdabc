#include "app/card/funding/DepositCardSheet.hpp"

#include "app/base/cell/ClassLevel.hpp"
#include "app/card/CardsManager.hpp"
#include "app/card/funding/DepositCardSheetCell.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/CommonUtilities.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIViewStyling.hpp"
#include "app/popup/SheetTable.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"
#include "platform/ui/lists/UITableView.hpp"

#include <algorithm>

namespace {

std::vector<CardModel> activeCards()
{
    std::vector<CardModel> active;
    for (const auto& card : CardsManager::manager().cards) {
        if (card.u_status == CardStatus::active) {
            active.push_back(card);
        }
    }
    return active;
}

} // namespace

DepositCardSheet::DepositCardSheet() : datas_(activeCards()) {}

void DepositCardSheet::initialize()
{
    BasePopupView::initialize();
    setupViews();
}

void DepositCardSheet::setupViews()
{
    setBackgroundColor(Color::background());
    const CGFloat rowHeight = ::rowHeight<DepositCardSheetCell>();
    const auto visibleRows = static_cast<CGFloat>(std::min(datas_.size(), maxVisibleRows));
    setFrame({0, 0, screenWidth(),
              Common::safeAreaBottomAdapter(66 + bottomSafeAreaHeight() + 16 + rowHeight * visibleRows)});
    corner(*this, UIRectCorner::topLeft | UIRectCorner::topRight, 24);

    indicatorView_ = chain<UIView>().bgColor(Color::border()).cornerRadius(3).asChildOf(*this);
    titleL_ = chain<UILabel>().text(RS::received_Card()).textColor(Color::text()).font(UIFontExt::roboto(16))
                  .sizeToFit(true).asChildOf(*this);
    table_ = makeSheetTable(*this, rowHeight, datas_.size() > maxVisibleRows, {AnyClass::of<DepositCardSheetCell>()});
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

int DepositCardSheet::numberOfRowsInSection(UITableView&, int)
{
    return static_cast<int>(datas_.size());
}

std::shared_ptr<UITableViewCell> DepositCardSheet::cellForRowAt(UITableView& tableView, const IndexPath& indexPath)
{
    auto cell = std::static_pointer_cast<DepositCardSheetCell>(
        tableView.dequeueReusableCell(cellID<DepositCardSheetCell>(), indexPath));
    const CardModel& rowCard = datas_.at(static_cast<std::size_t>(indexPath.row));
    cell->setCard(rowCard);
    cell->selectedImageView()->setHidden(!card || card->cardNumber != rowCard.cardNumber);
    return cell;
}

void DepositCardSheet::didSelectRowAt(UITableView&, const IndexPath& indexPath)
{
    if (isDismissing()) {
        return; // one pick per showing
    }
    card = datas_.at(static_cast<std::size_t>(indexPath.row));
    table_->reloadData();
    if (cardSelectBlock) {
        auto block = cardSelectBlock;
        block(*card);
    }
    dismiss([] {});
}

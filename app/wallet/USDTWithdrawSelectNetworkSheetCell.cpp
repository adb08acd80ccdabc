/*
 * Draws one row of the network list. The views are built in setupViews; after that setModel
 * replaces the two lines of text and setSelected switches the check mark. Neither touches what the
 * other controls, so refilling a row leaves its mark as it was.
 */
#include "app/wallet/USDTWithdrawSelectNetworkSheetCell.hpp"

#include "app/base/view/TitleValueLabelView.hpp"
#include "app/extensions/ViewListLayout.hpp"
#include "app/resources/R.hpp"
#include "app/wallet/model/CryptoDepositInfoModel.hpp"
#include "app/wallet/model/CryptoWithdrawInfoModel.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

void USDTWithdrawSelectNetworkSheetCell::setupViews()
{
    BaseTableViewCell::setupViews();
    titleView_ = make<TitleValueLabelView>("", "",
                                           TitleValueLabelViewOptions{.spacing = 6,
                                                                      .sideMargin = 0,
                                                                      .topTextColor = Color::text(),
                                                                      .bottomTextColor = Color::subText(),
                                                                      .topFont = UIFontExt::roboto(14),
                                                                      .bottomFont = UIFontExt::roboto(12),
                                                                      .topAlign = NSTextAlignment::left,
                                                                      .bottomAlign = NSTextAlignment::left});
    selectedImageView_ = make<UIImageView>(RI::icon_checkmark());
    selectedImageView_->setHidden(true);
    // Both views join the content view before the constraints are made, since equalToSuperview and
    // the link between the two need a common parent.
    appendSubviews(*contentView(), {titleView_, selectedImageView_});

    selectedImageView_->snp().makeConstraints([](ConstraintMaker& make) {
        make.right().equalToSuperview().offset(-36);
        make.centerY().equalToSuperview();
        make.size().equalTo(CGSize{24, 24});
    });
    titleView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        // A hidden view keeps its constraints, so the text ends 36 + 24 + 10 = 70 points from the
        // right edge whether or not the row is marked, and does not shift when the mark appears.
        make.right().equalTo(selectedImageView_->snp().left()).offset(-10);
        make.centerY().equalToSuperview();
    });
}

void USDTWithdrawSelectNetworkSheetCell::setModel(std::any model)
{
    model_ = std::move(model);
    // The pointer form of any_cast yields null for another type instead of throwing, so the two
    // kinds can be tried in turn. It reads model_, not the parameter, which has been moved from.
    if (const auto* withdraw = std::any_cast<CryptoWithdrawInfoModel>(&model_)) {
        titleView_->topLabel()->setText(withdraw->network);
        titleView_->bottomLabel()->setText(RS::fee() + ": " + withdraw->rate);
    } else if (const auto* deposit = std::any_cast<CryptoDepositInfoModel>(&model_)) {
        titleView_->topLabel()->setText(deposit->network);
        titleView_->bottomLabel()->setText(deposit->address);
    }
}

void USDTWithdrawSelectNetworkSheetCell::setSelected(bool selected, bool animated)
{
    BaseTableViewCell::setSelected(selected, animated);
    // The mark follows the argument directly, so a deselected row loses it in the same call.
    selectedImageView_->setHidden(!selected);
}

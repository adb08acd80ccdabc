#pragma once
// One row of the network picker sheet, 72 points high: the network's name (14, Color::text())
// over a detail line (12, Color::subText()), 24 from the left, and a check mark (24 x 24, 36 in
// from the right) that is the cell's selected state and nothing else.
//
// The model is a CryptoWithdrawInfoModel (detail: "Fee: " and the rate text exactly as sent, no
// formatting, no percent sign) or a CryptoDepositInfoModel (detail: the deposit address). Every
// assignment refills the row; a value of any other type, or none, leaves the lines as they were.
#include "app/base/cell/BaseTableViewCell.hpp"

#include <any>
#include <memory>

class TitleValueLabelView;
class UIImageView;

class USDTWithdrawSelectNetworkSheetCell : public BaseTableViewCell {
public:
    using BaseTableViewCell::BaseTableViewCell;

    CGFloat rowHeight() const override { return 72; }

    const std::any& model() const { return model_; }
    void setModel(std::any model);

    void setSelected(bool selected, bool animated) override;

protected:
    void setupViews() override;

private:
    std::any model_;
    std::shared_ptr<TitleValueLabelView> titleView_;
    std::shared_ptr<UIImageView> selectedImageView_;
};

#pragma once
// One row of the card picker sheet, 72 points high: the card picture (28 x 28, 36 from the
// left), the last four characters of the card's number over "(Balance: <balance>)" with the
// balance text as the record holds it (no formatting, no currency), and the check mark 36 in
// from the right (selectedImageView, which the sheet shows or hides for each row). Assigning a
// card refills the row; assigning nothing keeps it.
#include "app/base/cell/BaseTableViewCell.hpp"
#include "app/card/model/CardModel.hpp"

#include <memory>
#include <optional>

class UIImageView;
class UILabel;

class DepositCardSheetCell : public BaseTableViewCell {
public:
    using BaseTableViewCell::BaseTableViewCell;

    CGFloat rowHeight() const override { return 72; }

    const std::optional<CardModel>& card() const { return card_; }
    void setCard(const std::optional<CardModel>& card);

    const std::shared_ptr<UIImageView>& selectedImageView() const { return selectedImageView_; }

protected:
    void setupViews() override;

private:
    std::optional<CardModel> card_;
    std::shared_ptr<UIImageView> iconImageView_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UILabel> subtitleLabel_;
    std::shared_ptr<UIImageView> selectedImageView_;
};

#pragma once
// The selected-card row at the top of the deposit and withdraw screens, screenWidth x 92: the
// title "Received Card" (a screen may replace its text) over a rounded box with the card
// picture, the last four characters of the card's number, "Immediate receipt" and an arrow.
// A tap anywhere opens cardSheet.
//
//     cardView_ = make<DepositCardView>();
//     cardView_->cardSheet()->cardSelectBlock = [weak = weakOf(this)](const CardModel& card) { ... };
//     cardView_->setCard(card);                    // on every change of the screen's card
//
// Assigning a card relabels the row; assigning nothing keeps the previous texts. The sheet is
// made at the first read of cardSheet() with the row's card of that moment as its current card
// and kept for the row's life; later assignments to the row do not tell it. The screens read it
// before they assign a card, so on them its first showing marks no row.
#include "app/base/view/BaseView.hpp"
#include "app/card/model/CardModel.hpp"

#include <memory>
#include <optional>

class DepositCardSheet;
class UIImageView;
class UILabel;

class DepositCardView : public BaseView {
public:
    using BaseView::BaseView;

    const std::optional<CardModel>& card() const { return card_; }
    void setCard(const std::optional<CardModel>& card);

    const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<DepositCardSheet>& cardSheet();

protected:
    void initialize() override;

private:
    void setupViews();

    std::optional<CardModel> card_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UIView> cardContainer_;
    std::shared_ptr<UILabel> cardNumberLabel_;
    std::shared_ptr<UILabel> cardSubtitleLabel_;
    std::shared_ptr<UIImageView> cardImageView_;
    std::shared_ptr<UIImageView> arrowImageView_;
    std::shared_ptr<DepositCardSheet> cardSheet_;
};

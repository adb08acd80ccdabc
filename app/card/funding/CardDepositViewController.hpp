#pragma once
// The card deposit page, made without arguments with card (the card to top up) set before the
// push. For now it shows the card's name and number ending, and under them the amount entry in
// its default style (wallet asset to card); the card funding feature builds the rest of the page.
#include "app/base/controller/BaseViewController.hpp"
#include "app/card/model/CardModel.hpp"

#include <memory>

class DepositAmountView;
class UILabel;

class CardDepositViewController : public BaseViewController {
public:
    CardModel card;

    void viewDidLoad() override;

private:
    void setupViews();

    std::shared_ptr<UILabel> cardLabel_;
    std::shared_ptr<DepositAmountView> amountView_;
};

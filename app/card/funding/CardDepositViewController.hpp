#pragma once
// The card deposit page, made without arguments with card (the card to top up) set before the
// push. (Its card only: the card funding feature builds the page.)
#include "app/base/controller/BaseViewController.hpp"
#include "app/card/model/CardModel.hpp"

class CardDepositViewController : public BaseViewController {
public:
    CardModel card;
};

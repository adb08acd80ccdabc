#pragma once
// The card withdraw page, made without arguments with card (the card to take money from) set
// before the push; it reads the wallet-asset cache (AssetsManager). (Its card only: the card
// funding feature builds the page.)
#include "app/base/controller/BaseViewController.hpp"
#include "app/card/model/CardModel.hpp"

class CardWithdrawViewController : public BaseViewController {
public:
    CardModel card;
};

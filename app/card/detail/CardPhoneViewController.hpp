#pragma once
// The page that changes a card's phone number, made without arguments with card set before the
// push. (Its card only: the phone change feature builds the page.)
#include "app/base/controller/BaseViewController.hpp"
#include "app/card/model/CardModel.hpp"

class CardPhoneViewController : public BaseViewController {
public:
    CardModel card;
};

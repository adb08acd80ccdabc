#pragma once
// The card detail page, made without arguments with model set before the push. (Its card only:
// the card detail feature builds the page.)
#include "app/base/controller/BaseViewController.hpp"
#include "app/card/model/CardModel.hpp"

class CardDetailViewController : public BaseViewController {
public:
    CardModel model;
};

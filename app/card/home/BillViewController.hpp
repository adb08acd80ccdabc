#pragma once
// The list of one card's bills, made without arguments with card set before the push (the card
// home's "See All" opens it). No navigation title.
#include "app/base/table/BaseTableViewController.hpp"
#include "app/card/model/CardModel.hpp"

#include <optional>

class BillViewController : public BaseTableViewController {
public:
    std::optional<CardModel> card;
};

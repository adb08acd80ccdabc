#pragma once
// The card application's landing page, made without arguments with cardTypes set before the
// push (the card home's add button opens it, also with an empty list). (Its products only: the
// card application feature builds the page.)
#include "app/base/controller/BaseViewController.hpp"
#include "app/card/model/CardTypeModel.hpp"

#include <vector>

class ApplyViewController : public BaseViewController {
public:
    std::vector<CardTypeModel> cardTypes;
};

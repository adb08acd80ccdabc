#pragma once
// The card application's landing page, made without arguments with cardTypes set before the
// push (the card home's add button opens it, also with an empty list). For now it holds one
// "Apply immediately" button that opens the application form for the first product (nothing
// without one). (The card application feature builds the rest of the page.)
#include "app/base/controller/BaseViewController.hpp"
#include "app/card/apply/AddCardOpener.hpp"
#include "app/card/model/CardTypeModel.hpp"

#include <vector>

class UIButton;

class ApplyViewController : public BaseViewController {
public:
    std::vector<CardTypeModel> cardTypes;

    void viewDidLoad() override;

private:
    void apply();

    std::shared_ptr<UIButton> applyButton_;
    AddCardOpener opener_;
};

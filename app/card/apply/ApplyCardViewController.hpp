#pragma once
// The card-product offer at the root of the card tab, made without arguments with cardTypes set
// before it is shown. (Its place and its products only: the card application feature builds the
// screen.)
#include "app/base/controller/BaseViewController.hpp"
#include "app/card/model/CardTypeModel.hpp"
#include "app/shell/RootViewControllerDelegate.hpp"

#include <vector>

class ApplyCardViewController : public BaseViewController, public RootViewControllerDelegate {
public:
    std::vector<CardTypeModel> cardTypes;

    void root_viewWillDidAppear() override {}
    void root_viewWillDisappear() override {}
};

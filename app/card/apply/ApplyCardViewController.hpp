#pragma once
// The card-product offer: the card tab's root while the user holds no card, made without
// arguments with cardTypes set before it is shown (the tab bar's changeToApply). The whole page
// is the table's header (CardProductHeader.hpp): the title picture over the dark header, the
// current product's card face, benefits, "Apply", "Check progress" and the picker. The
// navigation bar is hidden; the status bar is light.
//
// cardTypes is handed to the picker once, when the header is built; the first product becomes
// current at load (none for an empty list: a black header, an empty picker and two buttons that
// do nothing). A pick makes its product current: the face and the benefits show it, the header
// shows its background picture (cleared for a product without a style) and "Apply" takes its
// colour (productButtonColor). "Apply" opens the form for the current product (AddCardOpener);
// "Check progress" opens the progress page for its type.
#include "app/base/table/BaseTableViewController.hpp"
#include "app/card/apply/AddCardOpener.hpp"
#include "app/card/apply/CardProductHeader.hpp"
#include "app/card/model/CardTypeModel.hpp"
#include "app/shell/RootViewControllerDelegate.hpp"

#include <memory>
#include <optional>
#include <vector>

class ApplyCardViewController : public BaseTableViewController, public RootViewControllerDelegate {
public:
    std::vector<CardTypeModel> cardTypes;

    const std::optional<CardTypeModel>& currentCardType() const { return currentCardType_; }
    void setCurrentCardType(const std::optional<CardTypeModel>& cardType);

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    UIStatusBarStyle preferredStatusBarStyle() const override { return UIStatusBarStyle::lightContent; }

    void root_viewWillDidAppear() override {}
    void root_viewWillDisappear() override {}

protected:
    void setupTableHeaderViews() override;

private:
    void setupViews();
    void handleCardType();
    void apply();
    void checkProgress();

    std::optional<CardTypeModel> currentCardType_;
    std::shared_ptr<UIImageView> backgroundImageView_;
    CardProductSheet parts_;
    AddCardOpener opener_;
};

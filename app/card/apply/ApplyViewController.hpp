#pragma once
// The card application's landing page, pushed by the card home's add button with cardTypes set
// before the push (also with an empty list). The whole page is the table's header
// (CardProductHeader.hpp): a back button, the title "Apply" and a more button (hidden) over the
// dark header, then the shown product's card face, benefits, "Apply immediately", "Check
// progress" and the picker. The navigation bar is hidden; the status bar is light.
//
// The shown product is the one the card face holds: the first of cardTypes at first, then each
// pick (the face and the benefits switch and the header shows the product's background picture,
// cleared for a product without a style; "Apply immediately" keeps its colours). "Apply
// immediately" opens the form for it (AddCardOpener), "Check progress" the progress page for its
// type; with no product both do nothing. moreAction() shows the three-row menu, built once;
// its rows do nothing.
#include "app/base/table/BaseTableViewController.hpp"
#include "app/card/apply/AddCardOpener.hpp"
#include "app/card/apply/CardProductHeader.hpp"
#include "app/card/model/CardTypeModel.hpp"

#include <memory>
#include <vector>

class MenuView;

class ApplyViewController : public BaseTableViewController {
public:
    std::vector<CardTypeModel> cardTypes;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    UIStatusBarStyle preferredStatusBarStyle() const override { return UIStatusBarStyle::lightContent; }

    // Shows the drop-down menu (the more button's action; the button stays hidden).
    void moreAction();

protected:
    void setupTableHeaderViews() override;

private:
    void setupViews();
    void showProduct(const CardTypeModel& cardType);
    void apply();
    void checkProgress();
    const std::shared_ptr<MenuView>& menu();

    std::shared_ptr<UIImageView> backgroudImageView_;
    CardProductSheet parts_;
    std::shared_ptr<MenuView> menu_;
    AddCardOpener opener_;
};

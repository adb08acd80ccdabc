#pragma once
// The card list at the root of the card tab, made without arguments with cards set before it is
// shown. requestUserCardList() refreshes the card cache and shows what it then holds. For now it
// shows the cards in the carousel below a title bar's height, with the navigation bar hidden
// (the card home feature builds the rest of the screen).
#include "app/base/controller/BaseViewController.hpp"
#include "app/card/model/CardModel.hpp"
#include "app/shell/RootViewControllerDelegate.hpp"

#include <memory>
#include <vector>

class CardCycleView;

class CardViewController : public BaseViewController, public RootViewControllerDelegate {
public:
    std::vector<CardModel> cards;

    void viewDidLoad() override;

    // Refreshes the card cache (CardsManager::updateCards), then sets cards from it and redraws,
    // also after a failed refresh. With showLoading, the screen's own loading indicator shows
    // until then. Nothing happens in the completion once the screen is gone.
    void requestUserCardList(bool showLoading = true);

    void root_viewWillDidAppear() override {}
    void root_viewWillDisappear() override {}

private:
    void setupViews();
    void updateViews();

    std::shared_ptr<CardCycleView> cardCycleView_;
};

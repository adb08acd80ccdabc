#pragma once
// The card tab's first screen. It shows nothing of its own (the navigation bar hidden, the
// activity indicator in its centre): it loads the user's cards (CardsManager::updateCards, the
// cache's list is taken also after a failed refresh) and the card products (GET
// "/card/all/credit") side by side, and once both have answered has its tab bar put the card
// home (changeToCard, at least one card, whatever the products) or the card-product offer
// (changeToApply, no card but products) in its place. With neither it hides the indicator and
// shows the toast "error" and stays blank until the tab appears again (the user comes back to
// it), which loads both again: an offline start is mended by coming back once online. It hands
// over at most once, and nothing happens when it is gone before the answers.
#include "app/base/controller/BaseViewController.hpp"
#include "app/card/model/CardModel.hpp"
#include "app/card/model/CardTypeModel.hpp"
#include "app/shell/RootViewControllerDelegate.hpp"

#include <functional>
#include <vector>

class SwitchCardOrReplayViewController : public BaseViewController, public RootViewControllerDelegate {
public:
    void viewDidLoad() override;

    void root_viewWillDidAppear() override;
    void root_viewWillDisappear() override {}

private:
    void setupViews();
    void request();
    void requestUserCardList(std::function<void()> completion);
    void requestSupportCardList(std::function<void()> completion);
    // Both loads answered: the hand-over, or the toast.
    void loaded();

    enum class State { loading, failed };

    std::vector<CardModel> cards_;
    std::vector<CardTypeModel> cardTypes_;
    State state_ = State::loading;
};

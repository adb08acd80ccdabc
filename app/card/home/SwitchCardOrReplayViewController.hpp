#pragma once
// The card tab's first screen. It shows nothing of its own (the navigation bar hidden, the
// activity indicator in its centre): it loads the user's cards (CardsManager::updateCards, the
// cache's list is taken also after a failed refresh) and the card products (GET
// "/card/all/credit") side by side, and once both have answered has its tab bar put the card
// home (changeToCard, at least one card, whatever the products) or the card-product offer
// (changeToApply, no card but products) in its place. With neither it hides the indicator and
// covers itself with an empty state (the page-load overlay) that says why and offers Retry:
// that the server cannot be reached (ServerReach.hpp, which also tells it once as a toast), or
// that the load failed. It loads both again on Retry, when the tab appears again (the user comes
// back to it) and when the server can be reached again, so an offline start fills in by itself
// once the server answers. It hands over at most once, and nothing happens when it is gone
// before the answers.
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
    // ServerReach::changedNotification: loads again after a failure once the server answers.
    void serverReachChanged();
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

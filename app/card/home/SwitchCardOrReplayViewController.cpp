/*
 * Decides what the card tab shows by loading the user's cards and the card products side by side,
 * then handing one of the two lists to the tab bar. request() starts both loads and loaded() runs
 * when both have ended, whatever their results. state_ ties the triggers together: returning to
 * the tab or a reachable server starts a new load only from the failed state.
 */
#include "app/card/home/SwitchCardOrReplayViewController.hpp"

#include "app/base/fullscreen/UIViewControllerFullScreen.hpp"
#include "app/card/CardsManager.hpp"
#include "app/extensions/UIViewLoading.hpp"
#include "app/network/API.hpp"
#include "app/network/CommonNetwork.hpp"
#include "app/network/ServerReach.hpp"
#include "app/resources/R.hpp"
#include "app/shell/BaseTabBarController.hpp"
#include "app/tools/NotificationKeys.hpp"
#include "app/tools/PageLoadView.hpp"
#include "platform/foundation/DispatchGroup.hpp"

void SwitchCardOrReplayViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setupViews();
    request();
}

void SwitchCardOrReplayViewController::setupViews()
{
    handlePrefersNavigationBarHidden(*this, true);
    addObserver(ServerReach::changedNotification, sharedOf(this), &SwitchCardOrReplayViewController::serverReachChanged);
}

// After a load that handed over nothing (an offline start), coming back to the tab loads again.
void SwitchCardOrReplayViewController::root_viewWillDidAppear()
{
    if (state_ == State::failed) {
        request();
    }
}

void SwitchCardOrReplayViewController::serverReachChanged()
{
    // While a load runs the state is loading, so the notification does not start a second one
    // beside it.
    if (state_ == State::failed && ServerReach::isReachable()) {
        request();
    }
}

void SwitchCardOrReplayViewController::request()
{
    // Set before anything is sent, so that both automatic triggers are held off from here on. The
    // empty state of an earlier attempt is then removed before the indicator appears.
    state_ = State::loading;
    s_dismiss(*view());
    showLoading(view());
    DispatchGroup group;
    // Each enter comes before its request, and notify is attached after both. Even a request that
    // completes at once can therefore not let the group finish before the other has been counted.
    // The lambdas' copies of group refer to the same count.
    group.enter();
    requestUserCardList([group] { group.leave(); });
    group.enter();
    requestSupportCardList([group] { group.leave(); });
    group.notify(DispatchQueue::main(), [weak = weakOf(this)] {
        if (auto self = weak.lock()) {
            self->loaded();
        }
    });
}

void SwitchCardOrReplayViewController::requestUserCardList(std::function<void()> completion)
{
    CardsManager::updateCards([weak = weakOf(this), completion = std::move(completion)] {
        if (auto self = weak.lock()) {
            self->cards_ = CardsManager::manager().cards;
        }
        // Called outside the check for the screen, because every enter needs its leave; skipping
        // it would keep the group from ever finishing.
        completion();
    });
}

void SwitchCardOrReplayViewController::requestSupportCardList(std::function<void()> completion)
{
    API::cardCreditList().apiRequest<CardTypeModel>(
        [weak = weakOf(this), completion = std::move(completion)](const APIModel<CardTypeModel>& model,
                                                                   std::int64_t code, const std::string&) {
            auto self = weak.lock();
            // A failed answer leaves cardTypes_ as it was, so products from an earlier load still
            // count in loaded().
            if (self && Common::isSuccess(code) && model.asList()) {
                self->cardTypes_ = *model.asList();
            }
            completion();
        });
}

void SwitchCardOrReplayViewController::loaded()
{
    hideLoading(view());
    state_ = State::failed; // until a hand-over replaces the screen
    auto tabBar = std::dynamic_pointer_cast<BaseTabBarController>(tabBarController());
    // Cards take precedence: a user with one card and three products goes to the card screen, and
    // the products matter only when there are no cards.
    if (!cards_.empty()) {
        if (tabBar) {
            tabBar->changeToCard(cards_);
        }
        return;
    }
    if (!cardTypes_.empty()) {
        if (tabBar) {
            tabBar->changeToApply(cardTypes_);
        }
        return;
    }
    // Nothing to hand over: an empty state that says why, with a way to ask again.
    const auto retry = [weak = weakOf(this)] {
        if (auto self = weak.lock()) {
            self->request();
        }
    };
    // Both lists are empty here. A reachable server gets the general failure state with its own
    // button title, an unreachable one the state that says so plus the separate notice. Either way
    // the button leads back to request().
    if (ServerReach::isReachable()) {
        PageLoadConfig config = PageLoadConfig::failed(retry);
        config.buttonTitle = RS::load_Btn_Retry();
        s_show(*view(), config);
        return;
    }
    s_show(*view(), PageLoadConfig::unreachable(retry));
    ServerReach::tellIfUnreachable();
}

#include "app/card/home/CardViewController.hpp"

#include "app/base/fullscreen/UIViewControllerFullScreen.hpp"
#include "app/card/CardsManager.hpp"
#include "app/card/view/CardCycleView.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIViewLoading.hpp"

void CardViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setupViews();
    updateViews();
}

void CardViewController::setupViews()
{
    handlePrefersNavigationBarHidden(*this, true);
    cardCycleView_ = make<CardCycleView>();
    CGRect frame = cardCycleView_->frame();
    frame.origin.y = statusBarHeight() + 44;
    cardCycleView_->setFrame(frame);
    view()->addSubview(cardCycleView_);
}

void CardViewController::requestUserCardList(bool showLoading)
{
    if (showLoading) {
        ::showLoading(view());
    }
    CardsManager::updateCards([weak = weakOf(this), showLoading] {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        if (showLoading) {
            hideLoading(self->view());
        }
        self->cards = CardsManager::manager().cards;
        self->updateViews();
    });
}

void CardViewController::updateViews()
{
    if (cardCycleView_) {
        cardCycleView_->setCards(cards);
    }
}

#include "app/card/home/CardViewController.hpp"

#include "app/card/CardsManager.hpp"
#include "app/extensions/UIViewLoading.hpp"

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
    // The list itself comes with the card home screen.
}

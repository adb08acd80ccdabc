#pragma once
// The user's cards as card faces in a horizontally paged carousel (CarouselPagerView), one page
// per card in list order, without an endless loop: each page is screenWidth - 48 wide, 8 apart,
// the centred one in the middle with 24 of inset on either side. The view is screenWidth wide
// and one card high.
//
//     auto carousel = make<CardCycleView>();
//     carousel->scrollToCardBlock = [weak = weakOf(this)](const CardModel& card) { ... };
//     carousel->setCards(cards);                       // reloads every page
//     carousel->pagerView()->scrollToItem(index, false); // the owner picks the page, silently
//
// scrollToCardBlock hears of the card a user's scroll centres, once per change; scrolling and
// reloading by code report nothing and keep the centred index. A tap on a page (centred or
// not) opens that card's detail page once: the face's own tap action handles it, and the pager
// reports no tap the face took.
#include "app/base/view/BaseView.hpp"
#include "app/card/model/CardModel.hpp"
#include "platform/ui/components/CarouselPagerView.hpp"

#include <functional>
#include <memory>
#include <vector>

class CardCycleView : public BaseView, public CarouselPagerDataSource, public CarouselPagerDelegate {
public:
    CardCycleView();

    std::function<void(const CardModel&)> scrollToCardBlock;

    const std::vector<CardModel>& cards() const { return cards_; }
    void setCards(std::vector<CardModel> cards);
    const std::shared_ptr<CarouselPagerView>& pagerView() const { return pagerView_; }

    int numberOfItems(CarouselPagerView& pagerView) override;
    std::shared_ptr<UICollectionViewCell> cellForItemAt(CarouselPagerView& pagerView, int index) override;
    CarouselPagerLayout layoutForPagerView(CarouselPagerView& pagerView) override;
    void didSelectedItemCell(CarouselPagerView& pagerView, UICollectionViewCell& cell, int index) override;
    void didScrollFromIndex(CarouselPagerView& pagerView, int fromIndex, int toIndex) override;

protected:
    void initialize() override;

private:
    void setupViews();

    std::vector<CardModel> cards_;
    std::shared_ptr<CarouselPagerView> pagerView_;
};

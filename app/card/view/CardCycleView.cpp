/*
 * Pages through a list of cards, acting as both data source and delegate of a carousel pager.
 * setCards replaces the list and reloads, after which the pager asks back for the count, the cells
 * and the layout. A tap opens the card's detail screen, and a scroll reports the new card through
 * scrollToCardBlock. Positions index cards_ throughout.
 */
#include "app/card/view/CardCycleView.hpp"

#include "app/base/cell/ClassLevel.hpp"
#include "app/card/detail/CardDetailViewController.hpp"
#include "app/card/view/CardCycleCell.hpp"
#include "app/card/view/CardView.hpp"
#include "app/extensions/CommonNavigation.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "platform/ui/lists/UICollectionView.hpp"

CardCycleView::CardCycleView() : BaseView(CGRect{0, 0, screenWidth(), itemSize<CardCycleCell>().height}) {}

void CardCycleView::initialize()
{
    BaseView::initialize();
    setupViews();
}

void CardCycleView::setupViews()
{
    pagerView_ = make<CarouselPagerView>(bounds());
    pagerView_->setDelegate(sharedOf(this));
    pagerView_->setDataSource(sharedOf(this));
    pagerView_->registerClass(AnyClass::of<CardCycleCell>(), cellID<CardCycleCell>());
    // The 24 on either side and the item width of screenWidth() - 48 add up to the full screen
    // width.
    pagerView_->collectionView()->setContentInset({0, 24, 0, 24});
    addSubview(pagerView_);
}

void CardCycleView::setCards(std::vector<CardModel> cards)
{
    // Replaced before the reload, because the pager's questions are answered from cards_.
    cards_ = std::move(cards);
    pagerView_->reloadData();
}

int CardCycleView::numberOfItems(CarouselPagerView&)
{
    return static_cast<int>(cards_.size());
}

std::shared_ptr<UICollectionViewCell> CardCycleView::cellForItemAt(CarouselPagerView& pagerView, int index)
{
    auto cell = pagerView.dequeueReusableCell(cellID<CardCycleCell>(), index);
    if (auto page = std::dynamic_pointer_cast<CardCycleCell>(cell)) {
        page->cardView()->setCard(cards_.at(static_cast<std::size_t>(index)));
    }
    return cell;
}

CarouselPagerLayout CardCycleView::layoutForPagerView(CarouselPagerView&)
{
    return {.itemSize = itemSize<CardCycleCell>(),
            .itemSpacing = 8,
            .itemHorizontalCenter = true,
            .layoutType = CarouselLayoutType::linear};
}

void CardCycleView::didSelectedItemCell(CarouselPagerView&, UICollectionViewCell&, int index)
{
    auto detail = make<CardDetailViewController>();
    // The model is set before the push, so the screen has its card when it appears.
    detail->model = cards_.at(static_cast<std::size_t>(index));
    Common::push(detail, true);
}

void CardCycleView::didScrollFromIndex(CarouselPagerView&, int, int toIndex)
{
    // The sign is tested before the cast, which would turn -1 into a huge number. With three cards
    // 0 to 2 pass; with an empty list nothing is reported.
    if (scrollToCardBlock && toIndex >= 0 && static_cast<std::size_t>(toIndex) < cards_.size()) {
        scrollToCardBlock(cards_[static_cast<std::size_t>(toIndex)]);
    }
}

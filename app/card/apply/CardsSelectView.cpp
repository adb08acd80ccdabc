/*
 * The strip is the data source and delegate of its own horizontal collection view and fills the
 * cells from cards_. Which cell is marked is kept only in selectIndex, never read back from a
 * cell, so a change shows when the cells are next asked for. A tap moves the index, reloads and
 * then reports the product.
 */
#include "app/card/apply/CardsSelectView.hpp"

#include "app/base/cell/ClassLevel.hpp"
#include "app/card/apply/CardSelectCell.hpp"
#include "app/extensions/ListRegistration.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/lists/UICollectionView.hpp"
#include "platform/ui/lists/UICollectionViewFlowLayout.hpp"

CardsSelectView::CardsSelectView()
    : BaseView(CGRect{0, 0, screenWidth() - 32 * widthScale(), 91 * widthScale()}), builds_(true)
{
}

// Building waits for this step, not the constructor, because setupViews hands out shared pointers
// to this object, which need an owner to exist already.
void CardsSelectView::initialize()
{
    BaseView::initialize();
    if (builds_) {
        setupViews();
    }
}

void CardsSelectView::setupViews()
{
    setBackgroundColor(Color::lightBackground1());
    auto layout = make<UICollectionViewFlowLayout>();
    // A cell is as high as the strip, 91 times the scale, so the items form a single row.
    layout->itemSize = itemSize<CardSelectCell>();
    layout->scrollDirection = UICollectionViewScrollDirection::horizontal;
    layout->minimumLineSpacing = 0;
    layout->minimumInteritemSpacing = 0;
    collection_ = make<UICollectionView>(bounds(), layout);
    collection_->setBackgroundColor(Color::lightBackground1());
    collection_->setDelegate(std::static_pointer_cast<UICollectionViewDelegateFlowLayout>(sharedOf(this)));
    collection_->setDataSource(std::static_pointer_cast<UICollectionViewDataSource>(sharedOf(this)));
    collection_->showsHorizontalScrollIndicator = false;
    collection_->showsVerticalScrollIndicator = false;
    register_(*collection_, AnyClass::of<CardSelectCell>());
    addSubview(collection_);
}

void CardsSelectView::setCards(std::vector<CardTypeModel> cards)
{
    cards_ = std::move(cards);
    // There is no collection view when the picker was made with a frame; the list is then only
    // stored.
    if (collection_) {
        collection_->reloadData();
    }
}

int CardsSelectView::numberOfItemsInSection(UICollectionView&, int)
{
    return static_cast<int>(cards_.size());
}

std::shared_ptr<UICollectionViewCell> CardsSelectView::cellForItemAt(UICollectionView& collectionView,
                                                                     const IndexPath& indexPath)
{
    auto cell = collectionView.dequeueReusableCell(cellID<CardSelectCell>(), indexPath);
    if (auto item = std::dynamic_pointer_cast<CardSelectCell>(cell)) {
        const auto index = static_cast<std::size_t>(indexPath.item());
        // A negative item turns into a huge unsigned index and fails the same test as one past the
        // end.
        item->setCard(index < cards_.size() ? std::optional(cards_[index]) : std::nullopt);
        item->setSelectFlag(indexPath.item() == selectIndex);
    }
    return cell;
}

void CardsSelectView::didSelectItemAt(UICollectionView& collectionView, const IndexPath& indexPath)
{
    const int item = indexPath.item();
    // cards_ may have been replaced since the cells were shown, so the index is checked again
    // before it is used.
    if (item == selectIndex || item < 0 || static_cast<std::size_t>(item) >= cards_.size()) {
        return;
    }
    // The index must change before the reload, since cellForItemAt compares each item with it to
    // place the mark. The block runs last and so finds the new selection in place.
    selectIndex = item;
    collectionView.reloadData();
    if (cardSelectBlock) {
        const CardTypeModel chosen = cards_[static_cast<std::size_t>(item)]; // the block may replace the list
        cardSelectBlock(chosen);
    }
}

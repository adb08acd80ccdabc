/*
 * Builds a horizontal collection view over datas_ and acts as its data source and delegate.
 * Construction with chips sets working_, which lets initialize() build the row; a view made from a
 * frame alone stays empty. Cells and sizes are read from datas_ by item index, so the selection
 * lives in that vector's flags. A tap rewrites the flags, reloads the row from them and then
 * reports the chip through selectBlock.
 */
#include "app/tools/filter/FilterView.hpp"

#include "app/base/cell/ClassLevel.hpp"
#include "app/extensions/ListRegistration.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/filter/FilterCell.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"
#include "platform/ui/lists/UICollectionView.hpp"
#include "platform/ui/lists/UICollectionViewFlowLayout.hpp"

#include <cstddef>

void FilterView::initialize()
{
    BaseView::initialize();
    if (working_) {
        setupViews();
    }
}

void FilterView::setupViews()
{
    setBackgroundColor(Color::lightBackground1());
    auto layout = make<UICollectionViewFlowLayout>();
    layout->scrollDirection = UICollectionViewScrollDirection::horizontal;
    layout->minimumLineSpacing = 16;
    collection_ = make<UICollectionView>(CGRect{}, layout);
    // The view must already be owned by a shared pointer here, which is why this runs from
    // initialize() and not from the constructor.
    collection_->setDelegate(std::static_pointer_cast<UICollectionViewDelegateFlowLayout>(sharedOf(this)));
    collection_->setDataSource(std::static_pointer_cast<UICollectionViewDataSource>(sharedOf(this)));
    register_(*collection_, AnyClass::of<FilterCell>());
    collection_->setContentInset({.top = 0, .left = 24, .bottom = 0, .right = 24});
    collection_->setBackgroundColor(Color::lightBackground1());
    addSubview(collection_);
    collection_->snp().makeConstraints([&](ConstraintMaker& make) { make.edges().equalToSuperview(); });
}

int FilterView::numberOfItemsInSection(UICollectionView& /*collectionView*/, int /*section*/)
{
    return static_cast<int>(datas_.size());
}

std::shared_ptr<UICollectionViewCell> FilterView::cellForItemAt(UICollectionView& collectionView,
                                                                const IndexPath& indexPath)
{
    auto cell = collectionView.dequeueReusableCell(cellID<FilterCell>(), indexPath);
    if (auto chip = std::dynamic_pointer_cast<FilterCell>(cell)) {
        chip->setModel(datas_.at(static_cast<std::size_t>(indexPath.item())));
    }
    return cell;
}

CGSize FilterView::sizeForItemAt(UICollectionView& /*collectionView*/, UICollectionViewLayout& /*layout*/,
                                 const IndexPath& indexPath)
{
    return FilterCell::itemSize(datas_.at(static_cast<std::size_t>(indexPath.item())).text);
}

void FilterView::didSelectItemAt(UICollectionView& collectionView, const IndexPath& indexPath)
{
    const auto tapped = static_cast<std::size_t>(indexPath.item());
    if (tapped >= datas_.size()) {
        return;
    }
    // Holds the view for the rest of the call, since selectBlock may drop the caller's last
    // reference to it.
    auto self = sharedOf(this);
    // Exactly one flag ends up set: with four chips and a tap on item 2 they become false, false,
    // true, false.
    for (std::size_t i = 0; i < datas_.size(); ++i) {
        datas_[i].selectFlag = i == tapped;
    }
    collectionView.reloadData();
    // Comes after the reload, which would discard a selection made before it.
    collectionView.selectItem(indexPath, true, UICollectionViewScrollPosition::centeredHorizontally);
    if (selectBlock) {
        const FilterModel chip = datas_[tapped];
        selectBlock(chip);
    }
}

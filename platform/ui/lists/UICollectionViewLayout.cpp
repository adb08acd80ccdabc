/*
 * Gives the answers of a layout that places no items, and passes an invalidation on to the
 * collection view as long as that view still exists.
 */
#include "platform/ui/lists/UICollectionViewLayout.hpp"

#include "platform/ui/lists/UICollectionView.hpp"

std::vector<UICollectionViewLayoutAttributes> UICollectionViewLayout::layoutAttributesForElements(const CGRect&) const
{
    return {};
}

std::optional<UICollectionViewLayoutAttributes> UICollectionViewLayout::layoutAttributesForItem(const IndexPath&) const
{
    return std::nullopt;
}

void UICollectionViewLayout::invalidateLayout()
{
    if (auto collection = collectionView()) {
        collection->layoutWasInvalidated();
    }
}

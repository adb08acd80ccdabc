#pragma once
// How a collection view places its items: a layout works out, for the collection view it
// serves, the frame of every item (in content coordinates) and the content size. The collection
// view asks prepare() after a reload, an invalidateLayout() or a change of its size, then reads
// the answers until the next prepare().
#include "platform/foundation/Object.hpp"
#include "platform/ui/core/Geometry.hpp"
#include "platform/ui/lists/IndexPath.hpp"

#include <memory>
#include <optional>
#include <vector>

class UICollectionView;

struct UICollectionViewLayoutAttributes {
    IndexPath indexPath;
    CGRect frame;
};

class UICollectionViewLayout : public NSObject {
public:
    // The collection view using this layout (held weakly), or nullptr.
    std::shared_ptr<UICollectionView> collectionView() const { return collectionView_.lock(); }

    virtual void prepare() {}
    virtual CGSize collectionViewContentSize() const { return {}; }
    // Items whose frames meet `rect`, in index order.
    virtual std::vector<UICollectionViewLayoutAttributes> layoutAttributesForElements(const CGRect& rect) const;
    virtual std::optional<UICollectionViewLayoutAttributes> layoutAttributesForItem(const IndexPath& indexPath) const;

    // Asks the collection view for a new prepare() at its next layout pass.
    void invalidateLayout();

protected:
    UICollectionViewLayout() = default;

private:
    friend class UICollectionView;
    std::weak_ptr<UICollectionView> collectionView_;
};

#pragma once
// What a collection view asks of its data source and its delegate (both held weakly). As for
// tables, each of the platform's collectionView(_:...) members is named after its first label;
// members with a body give the platform's default.
#include "platform/ui/core/Geometry.hpp"
#include "platform/ui/lists/IndexPath.hpp"
#include "platform/ui/lists/UIScrollView.hpp"

#include <memory>
#include <string>

class UICollectionReusableView;
class UICollectionView;
class UICollectionViewCell;
class UICollectionViewLayout;

class UICollectionViewDataSource {
public:
    virtual ~UICollectionViewDataSource() = default;
    // 1 by default.
    virtual int numberOfSections(UICollectionView& collectionView);
    virtual int numberOfItemsInSection(UICollectionView& collectionView, int section) = 0;
    virtual std::shared_ptr<UICollectionViewCell> cellForItemAt(UICollectionView& collectionView,
                                                                const IndexPath& indexPath) = 0;
};

// Also the collection view's scroll view delegate.
class UICollectionViewDelegate : public virtual UIScrollViewDelegate {
public:
    // A tap on an item: every tap, also on the item already selected.
    virtual void didSelectItemAt(UICollectionView& collectionView, const IndexPath& indexPath);
    // The item selected before, when a tap moves the selection.
    virtual void didDeselectItemAt(UICollectionView& collectionView, const IndexPath& indexPath);
};

// The flow layout's questions (UICollectionViewFlowLayout.hpp). The defaults answer with the
// layout's own fields, so a delegate overrides only what varies.
class UICollectionViewDelegateFlowLayout : public UICollectionViewDelegate {
public:
    virtual CGSize sizeForItemAt(UICollectionView& collectionView, UICollectionViewLayout& layout,
                                 const IndexPath& indexPath);
    virtual UIEdgeInsets insetForSectionAt(UICollectionView& collectionView, UICollectionViewLayout& layout,
                                           int section);
    virtual CGFloat minimumLineSpacingForSectionAt(UICollectionView& collectionView, UICollectionViewLayout& layout,
                                                   int section);
    virtual CGFloat minimumInteritemSpacingForSectionAt(UICollectionView& collectionView,
                                                        UICollectionViewLayout& layout, int section);
};

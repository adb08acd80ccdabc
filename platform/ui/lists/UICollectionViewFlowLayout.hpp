#pragma once
// The flow layout: items in lines, one section after another. Vertical scrolling fills lines
// from left to right and starts a new line below when the next item does not fit across the
// collection view's width (between its content insets and the section's insets; sums that
// overshoot by rounding only still fit); items of a line are centred on the line's height.
// Horizontal scrolling fills columns from top to bottom and starts a new column to the right.
// Items are placed from the start of their line: a line that is not full is not spread out
// (the collection views of this app rely on left-aligned lines). Every section starts a new
// line, after its insets.
//
//     auto layout = make<UICollectionViewFlowLayout>();
//     layout->scrollDirection = UICollectionViewScrollDirection::horizontal;
//     layout->itemSize = {64, 64};
//     layout->minimumLineSpacing = 16;    // between lines (here: between columns)
//     auto strip = make<UICollectionView>(CGRect{}, layout);
//
// Item size, spacings and insets come from the delegate when it answers
// (UICollectionViewDelegateFlowLayout, UICollectionView.hpp), else from the fields below.
// Headers and footers (headerReferenceSize...) are kept and not shown.
#include "platform/ui/lists/UICollectionViewLayout.hpp"

#include <vector>

enum class UICollectionViewScrollDirection { vertical, horizontal };

class UICollectionViewFlowLayout : public UICollectionViewLayout {
public:
    UICollectionViewFlowLayout() = default;

    UICollectionViewScrollDirection scrollDirection = UICollectionViewScrollDirection::vertical;
    CGSize itemSize{50, 50};
    CGSize estimatedItemSize;
    CGFloat minimumLineSpacing = 10;
    CGFloat minimumInteritemSpacing = 10;
    UIEdgeInsets sectionInset;
    CGSize headerReferenceSize;
    CGSize footerReferenceSize;

    void prepare() override;
    CGSize collectionViewContentSize() const override { return contentSize_; }
    std::vector<UICollectionViewLayoutAttributes> layoutAttributesForElements(const CGRect& rect) const override;
    std::optional<UICollectionViewLayoutAttributes> layoutAttributesForItem(const IndexPath& indexPath) const override;

private:
    std::vector<std::vector<CGRect>> frames_; // per section, per item
    CGSize contentSize_;
};

/*
 * Computes one frame per item and a content size from the collection view's counts, sizes,
 * spacings and insets. prepare() does all the work in a single pass and keeps the result in
 * frames_ and contentSize_. The two queries only read that cache, so they answer for the last
 * prepare() and find nothing before the first one. Both scrolling directions share the same code:
 * it reckons with a position across the lines and one along the scroll, and turns them into x and
 * y when a frame is made.
 */
#include "platform/ui/lists/UICollectionViewFlowLayout.hpp"

#include "platform/ui/lists/UICollectionView.hpp"

#include <algorithm>

namespace {

// How far a line may be overshot by rounding and still hold the item (widths of w / n).
constexpr CGFloat kFitTolerance = 1e-3;

struct SectionMetrics {
    UIEdgeInsets inset;
    CGFloat lineSpacing;
    CGFloat interitemSpacing;
};

} // namespace

void UICollectionViewFlowLayout::prepare()
{
    // Clearing comes before the check for a collection view, so a layout whose view is gone
    // reports no items instead of old frames.
    frames_.clear();
    contentSize_ = {};
    auto collection = collectionView();
    if (!collection) {
        return;
    }
    auto delegate = collection->flowDelegate();
    const bool vertical = scrollDirection == UICollectionViewScrollDirection::vertical;
    UIEdgeInsets contentInset = collection->contentInset();
    CGSize bounds = collection->bounds().size;
    // The extent across the scrolling direction that lines fill.
    CGFloat across = vertical ? bounds.width - contentInset.left - contentInset.right
                              : bounds.height - contentInset.top - contentInset.bottom;
    // Insets larger than the view would make the extent negative. With 0 the pass still works,
    // because a line takes its first item whatever its size.
    across = std::max<CGFloat>(0, across);

    CGFloat along = 0; // where the next section starts, in the scrolling direction
    int sections = collection->numberOfSections();
    frames_.resize(static_cast<std::size_t>(std::max(0, sections)));
    for (int s = 0; s < sections; ++s) {
        SectionMetrics m{sectionInset, minimumLineSpacing, minimumInteritemSpacing};
        // With a delegate all three values come from it; the fields above count here only when
        // there is none.
        if (delegate) {
            m.inset = delegate->insetForSectionAt(*collection, *this, s);
            m.lineSpacing = delegate->minimumLineSpacingForSectionAt(*collection, *this, s);
            m.interitemSpacing = delegate->minimumInteritemSpacingForSectionAt(*collection, *this, s);
        }
        // In the layout's own terms: "start"/"end" run across the lines, "before"/"after" along.
        CGFloat start = vertical ? m.inset.left : m.inset.top;
        // The content inset is already out of `across`, so only the section's inset is taken off.
        // With 375 across and 16 on both sides, a line runs from 16 to 359.
        CGFloat end = across - (vertical ? m.inset.right : m.inset.bottom);
        along += vertical ? m.inset.top : m.inset.left;

        int items = collection->numberOfItems(s);
        auto& frames = frames_[static_cast<std::size_t>(s)];
        frames.reserve(static_cast<std::size_t>(std::max(0, items)));
        std::size_t lineFirst = 0;
        CGFloat cursor = start;   // across
        CGFloat lineDepth = 0;    // along: the line's thickness
        auto finishLine = [&] {
            // Centre the line's items on its thickness.
            for (std::size_t i = lineFirst; i < frames.size(); ++i) {
                CGRect& f = frames[i];
                if (vertical) {
                    f.origin.y += (lineDepth - f.height()) / 2;
                } else {
                    f.origin.x += (lineDepth - f.width()) / 2;
                }
            }
        };
        for (int i = 0; i < items; ++i) {
            CGSize size = delegate ? delegate->sizeForItemAt(*collection, *this, IndexPath{.section = s, .row = i}) : itemSize;
            size = {std::max<CGFloat>(0, size.width), std::max<CGFloat>(0, size.height)};
            CGFloat extent = vertical ? size.width : size.height;
            CGFloat depth = vertical ? size.height : size.width;
            // The first test lets an item wider than the line stand alone instead of breaking
            // lines for ever. With a line from 0 to 100, spacing 10 and items 45 wide, the second
            // item ends at 55 + 45 = 100 and fits; the third would end at 155 and wraps.
            if (frames.size() > lineFirst && cursor + extent > end + kFitTolerance) {
                finishLine();
                along += lineDepth + m.lineSpacing;
                lineFirst = frames.size();
                cursor = start;
                lineDepth = 0;
            }
            frames.push_back(vertical ? CGRect{cursor, along, size.width, size.height}
                                      : CGRect{along, cursor, size.width, size.height});
            cursor += extent + m.interitemSpacing;
            lineDepth = std::max(lineDepth, depth);
        }
        // Nothing follows the last line to close it, so it is finished here, without line spacing
        // after it. A section with no items adds only its insets.
        if (frames.size() > lineFirst) {
            finishLine();
            along += lineDepth;
        }
        along += vertical ? m.inset.bottom : m.inset.right;
    }
    // `across` leaves out the content insets, so content and insets together just fill the view
    // and that axis has nothing to scroll.
    contentSize_ = vertical ? CGSize{across, along} : CGSize{along, across};
}

std::vector<UICollectionViewLayoutAttributes> UICollectionViewFlowLayout::layoutAttributesForElements(
    const CGRect& rect) const
{
    std::vector<UICollectionViewLayoutAttributes> found;
    // Every frame is tested, so the cost grows with the number of items, not with the size of
    // `rect`. The nested loops give the index order that the base class promises.
    for (std::size_t s = 0; s < frames_.size(); ++s) {
        for (std::size_t i = 0; i < frames_[s].size(); ++i) {
            if (frames_[s][i].intersects(rect)) {
                found.push_back({IndexPath{.section = static_cast<int>(s), .row = static_cast<int>(i)}, frames_[s][i]});
            }
        }
    }
    return found;
}

std::optional<UICollectionViewLayoutAttributes> UICollectionViewFlowLayout::layoutAttributesForItem(
    const IndexPath& indexPath) const
{
    // Paths outside the last prepared counts get no answer, which covers a path kept from before a
    // reload that removed items.
    if (indexPath.section < 0 || static_cast<std::size_t>(indexPath.section) >= frames_.size()) {
        return std::nullopt;
    }
    const auto& frames = frames_[static_cast<std::size_t>(indexPath.section)];
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= frames.size()) {
        return std::nullopt;
    }
    return UICollectionViewLayoutAttributes{indexPath, frames[static_cast<std::size_t>(indexPath.row)]};
}

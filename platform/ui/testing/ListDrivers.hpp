#pragma once
// A finger for the lists, over synthetic_touches (SyntheticTouches.hpp): each helper runs whole
// touch sequences through the root's dispatcher and pumps the main run loop; drags move the
// virtual clock. They return the view the touch went down on (nullptr: nothing was hit, or the
// row or item is not in sight).
//
//     list_drivers::tapRow(table, {.section = 0, .row = 3});
//     list_drivers::drag(table, -300);        // the finger moves up 300: the content follows
//     list_drivers::pullDown(table);          // past the refresh header's threshold, released
//
// HeldDrag keeps the finger down between moves, for a picture or a test of a pull in progress.
#include "platform/ui/core/Geometry.hpp"
#include "platform/ui/lists/IndexPath.hpp"

#include <memory>

class UICollectionView;
class UIScrollView;
class UITableView;
class UITouch;
class UIView;

namespace list_drivers {

// A tap on the row's cell, or on the item's cell.
std::shared_ptr<UIView> tapRow(const std::shared_ptr<UITableView>& table, const IndexPath& indexPath);
std::shared_ptr<UIView> tapItem(const std::shared_ptr<UICollectionView>& collection, const IndexPath& indexPath);

// A vertical drag from the middle of the scroll view, the finger moving `dy` points (negative:
// upwards, towards the end of the content), then lifted.
std::shared_ptr<UIView> drag(const std::shared_ptr<UIScrollView>& scrollView, CGFloat dy);
// The same across: the finger moves `dx` points (negative: to the left).
std::shared_ptr<UIView> dragAcross(const std::shared_ptr<UIScrollView>& scrollView, CGFloat dx);

// How far past a control's threshold the pulls go.
inline constexpr CGFloat pullMargin = 20;
// Down from wherever the content is, until the header strip is in sight by pullMargin more
// than its height, then lifted.
std::shared_ptr<UIView> pullDown(const std::shared_ptr<UIScrollView>& scrollView);
// Up past the end of the content (or of the view, for short content) by the footer's height
// and pullMargin, then lifted.
std::shared_ptr<UIView> pullUp(const std::shared_ptr<UIScrollView>& scrollView);

// A drag whose finger stays down until release() (or the end of the object). It holds the
// root of the view's tree weakly: once that is gone, there is nothing left to lift.
class HeldDrag {
public:
    // The finger goes down in the middle of the view and moves by `translation`.
    HeldDrag(const std::shared_ptr<UIView>& view, CGPoint translation);
    ~HeldDrag();
    HeldDrag(const HeldDrag&) = delete;
    HeldDrag& operator=(const HeldDrag&) = delete;

    // Moves on by `translation` (in steps, over a tenth of a second of virtual time).
    void moveBy(CGPoint translation);
    // Lifts the finger where it is; afterwards nothing.
    void release();

private:
    std::weak_ptr<UIView> root_;
    std::shared_ptr<UITouch> touch_;
    CGPoint at_;
};

} // namespace list_drivers

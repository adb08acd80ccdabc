/*
 * Works lists with synthetic touches. Taps look up the cell at an index path; pulls work out a
 * distance from the current scroll geometry and pass it to drag. HeldDrag talks to the dispatcher
 * itself, because its touch has to stay open between calls: the constructor puts the finger down,
 * moveBy continues from the stored point, and release ends it.
 */
#include "platform/ui/testing/ListDrivers.hpp"

#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/internal/TouchDispatcher.hpp"
#include "platform/ui/lists/UICollectionView.hpp"
#include "platform/ui/lists/UICollectionViewCell.hpp"
#include "platform/ui/lists/UITableView.hpp"
#include "platform/ui/lists/UITableViewCell.hpp"
#include "platform/ui/lists/refresh/RefreshFooter.hpp"
#include "platform/ui/lists/refresh/RefreshHeader.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"

#include <algorithm>

namespace list_drivers {

std::shared_ptr<UIView> tapRow(const std::shared_ptr<UITableView>& table, const IndexPath& indexPath)
{
    return table ? synthetic_touches::tap(table->cellForRow(indexPath)) : nullptr;
}

std::shared_ptr<UIView> tapItem(const std::shared_ptr<UICollectionView>& collection, const IndexPath& indexPath)
{
    return collection ? synthetic_touches::tap(collection->cellForItem(indexPath)) : nullptr;
}

std::shared_ptr<UIView> drag(const std::shared_ptr<UIScrollView>& scrollView, CGFloat dy)
{
    return synthetic_touches::pan(scrollView, {0, dy});
}

std::shared_ptr<UIView> dragAcross(const std::shared_ptr<UIScrollView>& scrollView, CGFloat dx)
{
    return synthetic_touches::pan(scrollView, {dx, 0});
}

// With an offset of 100 and a top inset of 20 the start is 120 away. Content already pulled past
// its start gives a negative distance, which counts as 0.
std::shared_ptr<UIView> pullDown(const std::shared_ptr<UIScrollView>& scrollView)
{
    if (!scrollView) {
        return nullptr;
    }
    // From the current offset to the start of the content, then the header strip and more.
    CGFloat toStart = scrollView->contentOffset().y + scrollView->contentInset().top;
    return drag(scrollView, std::max<CGFloat>(0, toStart) + RefreshHeader::height + pullMargin);
}

std::shared_ptr<UIView> pullUp(const std::shared_ptr<UIScrollView>& scrollView)
{
    if (!scrollView) {
        return nullptr;
    }
    UIEdgeInsets inset = scrollView->contentInset();
    CGFloat visible = scrollView->bounds().height() - inset.top - inset.bottom;
    CGFloat beyond = scrollView->contentSize().height - visible;
    // The offset at which the content rests at its end. For bounds of 600, insets of 20 and 30 and
    // content of 1000, visible is 550, beyond 450 and end 430. Short content rests at minus the
    // top inset.
    CGFloat end = beyond > 0 ? beyond - inset.top : -inset.top;
    CGFloat toEnd = end - scrollView->contentOffset().y;
    return drag(scrollView, -(std::max<CGFloat>(0, toEnd) + RefreshFooter::height + pullMargin));
}

// ---- a held finger ----

namespace {

constexpr int kSteps = 5;
constexpr TimeInterval kStepTime = 0.02;

} // namespace

HeldDrag::HeldDrag(const std::shared_ptr<UIView>& view, CGPoint translation)
{
    // Leaves touch_ empty, which turns moveBy and release into no-ops.
    if (!view) {
        return;
    }
    auto root = synthetic_touches::rootOf(view);
    root_ = root;
    auto dispatcher = TouchDispatcher::forRoot(root);
    CGRect b = view->bounds();
    at_ = view->convertPoint({b.midX(), b.midY()}, root.get());
    touch_ = dispatcher->touchDown(at_);
    RunLoop::main().runUntilIdle();
    moveBy(translation);
}

HeldDrag::~HeldDrag()
{
    release();
}

// The translation is in the root's coordinates, unlike that of synthetic_touches::pan, which is in
// the view's.
void HeldDrag::moveBy(CGPoint translation)
{
    auto root = root_.lock();
    if (!touch_ || !root) {
        return;
    }
    auto dispatcher = TouchDispatcher::forRoot(root);
    // Copied first, since at_ changes at each step and the fractions are taken from where this
    // move began.
    CGPoint from = at_;
    for (int i = 1; i <= kSteps; ++i) {
        RunLoop::main().advance(kStepTime);
        CGFloat f = static_cast<CGFloat>(i) / kSteps;
        at_ = {from.x + translation.x * f, from.y + translation.y * f};
        dispatcher->touchMove(touch_, at_);
        RunLoop::main().runUntilIdle();
    }
}

void HeldDrag::release()
{
    auto root = root_.lock();
    // Emptied before the lift, so a second release, from the destructor or from a handler run by
    // the lift, finds no touch and returns.
    auto touch = std::move(touch_);
    touch_.reset();
    if (!touch || !root) {
        return;
    }
    TouchDispatcher::forRoot(root)->touchUp(touch);
    RunLoop::main().runUntilIdle();
}

} // namespace list_drivers

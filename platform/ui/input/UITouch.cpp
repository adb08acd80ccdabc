/*
 * Converts a touch's stored root-view points to a view's coordinates on request, and lists its
 * recognisers still alive.
 */
#include "platform/ui/input/UITouch.hpp"

#include "platform/ui/input/UIGestureRecognizer.hpp"
#include "platform/ui/core/UIView.hpp"

CGPoint UITouch::convert(CGPoint inRoot, const UIView* view) const
{
    // The points are already in root coordinates, so this path works even after the root view is
    // gone.
    if (!view) {
        return inRoot;
    }
    auto root = window_.lock();
    return view->convertPointFrom(inRoot, root.get());
}

CGPoint UITouch::locationIn(const UIView* view) const
{
    return convert(location_, view);
}

CGPoint UITouch::previousLocationIn(const UIView* view) const
{
    return convert(previousLocation_, view);
}

std::vector<std::shared_ptr<UIGestureRecognizer>> UITouch::gestureRecognizers() const
{
    std::vector<std::shared_ptr<UIGestureRecognizer>> result;
    for (const auto& weak : recognizers_) {
        // Expired entries are skipped, not erased; the rest keep their order.
        if (auto recognizer = weak.lock()) {
            result.push_back(recognizer);
        }
    }
    return result;
}

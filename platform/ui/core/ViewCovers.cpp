/*
 * Finds what opaque siblings hide: laterCovers() gathers their rectangles in window coordinates,
 * and isCovered() tests a rectangle against such a list.
 */
#include "platform/ui/core/ViewCovers.hpp"

#include "platform/ui/core/UIView.hpp"

#include <algorithm>

namespace view_covers {

bool isCover(const UIView& view)
{
    const auto background = view.backgroundColor();
    return !view.isHidden() && view.alpha() >= 0.99 && background && background->alphaComponent() >= 0.99;
}

std::vector<std::vector<CGRect>> laterCovers(const UIView& view, const UIView& window)
{
    const auto& subviews = view.subviews();
    std::vector<std::vector<CGRect>> covers(subviews.size());
    if (&view == &window) {
        return covers; // the window's own layers are not judged
    }
    std::vector<CGRect> later;
    // Goes from front to back, so each subview gets only what is drawn after it: of three opaque
    // siblings, the first gets two rectangles, the last none.
    for (std::size_t i = subviews.size(); i-- > 0;) {
        covers[i] = later;
        if (isCover(*subviews[i])) {
            later.push_back(subviews[i]->convertRect(subviews[i]->bounds(), &window));
        }
    }
    return covers;
}

bool isCovered(const CGRect& rect, const std::vector<CGRect>& covers)
{
    if (rect.isEmpty()) {
        return false;
    }
    // One cover must hold the whole rectangle; two that each hide half do not add up.
    return std::any_of(covers.begin(), covers.end(), [&](const CGRect& cover) {
        return cover.minX() <= rect.minX() && cover.minY() <= rect.minY() && cover.maxX() >= rect.maxX() &&
               cover.maxY() >= rect.maxY();
    });
}

} // namespace view_covers

#pragma once
// What an opaque view drawn over others hides from a person, for the walks of a window's views
// that list what is shown (the printout's texts, the journeys' texts and targets): a view is
// under a cover when a later sibling of it or of one of its ancestors that hides what is under
// it (cover) holds the whole of the view's part in sight. A page under the network-error cover
// is such a view. Only covers inside the window's layers count: the layers themselves (a screen
// presented over another, the keyboard area) are left to the walks' other rules.
//
//     std::vector<CGRect> covers;                          // over the window: none
//     auto over = view_covers::laterCovers(*parent, window); // one list per subview
//     // subview i: covers + over[i]; view_covers::isCovered(seen, thoseCovers)
#include "platform/ui/core/Geometry.hpp"

#include <vector>

class UIView;

namespace view_covers {

// Whether the view hides what is drawn under it within its frame: shown, fully opaque, with a
// background colour of full alpha.
bool isCover(const UIView& view);
// For each subview of `view`, in order, the frames in `window`'s coordinates of its later
// siblings that are covers (none for the window's own subviews).
std::vector<std::vector<CGRect>> laterCovers(const UIView& view, const UIView& window);
// Whether the rectangle (in the same coordinates) lies wholly inside one of the covers; an
// empty rectangle is never covered.
bool isCovered(const CGRect& rect, const std::vector<CGRect>& covers);

} // namespace view_covers

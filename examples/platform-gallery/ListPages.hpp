#pragma once
// The gallery's list pages: a list screen in a window (a table header fitted to its content,
// titled sections of two-label rows with separators, and the refresh header pulled down by a
// finger that is still on the glass), and a page of collection views (a horizontal strip, a
// chip row with one chip selected, a left-aligned grid) with a table loading more below.
#include "examples/platform-gallery/LayoutPages.hpp"

#include <vector>

namespace gallery {

// "screens-list", "lists-collections".
std::vector<Page> listPages();

} // namespace gallery

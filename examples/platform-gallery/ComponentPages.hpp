#pragma once
// The gallery's component pages: code-entry rows in their three states, the card carousel
// resting on its middle card with both neighbours peeking in, and a paging screen (a header, the
// segmented title bar pinned under it with its line indicator, and one list per title) after a
// finger has scrolled the header partly away.
#include "examples/platform-gallery/LayoutPages.hpp"

#include <vector>

namespace gallery {

// "components-code-box", "components-carousel", "components-paging".
std::vector<Page> componentPages();

} // namespace gallery

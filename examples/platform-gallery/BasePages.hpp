#pragma once
// The gallery's pages of the app's screen bases: a tab root screen with the tab bar, a pushed
// screen with the back arrow, its title in Roboto 16 and no tab bar, and the same pushed screen
// after its bar was repainted light grey.
#include "examples/platform-gallery/LayoutPages.hpp"

#include <vector>

namespace gallery {

// "base-tab-root", "base-pushed", "base-pushed-lightgray".
std::vector<Page> basePages();

} // namespace gallery

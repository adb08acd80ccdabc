#pragma once
// The gallery's pages of the in-app browser: a page half loaded under its title, and the page's
// confirm panel over it.
#include "examples/platform-gallery/LayoutPages.hpp"

#include <vector>

namespace gallery {

// "browser-loading", "browser-confirm".
std::vector<Page> browserPages();

} // namespace gallery

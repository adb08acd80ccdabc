#pragma once
// The gallery's pages of the in-app browser: a page half loaded under its title, the page's
// confirm panel over it, and what the page bridge shows: a confirm dialog and the image browser.
#include "examples/platform-gallery/LayoutPages.hpp"

#include <vector>

namespace gallery {

// "browser-loading", "browser-confirm", "browser-bridge-dialog", "browser-bridge-images".
std::vector<Page> browserPages();

} // namespace gallery

#pragma once
// The gallery's pages laid out by constraints: a form of rows, a card of title/value pairs that
// takes its height from its content, and a self-sizing popup presented in a window.
#include "examples/common/GalleryPages.hpp"

#include <vector>

namespace gallery {

// "layout-form", "layout-card", "layout-popup".
std::vector<Page> layoutPages();

} // namespace gallery

#pragma once
// The gallery's text-input pages: a sign-up form with one field focused (the keyboard up) and
// one showing an error, and an action sheet holding a date picker.
#include "examples/platform-gallery/LayoutPages.hpp"

#include <vector>

namespace gallery {

// "input-form", "input-date-sheet".
std::vector<Page> inputPages();

} // namespace gallery

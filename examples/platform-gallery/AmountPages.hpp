#pragma once
// The gallery's pages of the app's number pad and amount inputs: the pad alone on a phone with
// and without a bottom safe area, a screen with the dollar amount field focused and the pad
// shown, and the amount stepper at a few values.
#include "examples/platform-gallery/LayoutPages.hpp"

#include <vector>

namespace gallery {

// "amount-pad-notched", "amount-pad-flat", "amount-field-focused", "amount-steppers".
std::vector<Page> amountPages();

} // namespace gallery

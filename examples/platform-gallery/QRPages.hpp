#pragma once
// The gallery's QR page: codes made by the platform's generator and scaled up sharply to
// 200 pixels as the app draws them, shown at the sizes the app shows them (110 points on the
// deposit page, 225 on the receive-code card, 54 on a dark poster), each captioned with whether
// the detector reads its text back from the picture.
#include "examples/platform-gallery/LayoutPages.hpp"

#include <vector>

namespace gallery {

// "qr-codes".
std::vector<Page> qrPages();

} // namespace gallery

#pragma once
// The free-card activity's pictures for app-gallery, on the 375-point phone, in English and
// Chinese: its two process steps, and its poster page with an invitation card.
#include "examples/app-gallery/WalletPages.hpp"

// False when a picture could not be written.
bool writeFreeCardActivityPages(const std::filesystem::path& folder, const WriteScreen& writeScreen);

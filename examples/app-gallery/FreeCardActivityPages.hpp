#pragma once
// The free-card activity's pictures for app-gallery, on the 375-point phone, in English and
// Chinese: its two process steps, its poster page with an invitation card, and, against a local
// server peer, the activity page of category 3 for an account that has not joined and for one
// whose participation runs (the tip and the countdown).
#include "examples/app-gallery/WalletPages.hpp"

// Starts its own peer for the activity page; false when a picture could not be written.
bool writeFreeCardActivityPages(const std::filesystem::path& folder, const WriteScreen& writeScreen);

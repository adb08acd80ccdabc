#pragma once
// The free-card pictures for app-gallery: against a local server peer, the records of an account
// with a successful, a running and an expired participation, on the notched phone, in English
// and Chinese.
#include "examples/app-gallery/WalletPages.hpp"

// Starts its own peer and points the app at it; false when a picture could not be written.
bool writeFreeCardPages(const std::filesystem::path& folder, const WriteScreen& writeScreen);

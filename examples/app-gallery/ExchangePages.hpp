#pragma once
// The exchange's pictures for app-gallery, against a local server peer signed in as Alice: the
// exchange screen with its rate and an amount typed, and the records list, on the 375-point
// phone, in English and Chinese.
#include "examples/app-gallery/WalletPages.hpp"

#include <filesystem>

// Starts its own peer and points the app at it; false when a picture could not be written.
bool writeExchangePages(const std::filesystem::path& folder, const WriteScreen& writeScreen);

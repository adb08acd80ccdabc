#pragma once
// The USDT deposit page's pictures for app-gallery, against a local server peer signed in as
// Alice: the page waiting for its networks, and showing the first one (its QR code, address,
// network, arrival time and rules), on the 375-point phone in English and Chinese.
#include "examples/app-gallery/WalletPages.hpp"

#include <filesystem>

// Starts its own peer and points the app at it; false when a picture could not be written.
bool writeCryptoDepositPages(const std::filesystem::path& folder, const WriteScreen& writeScreen);

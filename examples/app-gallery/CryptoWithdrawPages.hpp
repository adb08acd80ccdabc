#pragma once
// The USDT withdraw page's pictures for app-gallery, against a local server peer signed in as
// Alice: the page as it opens (the first network in force) and with an address, ERC20 and an
// amount set, on the notched and the flat phone, in English and Chinese.
#include "examples/app-gallery/WalletPages.hpp"

#include <filesystem>

// Starts its own peer and points the app at it; false when a picture could not be written.
bool writeCryptoWithdrawPages(const std::filesystem::path& folder, const WriteScreen& writeScreen);

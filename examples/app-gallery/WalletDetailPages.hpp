#pragma once
// The asset detail page (a crypto and a fiat asset), the receive-code screen with its code
// drawn and an asset's fund-flow records, for app-gallery, against a local server peer, on the
// 375-point phone, in English and Chinese.
#include "examples/app-gallery/WalletPages.hpp"

#include <filesystem>

// Starts its own peer and points the app at it; false when a picture could not be written.
bool writeWalletDetailPages(const std::filesystem::path& folder, const WriteScreen& writeScreen);

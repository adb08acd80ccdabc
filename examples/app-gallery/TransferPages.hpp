#pragma once
// The transfer's pictures for app-gallery, against a local server peer signed in as Alice: the
// payee step empty and filled, the confirmation with Bob, an amount and the asset chip, and the
// result page of a transfer, on the 375-point phone, in English and Chinese.
#include "examples/app-gallery/WalletPages.hpp"

#include <filesystem>

// Starts its own peer and points the app at it; false when a picture could not be written.
bool writeTransferPages(const std::filesystem::path& folder, const WriteScreen& writeScreen);

#pragma once
// The receive code's pictures for app-gallery, against a local server peer signed in as Alice:
// the receive-code card on a plain screen (nickname, code, both buttons), the amount popup over
// it, and the payee card with a long nickname, on the 375-point phone, in English and Chinese.
#include "examples/app-gallery/WalletPages.hpp"

#include <filesystem>

// Starts its own peer and points the app at it; false when a picture could not be written.
bool writeReceiveCodePages(const std::filesystem::path& folder, const WriteScreen& writeScreen);

#pragma once
// The card phone page's pictures for app-gallery, against a local server peer signed in as
// Alice: the region, the number, the countdown of "Get Code" and a code filled in, on the
// 375-point phone, in English and Chinese.
#include "examples/app-gallery/WalletPages.hpp"

#include <filesystem>

// Starts its own peer and points the app at it; false when a picture could not be written.
bool writeCardPhonePages(const std::filesystem::path& folder, const WriteScreen& writeScreen);

#pragma once
// The profile tab's pictures for app-gallery: against a local server peer, an account with a
// nickname, a mobile number, a photo, an identity check under review and two assets, on the
// 375-point phone; and the customer-service list of the peer's contacts; in English and Chinese.
#include "examples/app-gallery/WalletPages.hpp"

// Starts its own peer and points the app at it; false when a picture could not be written.
bool writeProfilePages(const std::filesystem::path& folder, const WriteScreen& writeScreen);

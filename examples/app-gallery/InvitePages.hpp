#pragma once
// The invitations' pictures for app-gallery: against a local server peer, an account with a
// successful and a registered invitee (its invitee list), its invite poster and its invite tab with
// the peer's statistics, on the 375-point phone, in English and Chinese.
#include "examples/app-gallery/WalletPages.hpp"

// Starts its own peer and points the app at it; false when a picture could not be written.
bool writeInvitePages(const std::filesystem::path& folder, const WriteScreen& writeScreen);

#pragma once
// The QR scanner's pictures for app-gallery: the back button over the camera area (a plain fill,
// the stand-in camera sees nothing) and the bottom bar with "Photo Album" and "My Code", on the
// notched and the flat phone, in English and Chinese.
#include "examples/app-gallery/WalletPages.hpp"

#include <filesystem>

// False when a picture could not be written.
bool writeScannerPages(const std::filesystem::path& folder, const WriteScreen& writeScreen);

#pragma once
// The gallery's pages of the card detail page's parts, 375 points wide: a block of three
// operation rows (one shipped icon, two remote ones drawn by the server peer) and the daily-limit
// page's two tiles, in English and in Chinese.
#include <filesystem>

// Writes card-detail-operations.png, daily-limit-tiles-en.png and daily-limit-tiles-zh-Hans.png
// into the folder; whether all were written.
bool writeCardDetailPages(const std::filesystem::path& folder);

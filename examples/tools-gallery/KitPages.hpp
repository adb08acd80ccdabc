#pragma once
// The tools gallery's pages of the copy rows, the chip filter and the drop-down menu, in English
// and Chinese.
#include <filesystem>

bool writeKitPages(const std::filesystem::path& folder);

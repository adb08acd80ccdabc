#pragma once
// The server's list of regions with their dialling codes, as the region-list endpoint answers
// it: a JSON array of {"code", "phoneCode", "desc"} objects, about 240 of them, by their English
// names. Each region has its name in both of the peer's languages here, by its code (rather than
// a row of PeerTexts.cpp per English name); the list keeps its order in either.
#include "devserver/catalogue/PeerTexts.hpp"

#include <string>

namespace devserver {

std::string regionListJson(Language language = Language::english);
// The display name of the region of that code in `language`, or "" for a code not in the list.
std::string regionDesc(const std::string& code, Language language = Language::english);

} // namespace devserver

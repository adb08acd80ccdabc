#pragma once
// The server's list of regions with their dialling codes, as the region-list endpoint answers
// it: a JSON array of {"code", "phoneCode", "desc"} objects, about 240 of them, by name.
#include <string>

namespace devserver {

std::string regionListJson();
// The display name of the region of that code, or "" for a code not in the list.
std::string regionDesc(const std::string& code);

} // namespace devserver

#pragma once
// The server's list of regions with their dialling codes, as the region-list endpoint answers
// it: a JSON array of {"code", "phoneCode", "desc"} objects, about 240 of them, by name.
#include <string>

namespace devserver {

std::string regionListJson();

} // namespace devserver

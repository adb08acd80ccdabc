#pragma once
// The former hand-written JSON reader, for the benchmark's comparison only.
#include "platform/foundation/Json.hpp"

#include <optional>
#include <string_view>

namespace legacy {

std::optional<Json> parseJson(std::string_view text);

} // namespace legacy

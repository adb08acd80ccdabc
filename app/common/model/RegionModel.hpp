#pragma once
// A region with its dialling code. (Only the fields read so far; the region step adds the rest.)
#include "platform/foundation/JsonMapping.hpp"

#include <string>

struct RegionModel {
    std::string code;
};
VORLIX_MAPPABLE(RegionModel, code)

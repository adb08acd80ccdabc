#pragma once
// A titled action row of a sheet: the title and the work its tap runs. Mapped from JSON by its
// title only (the block is never part of a record).
#include "platform/foundation/JsonMapping.hpp"

#include <functional>
#include <string>

struct TextActionSheetModel {
    std::string title = "";
    std::function<void()> block = {};
};
VORLIX_MAPPABLE(TextActionSheetModel, title)

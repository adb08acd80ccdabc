#pragma once
// The row of a hinted field (BaseHintOnBorderFieldCell): the text put into the field, its hint,
// an optional fixed text at the field's right end, and the block that receives the whole text
// after every edit by the user.
#include "app/base/model/SharedBlock.hpp"

#include <optional>
#include <string>

struct BaseFieldCellModel {
    std::string title = {};
    std::string placeholder = {};
    std::optional<std::string> rightText = {};
    SharedBlock<void(const std::string&)> textChangedBlock = {};
};

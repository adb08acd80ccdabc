#pragma once
// A region with its dialling code (the region list, the dialling-code picker, the country of an
// address).
#include "platform/foundation/JsonMapping.hpp"

#include <string>

struct RegionModel {
    std::string code;
    std::string phoneCode; // without the leading "+"
    std::string desc;      // the display name
    bool selectFlag = false;

    // "+" followed by phoneCode ("+" alone without one).
    std::string stylizedCode() const { return "+" + phoneCode; }

    bool operator==(const RegionModel&) const = default;
};
VORLIX_MAPPABLE(RegionModel, code, phoneCode, desc, selectFlag)

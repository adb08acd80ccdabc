#pragma once
// One benefit row of a card style.
#include "platform/foundation/JsonMapping.hpp"

#include <string>

struct CardEquity {
    std::string icon;
    std::string title;
    std::string subtitle;
    std::string desc;

    bool operator==(const CardEquity&) const = default;
};
VORLIX_MAPPABLE(CardEquity, icon, title, subtitle, desc)

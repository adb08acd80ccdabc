#pragma once
// Int.asUIColor(): an opaque colour from 0xRRGGBB.
#include "platform/ui/core/UIColor.hpp"

#include <cstdint>

inline UIColor asUIColor(std::int64_t rgb)
{
    return UIColor::fromRGB(static_cast<std::uint32_t>(rgb & 0xFFFFFF));
}

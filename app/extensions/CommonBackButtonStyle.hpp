#pragma once
// The looks of a screen's left back button; the raw value names the button's image among the
// app's images. fromRaw<CommonBackButtonStyle>(text) is the exact, case-sensitive reverse.
#include "platform/foundation/RawEnum.hpp"

#include <string_view>
#include <utility>

enum class CommonBackButtonStyle { back, back_line, close };

template <>
struct RawValues<CommonBackButtonStyle> {
    using K = CommonBackButtonStyle;
    static constexpr std::pair<K, std::string_view> table[] = {
        {K::back, "icon_back"},
        {K::back_line, "icon_back_line"},
        {K::close, "icon_close"},
    };
};

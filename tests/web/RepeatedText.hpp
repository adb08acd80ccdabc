#pragma once
// Text made of one piece over and over, for pages of a given shape and size.
#include <string>

inline std::string times(int count, const std::string& text)
{
    std::string out;
    out.reserve(static_cast<std::size_t>(count) * text.size());
    for (int i = 0; i < count; ++i) {
        out += text;
    }
    return out;
}

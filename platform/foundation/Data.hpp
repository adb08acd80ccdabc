/*
 * Copies text to bytes and back one for one, without checking the encoding; embedded zero bytes
 * are kept.
 */
#pragma once
// Bytes, as the platform's Data.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using Data = std::vector<std::uint8_t>;

inline Data dataFromString(std::string_view text)
{
    return Data(text.begin(), text.end());
}

inline std::string stringFromData(const Data& data)
{
    return std::string(data.begin(), data.end());
}

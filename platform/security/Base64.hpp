#pragma once
// Base64 in the standard alphabet with "=" padding, as the platform's
// Data.base64EncodedString() and Data(base64Encoded:) handle it.
#include "platform/foundation/Data.hpp"

#include <optional>
#include <string>
#include <string_view>

// Padded to a multiple of four characters, no line breaks.
std::string base64EncodedString(const Data& data);

// Strict: nullopt when the text holds anything outside the alphabet (whitespace and line
// breaks included), is not a multiple of four characters, or has "=" anywhere but as the last
// one or two characters. Bits left over in the last character are ignored.
std::optional<Data> dataFromBase64(std::string_view text);

#pragma once
// Text written in another character encoding than UTF-8 (a web page in windows-1252, Shift_JIS,
// GBK...) read into UTF-8 with ICU's converters, as String(data:encoding:) reads it, except that
// nothing fails: a byte sequence the encoding does not map becomes U+FFFD.
//
//     if (auto name = text_encoding::converterName("windows-1252")) {
//         text_encoding::decoded("Caf\xE9", *name); // "Café"
//     }
#include <optional>
#include <string>
#include <string_view>

namespace text_encoding {

// The name of ICU's converter for an encoding's name or alias (any case, as IANA lists them:
// "Shift_JIS", "latin2", "windows-1251"), or nothing when ICU has none.
std::optional<std::string> converterName(std::string_view label);

// The bytes, in the encoding of the converter `name` (as converterName gives it), as UTF-8: what
// the encoding does not map becomes U+FFFD. `complete`: false for bytes cut off at an arbitrary
// point, whose last character, when cut through, is left out rather than read as U+FFFD.
// An unknown name reads the bytes as UTF-8.
std::string decoded(std::string_view bytes, const std::string& name, bool complete = true);

} // namespace text_encoding

#pragma once
// UTF-8 text to ICU's UTF-16 strings and back, for the sources of this folder that call ICU (the
// date and number formatters, regular expressions, text services). Included by .cpp files only:
// ICU stays out of the folder's public headers.
#include <string>
#include <string_view>
#include <unicode/unistr.h>

namespace icu_text {

inline icu::UnicodeString utf16(std::string_view text)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

inline std::string utf8(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

} // namespace icu_text

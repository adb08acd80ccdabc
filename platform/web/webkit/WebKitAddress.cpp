/*
 * Parses the text as it stands first, and only when that fails parses a copy escaped byte by byte,
 * so an address the app already reads is never escaped.
 */
#include "platform/web/webkit/WebKitAddress.hpp"

#include <cctype>
#include <cstdio>
#include <string>

namespace {

// RFC 3986's unreserved and reserved characters: what a URI may hold as it is.
bool uriCharacter(char c)
{
    static constexpr std::string_view kMarks = "-._~:/?#[]@!$&'()*+,;=";
    // The cast matters: isalnum is undefined for a negative char.
    return std::isalnum(static_cast<unsigned char>(c)) || kMarks.find(c) != std::string_view::npos;
}

bool hex(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

} // namespace

std::optional<URL> readWebKitAddress(std::string_view text)
{
    if (text.empty()) {
        return std::nullopt;
    }
    if (auto url = URL::fromString(text)) {
        return url;
    }
    std::string escaped;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A "%" before two hex digits stays, so "%41" is not escaped twice; one too near the end,
        // as in "%4", becomes "%25".
        const bool escape = c == '%' ? !(i + 2 < text.size() && hex(text[i + 1]) && hex(text[i + 2]))
                                     : !uriCharacter(c);
        if (escape) {
            // Three characters and the terminating null: "|" gives "%7C".
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", static_cast<unsigned char>(c));
            escaped += code;
        } else {
            escaped += c;
        }
    }
    return URL::fromString(escaped);
}

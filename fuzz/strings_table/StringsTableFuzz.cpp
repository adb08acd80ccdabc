// The strings-table reader: any bytes as a language folder's strings file, through
// parseStringsFile, and each text read used as the format it is for the texts with arguments
// (stringWithFormat). Properties: reading and formatting never crash or blow up; the pairs it
// read, written back in the table format with every special character escaped, read back as the
// same pairs.
#include "fuzz/support/FuzzCheck.hpp"
#include "platform/foundation/StringFormat.hpp"
#include "platform/foundation/StringsFile.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

namespace {

std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            if (c < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04X", c);
                out += escape;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto input = fuzz::asText(data, size);
    const auto pairs = parseStringsFile(input, "fuzz.strings");

    std::string written;
    for (const auto& [key, value] : pairs) {
        written += quoted(key) + " = " + quoted(value) + ";\n";
        stringWithFormat(value, "text", 42, 2.5);
    }
    fuzz::check(parseStringsFile(written, "written.strings") == pairs, "written pairs read back the same", input);
    return 0;
}

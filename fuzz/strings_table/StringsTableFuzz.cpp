// The strings-table reader: any bytes as a language folder's strings file, read by a bundle as
// the app's texts are (parseStringsFile under Bundle::localizedString), each text then filled
// as the resource accessors fill it (R::string::fillArguments) and used as a format
// (stringWithFormat). Properties: reading and formatting never crash or blow up; the bundle
// gives every key the text the reader read; a text without "%@" fills to itself; the pairs,
// written back in the table format with every special character escaped, read back the same.
#include "app/resources/ResourceLookup.hpp"
#include "fuzz/support/FuzzCheck.hpp"
#include "fuzz/support/ScratchProcess.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/FileStore.hpp"
#include "platform/foundation/StringFormat.hpp"
#include "platform/foundation/StringsFile.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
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
    fuzz::useScratchProcess();
    const auto input = fuzz::asText(data, size);
    const auto pairs = parseStringsFile(input, "fuzz.strings");

    // Bundles keep the tables they have read while the file's time and size stay: the folders
    // take turns, so that no folder is written twice within one tick of the file clock.
    static unsigned turn = 0;
    const auto folder = appDataFolder() / ("Fuzz" + std::to_string(turn++ % 1024) + ".bundle") / "en.lproj";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "Localizable.strings", std::ios::binary | std::ios::trunc).write(input.data(), input.size());
    const auto language = make<Bundle>(folder);
    for (const auto& [key, value] : pairs) {
        fuzz::check(language->localizedString(key, "missing") == value, "the bundle gives the text read", input);
        const std::string filled = R::string::fillArguments(value, {"first", "second"});
        if (value.find("%@") == std::string::npos) {
            fuzz::check(filled == value, "a text without markers fills to itself", input);
        }
    }

    std::string written;
    for (const auto& [key, value] : pairs) {
        written += quoted(key) + " = " + quoted(value) + ";\n";
        stringWithFormat(value, "text", 42, 2.5);
    }
    fuzz::check(parseStringsFile(written, "written.strings") == pairs, "written pairs read back the same", input);
    return 0;
}

// Text in other encodings read into UTF-8: what each encoding maps, U+FFFD for what it does not,
// a character cut off at the end left out when asked, and bytes made UTF-8.
#include "platform/foundation/TextEncoding.hpp"
#include "platform/foundation/TextServices.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(TextEncodingTest, BytesReadInTheirEncodingWithU_FFFDForWhatItDoesNotMap)
{
    const struct {
        const char* label;
        std::string bytes;
        std::string text;
        bool complete = true;
    } cases[] = {
        {"windows-1252", "Caf\xE9 au lait \x80", "Café au lait €"},
        {"iso-8859-8", "a\xA1" "b", "a\xEF\xBF\xBD" "b"}, // unmapped in Hebrew: U+FFFD, not a control
        {"ISO-8859-5", "\xBF\xE0\xD8\xD2\xD5\xE2", "Привет"},
        {"Shift_JIS", "\x93\xFA\x96\x7B", "日本"},
        {"GB18030", "\xD6\xD0\xCE\xC4", "中文"},
        {"UTF-16LE", std::string("h\0i\0", 4), "hi"},
        {"UTF-8", "ok \xE9 \xF0\x9F\x98\x80", "ok \xEF\xBF\xBD 😀"},
        // Cut off inside a character: left out, or U+FFFD when the bytes are whole.
        {"GB18030", "\xD6\xD0\xCE", "中", false},
        {"GB18030", "\xD6\xD0\xCE", "中\xEF\xBF\xBD"},
        {"UTF-8", "ab\xE4\xB8", "ab", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.label) + " " + c.text);
        const auto name = text_encoding::converterName(c.label);
        ASSERT_TRUE(name);
        const std::string text = text_encoding::decoded(c.bytes, *name, c.complete);
        EXPECT_EQ(text, c.text);
        EXPECT_TRUE(text_services::isValidUTF8(text));
    }
    EXPECT_EQ(text_encoding::converterName("no-such-charset"), std::nullopt);
    EXPECT_EQ(text_encoding::converterName(""), std::nullopt);
    EXPECT_EQ(text_encoding::converterName(std::string("utf-8\0x", 7)), std::nullopt);
    EXPECT_EQ(text_encoding::decoded("Caf\xE9", "no-such-charset"), "Caf\xEF\xBF\xBD") << "read as UTF-8";
}

TEST(TextEncodingTest, BytesAreMadeUTF8EachIllFormedSequenceOneReplacement)
{
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"plain 中文 😀", "plain 中文 😀"},
        {"Caf\xE9", "Caf\xEF\xBF\xBD"},
        {"\xC3(", "\xEF\xBF\xBD("},
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // a surrogate: no character
        {"\xE4\xB8", "\xEF\xBF\xBD"},                              // one cut-off character
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // an overlong '/'
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text_services::validUTF8(c.bytes), c.text) << c.bytes;
    }
}

} // namespace

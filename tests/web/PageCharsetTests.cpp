// How a page's bytes become its text: the charset a byte order mark, the answer's Content-Type or
// the page's <meta> declares (found as browsers prescan the page's first bytes), else UTF-8; a
// byte an encoding does not map, and a byte of an undeclared page that is not UTF-8, is U+FFFD.
#include "platform/foundation/TextServices.hpp"
#include "platform/web/PageCharset.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using namespace std::string_literals;

const std::string cafe = "Caf\xE9 au lait"; // windows-1252
const std::string replaced = "Caf\xEF\xBF\xBD au lait";

TEST(PageCharsetTest, APageIsReadInTheCharsetItDeclaresElseAsUTF8)
{
    const struct {
        const char* name;
        std::string contentType;
        std::string body;
        std::string text; // what the page says (its body without markup, or all of it)
    } cases[] = {
        // Declared by the answer.
        {"in the header", "text/html; charset=windows-1252", cafe, "Café au lait"},
        {"quoted, in capitals", "text/html;CHARSET=\"Windows-1252\"", cafe, "Café au lait"},
        {"latin1 reads as windows-1252", "text/html; charset=iso-8859-1", "\x80 5", "€ 5"},
        {"gb2312 reads as gb18030", "text/html; charset=gb2312", "\xD6\xD0\xCE\xC4", "中文"},
        {"the header over the page", "text/html; charset=windows-1252",
         "<meta charset=\"utf-8\">" + cafe, "<meta charset=\"utf-8\">Café au lait"},
        {"a text answer", "text/plain; charset=windows-1252", cafe, "Café au lait"},
        // Declared by the page.
        {"meta charset", "text/html", "<meta charset=\"windows-1252\"><p>" + cafe, "<meta charset=\"windows-1252\"><p>Café au lait"},
        {"meta charset unquoted", "", "<META CHARSET=windows-1252>" + cafe, "<META CHARSET=windows-1252>Café au lait"},
        {"http-equiv", "text/html",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">" + cafe,
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">Café au lait"},
        {"content after http-equiv", "text/html",
         "<meta content='text/html;charset=\"shift_jis\"' http-equiv=content-type>\x93\xFA",
         "<meta content='text/html;charset=\"shift_jis\"' http-equiv=content-type>日"},
        {"an unknown header charset gives way to the page's", "text/html; charset=x-nonsense",
         "<meta charset=windows-1252>" + cafe, "<meta charset=windows-1252>Café au lait"},
        {"the first meta that names a known one", "", "<meta charset=bogus><meta charset=windows-1252>" + cafe,
         "<meta charset=bogus><meta charset=windows-1252>Café au lait"},
        {"a UTF-16 meta means UTF-8", "", "<meta charset=utf-16le>Caf\xC3\xA9", "<meta charset=utf-16le>Café"},
        {"a byte order mark over everything", "text/html; charset=windows-1252", "\xEF\xBB\xBF" "Caf\xC3\xA9", "Café"},
        // Not declared, or not as browsers read it.
        {"none: UTF-8", "text/html", "Caf\xC3\xA9 \xE4\xB8\xAD", "Café 中"},
        {"none, a byte not UTF-8", "", cafe, replaced},
        {"an unknown name", "text/html; charset=x-nonsense", cafe, replaced},
        {"an unknown name in the page", "", "<meta charset=\"x-nonsense\">" + cafe, "<meta charset=\"x-nonsense\">" + replaced},
        {"content without http-equiv", "", "<meta content=\"text/html; charset=windows-1252\">" + cafe,
         "<meta content=\"text/html; charset=windows-1252\">" + replaced},
        {"http-equiv without content-type", "", "<meta http-equiv=refresh content=\"0; charset=windows-1252\">" + cafe,
         "<meta http-equiv=refresh content=\"0; charset=windows-1252\">" + replaced},
        {"a meta in a comment", "", "<!-- <meta charset=windows-1252> -->" + cafe,
         "<!-- <meta charset=windows-1252> -->" + replaced},
        {"a meta in another tag's value", "", "<p title='<meta charset=windows-1252>'>" + cafe,
         "<p title='<meta charset=windows-1252>'>" + replaced},
        {"a meta past the first 1024 bytes", "", std::string(1024, ' ') + "<meta charset=windows-1252>" + cafe,
         std::string(1024, ' ') + "<meta charset=windows-1252>" + replaced},
        {"a meta in a text answer", "text/plain", "<meta charset=windows-1252>" + cafe,
         "<meta charset=windows-1252>" + replaced},
        {"an encoding browsers refuse", "text/html; charset=utf-7", "a+-b", "a+-b"},
        // UTF-16 without a byte order mark, found by its zero bytes; UTF-8 with a stray NUL is not.
        {"UTF-16LE unmarked", "text/html", "<\0p\0>\0C\0a\0f\0\xE9\0"s, "<p>Café"},
        {"UTF-16BE unmarked", "", "\0<\0p\0>\0H\0i"s, "<p>Hi"},
        {"UTF-16 unmarked under a declared charset", "text/html; charset=utf-8", "<\0p\0"s, "<\0p\0"s},
        {"a NUL in UTF-8", "", "<p>a\0b</p>"s, "<p>a\0b</p>"s},
        {"NULs alone", "", "\0\0\0\0"s, "\0\0\0\0"s},
        {"an EBCDIC page", "text/html; charset=ibm037", "abc", "abc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool html = !c.contentType.starts_with("text/plain");
        const std::string text = page_charset::pageText(c.body, c.contentType, html);
        EXPECT_EQ(text, c.text);
        EXPECT_TRUE(text_services::isValidUTF8(text));
    }
    // A page cut off at the transfer's bound: a character cut through at its end is left out.
    EXPECT_EQ(page_charset::pageText("<meta charset=gbk>\xD6\xD0\xCE", "", true, false), "<meta charset=gbk>中");
    EXPECT_EQ(page_charset::pageText("ab\xE4\xB8", "", true, false), "ab");
}

// The bytes of UTF-16 text in either order, without a byte order mark.
std::string utf16(std::u16string_view text, bool littleEndian)
{
    std::string bytes;
    for (const char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        bytes += littleEndian ? std::string{low, high} : std::string{high, low};
    }
    return bytes;
}

TEST(PageCharsetTest, AJapanesePageInUTF16WithoutAMarkIsRead)
{
    // Its Latin head in half of the first pairs, the zero of each on the same side; the rest
    // Japanese, the ideographic space (U+3000) with a zero on the other side.
    std::u16string page = u"<!DOCTYPE html>\n<html lang=\"ja\"><head><meta name=\"viewport\" "
                          u"content=\"width=device-width\"><title>天気</title></head>\n<body>";
    std::string text = "<!DOCTYPE html>\n<html lang=\"ja\"><head><meta name=\"viewport\" "
                       "content=\"width=device-width\"><title>天気</title></head>\n<body>";
    for (int i = 0; i < 12; ++i) {
        page += u"<p>東京は、明日\u3000晴れるでしょう。</p>\n";
        text += "<p>東京は、明日\u3000晴れるでしょう。</p>\n";
    }
    for (const bool little : {true, false}) {
        SCOPED_TRACE(little ? "little-endian" : "big-endian");
        const std::string body = utf16(page, little);
        EXPECT_EQ(page_charset::encodingOf(body, "text/html", true), little ? "UTF-16LE" : "UTF-16BE");
        EXPECT_EQ(page_charset::pageText(body, "text/html", true), text);
    }
    // The same page in UTF-8 stays UTF-8.
    EXPECT_EQ(page_charset::encodingOf(text, "", true), "UTF-8");
}

} // namespace

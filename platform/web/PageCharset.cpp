#include "platform/web/PageCharset.hpp"

#include "platform/foundation/TextEncoding.hpp"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

namespace page_charset {

namespace {

bool isBlank(char c)
{
    return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string lowered(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), lower);
    return out;
}

// Whether `text` at `at` starts with `word` (lower case), in any case.
bool startsWithAt(std::string_view text, std::size_t at, std::string_view word)
{
    if (at > text.size() || text.size() - at < word.size()) {
        return false;
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (lower(text[at + i]) != word[i]) {
            return false;
        }
    }
    return true;
}

// The web's names for an encoding that ICU reads as another (or not at all): what browsers read
// pages labelled so in.
std::string_view webName(std::string_view label)
{
    static constexpr std::pair<std::string_view, std::string_view> names[] = {
        // Latin-1 and ASCII pages are read as windows-1252, its superset.
        {"ansi_x3.4-1968", "windows-1252"}, {"ascii", "windows-1252"}, {"cp1252", "windows-1252"},
        {"cp819", "windows-1252"}, {"csisolatin1", "windows-1252"}, {"ibm819", "windows-1252"},
        {"iso-8859-1", "windows-1252"}, {"iso-ir-100", "windows-1252"}, {"iso8859-1", "windows-1252"},
        {"iso88591", "windows-1252"}, {"iso_8859-1", "windows-1252"}, {"iso_8859-1:1987", "windows-1252"},
        {"l1", "windows-1252"}, {"latin1", "windows-1252"}, {"us-ascii", "windows-1252"},
        {"x-cp1252", "windows-1252"}, {"x-user-defined", "windows-1252"},
        // Latin-5 as windows-1254, Thai as windows-874.
        {"iso-8859-9", "windows-1254"}, {"iso8859-9", "windows-1254"}, {"iso88599", "windows-1254"},
        {"iso_8859-9", "windows-1254"}, {"iso_8859-9:1989", "windows-1254"}, {"l5", "windows-1254"},
        {"latin5", "windows-1254"}, {"csisolatin5", "windows-1254"}, {"iso-ir-148", "windows-1254"},
        {"tis-620", "windows-874"}, {"iso-8859-11", "windows-874"}, {"iso8859-11", "windows-874"},
        {"iso885911", "windows-874"}, {"dos-874", "windows-874"},
        // Simplified Chinese: every GB name reads as gb18030, which holds them all.
        {"chinese", "gb18030"}, {"csgb2312", "gb18030"}, {"csiso58gb231280", "gb18030"}, {"gb2312", "gb18030"},
        {"gb_2312", "gb18030"}, {"gb_2312-80", "gb18030"}, {"gbk", "gb18030"}, {"iso-ir-58", "gb18030"},
        {"x-gbk", "gb18030"},
        // Traditional Chinese: Big5 with the Hong Kong additions.
        {"big5", "big5-hkscs"}, {"cn-big5", "big5-hkscs"}, {"csbig5", "big5-hkscs"}, {"x-x-big5", "big5-hkscs"},
        // UTF-16 without an order: little-endian.
        {"utf-16", "utf-16le"}, {"unicode", "utf-16le"}, {"ucs-2", "utf-16le"}, {"csunicode", "utf-16le"},
        {"iso-10646-ucs-2", "utf-16le"}, {"unicodefeff", "utf-16le"}, {"unicodefffe", "utf-16be"},
        {"unicode11utf8", "utf-8"},
    };
    for (const auto& [name, read] : names) {
        if (name == label) {
            return read;
        }
    }
    return label;
}

bool isUTF16(std::string_view converter)
{
    return converter.starts_with("UTF-16");
}

// Encodings browsers do not read pages in: those that do not read ASCII as ASCII (EBCDIC,
// UTF-7, UTF-32) and a few whose markup can hide in them (HZ, ISO-2022-KR and -CN, SCSU, BOCU-1).
bool refused(const std::string& converter)
{
    static const std::set<std::string, std::less<>> refusedNames{"BOCU-1", "CESU-8", "HZ", "SCSU"};
    if (refusedNames.count(converter) || converter.starts_with("ISO_2022,locale=ko") ||
        converter.starts_with("ISO_2022,locale=zh")) {
        return true;
    }
    if (isUTF16(converter)) {
        return false;
    }
    static const std::string ascii = [] {
        std::string text = "\t\n\r";
        for (char c = ' '; c < 0x7F; ++c) {
            text += c;
        }
        return text;
    }();
    return text_encoding::decoded(ascii, converter) != ascii;
}

// The converter of an encoding declared by a name, when browsers read pages in it.
std::optional<std::string> known(std::string_view label)
{
    while (!label.empty() && isBlank(label.front())) {
        label.remove_prefix(1);
    }
    while (!label.empty() && isBlank(label.back())) {
        label.remove_suffix(1);
    }
    const std::string name = lowered(label);
    auto converter = text_encoding::converterName(webName(name));
    if (!converter || refused(*converter)) {
        return std::nullopt;
    }
    return converter;
}

// The charset a Content-Type names, or "" (its parameters read as "name=value" or
// name="value" after the first ';').
std::string charsetOfContentType(std::string_view type)
{
    std::size_t at = type.find(';');
    while (at != std::string_view::npos && at < type.size()) {
        ++at;
        while (at < type.size() && isBlank(type[at])) {
            ++at;
        }
        const std::size_t equals = type.find('=', at);
        if (equals == std::string_view::npos) {
            return "";
        }
        const std::string name = lowered(type.substr(at, equals - at));
        std::size_t valueAt = equals + 1;
        std::string value;
        if (valueAt < type.size() && type[valueAt] == '"') {
            const std::size_t close = type.find('"', valueAt + 1);
            value = std::string(type.substr(valueAt + 1, close == std::string_view::npos ? std::string_view::npos
                                                                                            : close - valueAt - 1));
            at = close == std::string_view::npos ? close : type.find(';', close);
        } else {
            at = type.find(';', valueAt);
            value = std::string(type.substr(valueAt, at == std::string_view::npos ? at : at - valueAt));
        }
        if (name == "charset") {
            return value;
        }
    }
    return "";
}

// The charset in a <meta http-equiv=Content-Type>'s content, as browsers find it: after the first
// "charset" followed by '=', quoted or up to a blank or ';'.
std::optional<std::string> charsetOfContent(std::string_view content)
{
    std::size_t at = 0;
    while (true) {
        std::size_t found = std::string_view::npos;
        for (std::size_t i = at; i + 7 <= content.size(); ++i) {
            if (startsWithAt(content, i, "charset")) {
                found = i;
                break;
            }
        }
        if (found == std::string_view::npos) {
            return std::nullopt;
        }
        at = found + 7;
        while (at < content.size() && isBlank(content[at])) {
            ++at;
        }
        if (at >= content.size() || content[at] != '=') {
            continue; // not this one: look further
        }
        ++at;
        while (at < content.size() && isBlank(content[at])) {
            ++at;
        }
        if (at >= content.size()) {
            return std::nullopt;
        }
        if (content[at] == '"' || content[at] == '\'') {
            const std::size_t close = content.find(content[at], at + 1);
            if (close == std::string_view::npos) {
                return std::nullopt;
            }
            return std::string(content.substr(at + 1, close - at - 1));
        }
        std::size_t end = at;
        while (end < content.size() && !isBlank(content[end]) && content[end] != ';') {
            ++end;
        }
        return std::string(content.substr(at, end - at));
    }
}

// The prescan of a page's first bytes for the encoding a <meta> declares, as the HTML standard
// writes it: comments skipped, other tags' attributes read past (a '>' in a quoted value ends
// nothing), the first <meta> that declares an encoding known wins.
class Prescan {
public:
    explicit Prescan(std::string_view head) : text_(head) {}

    std::optional<std::string> encoding()
    {
        while (at_ < text_.size()) {
            if (startsWithAt(text_, at_, "<!--")) {
                // To the first '>' after two dashes (those of "<!--" count too).
                std::size_t end = text_.find("-->", at_ + 2);
                if (end == std::string_view::npos) {
                    return std::nullopt;
                }
                at_ = end + 3;
            } else if (startsWithAt(text_, at_, "<meta") && at_ + 5 < text_.size() &&
                       (isBlank(text_[at_ + 5]) || text_[at_ + 5] == '/')) {
                at_ += 6;
                if (auto found = meta()) {
                    return found;
                }
                if (ended_) {
                    return std::nullopt;
                }
            } else if (text_[at_] == '<' && at_ + 1 < text_.size() &&
                       (isLetter(text_[at_ + 1]) ||
                        (text_[at_ + 1] == '/' && at_ + 2 < text_.size() && isLetter(text_[at_ + 2])))) {
                // Another tag: past its name and its attributes.
                while (at_ < text_.size() && !isBlank(text_[at_]) && text_[at_] != '>') {
                    ++at_;
                }
                while (attribute()) {
                }
                if (ended_) {
                    return std::nullopt;
                }
                ++at_;
            } else if (startsWithAt(text_, at_, "<!") || startsWithAt(text_, at_, "</") ||
                       startsWithAt(text_, at_, "<?")) {
                const std::size_t end = text_.find('>', at_ + 2);
                if (end == std::string_view::npos) {
                    return std::nullopt;
                }
                at_ = end + 1;
            } else {
                ++at_;
            }
        }
        return std::nullopt;
    }

private:
    // A <meta>'s attributes (the first of each name counts): the encoding it declares, if known.
    std::optional<std::string> meta()
    {
        std::set<std::string> seen;
        bool gotPragma = false;
        std::optional<bool> needPragma;
        std::optional<std::string> charset;
        while (auto read = attribute()) {
            auto& [name, value] = *read;
            if (!seen.insert(name).second) {
                continue;
            }
            if (name == "http-equiv") {
                gotPragma = gotPragma || value == "content-type";
            } else if (name == "content" && !charset) {
                if (auto declared = charsetOfContent(value)) {
                    charset = std::move(declared);
                    needPragma = true;
                }
            } else if (name == "charset") {
                charset = value;
                needPragma = false;
            }
        }
        if (ended_ || !needPragma || (*needPragma && !gotPragma) || !charset) {
            return std::nullopt;
        }
        auto converter = known(*charset);
        if (converter && isUTF16(*converter)) {
            return "UTF-8"; // a page whose <meta> could be read in ASCII is not UTF-16
        }
        return converter;
    }

    // The next attribute of a tag (its name and value in lower case), or nothing at its '>' or
    // at the end of the bytes (ended_).
    std::optional<std::pair<std::string, std::string>> attribute()
    {
        while (more() && (isBlank(text_[at_]) || text_[at_] == '/')) {
            ++at_;
        }
        if (!more() || text_[at_] == '>') {
            return std::nullopt;
        }
        std::string name;
        std::string value;
        while (true) {
            if (!more()) {
                return std::nullopt;
            }
            const char c = text_[at_];
            if (c == '=' && !name.empty()) {
                break;
            }
            if (isBlank(c)) {
                while (more() && isBlank(text_[at_])) {
                    ++at_;
                }
                if (!more()) {
                    return std::nullopt;
                }
                if (text_[at_] != '=') {
                    return std::pair{std::move(name), std::move(value)};
                }
                break;
            }
            if (c == '/' || c == '>') {
                return std::pair{std::move(name), std::move(value)};
            }
            name += lower(c);
            ++at_;
        }
        ++at_; // the '='
        while (more() && isBlank(text_[at_])) {
            ++at_;
        }
        if (!more()) {
            return std::nullopt;
        }
        if (text_[at_] == '"' || text_[at_] == '\'') {
            const char quote = text_[at_++];
            while (more() && text_[at_] != quote) {
                value += lower(text_[at_++]);
            }
            if (!more()) {
                return std::nullopt;
            }
            ++at_;
            return std::pair{std::move(name), std::move(value)};
        }
        while (more() && !isBlank(text_[at_]) && text_[at_] != '>') {
            value += lower(text_[at_++]);
        }
        if (!more()) {
            return std::nullopt;
        }
        return std::pair{std::move(name), std::move(value)};
    }

    // Whether bytes are left; when none are, the prescan has ended without an answer.
    bool more()
    {
        if (at_ < text_.size()) {
            return true;
        }
        ended_ = true;
        return false;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    bool ended_ = false;
};

// The encoding a byte order mark at the start names, and the mark's length.
std::optional<std::pair<std::string, std::size_t>> byteOrderMark(std::string_view body)
{
    if (body.starts_with("\xEF\xBB\xBF")) {
        return std::pair{std::string("UTF-8"), std::size_t{3}};
    }
    if (body.starts_with("\xFE\xFF")) {
        return std::pair{std::string("UTF-16BE"), std::size_t{2}};
    }
    if (body.starts_with("\xFF\xFE")) {
        return std::pair{std::string("UTF-16LE"), std::size_t{2}};
    }
    return std::nullopt;
}

// UTF-16 written without a byte order mark, found by its zero bytes: in its first prescanBytes
// bytes (two pairs at least), most pairs of bytes (more than half) hold a zero byte on one side
// and another byte on the other, and few (a tenth of those at most) the other way round. A page
// of Latin letters shows it in nearly every pair; a Japanese or Chinese page with a Latin head
// (its markup) in most of them, its own characters in the rest (some of which, U+3000 say, have
// a zero low byte). Text in another encoding (UTF-8 with a stray NUL, say) shows no such
// pattern; UTF-16 with no Latin at all is not found (as browsers do not, without a mark).
std::optional<std::string> utf16ByItsZeros(std::string_view body)
{
    const std::string_view head = body.substr(0, prescanBytes);
    const std::size_t pairs = head.size() / 2;
    std::size_t little = 0; // a byte, then a zero
    std::size_t big = 0;    // a zero, then a byte
    for (std::size_t i = 0; i < pairs; ++i) {
        const char first = head[2 * i];
        const char second = head[2 * i + 1];
        little += first != 0 && second == 0 ? 1 : 0;
        big += first == 0 && second != 0 ? 1 : 0;
    }
    if (pairs < 2) {
        return std::nullopt;
    }
    const auto most = [&](std::size_t found, std::size_t other) { return found * 2 > pairs && other * 10 <= found; };
    if (most(little, big)) {
        return "UTF-16LE";
    }
    if (most(big, little)) {
        return "UTF-16BE";
    }
    return std::nullopt;
}

} // namespace

std::string encodingOf(std::string_view body, std::string_view contentType, bool html)
{
    if (auto mark = byteOrderMark(body)) {
        return mark->first;
    }
    if (auto declared = known(charsetOfContentType(contentType))) {
        return *declared;
    }
    if (html) {
        if (auto declared = Prescan(body.substr(0, prescanBytes)).encoding()) {
            return *declared;
        }
    }
    if (auto sniffed = utf16ByItsZeros(body)) {
        return *sniffed;
    }
    return "UTF-8";
}

std::string pageText(std::string_view body, std::string_view contentType, bool html, bool complete)
{
    const std::string encoding = encodingOf(body, contentType, html);
    if (auto mark = byteOrderMark(body)) {
        body.remove_prefix(mark->second);
    }
    return text_encoding::decoded(body, encoding, complete);
}

} // namespace page_charset

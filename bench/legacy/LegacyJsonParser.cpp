// The hand-written JSON reader that Json::parse used before it read through simdjson, kept
// word for word (but for its UTF-8 encoder, now the shared one) so that JsonBench compares
// the two on the same input. Nothing but the benchmark uses it.
#include "bench/legacy/LegacyJsonParser.hpp"

#include "platform/foundation/TextServices.hpp"

#include <cstdint>
#include <unordered_map>

namespace {

// Compares with the ASCII range directly, so a negative char (a UTF-8 byte where char is signed)
// is simply not a digit; std::isdigit would need a cast first.
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Length of the JSON number at the start of text (-?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?),
// or 0 when it starts with none.
std::size_t numberLength(std::string_view text)
{
    std::size_t i = 0;
    const auto n = text.size();
    if (i < n && text[i] == '-') {
        ++i;
    }
    if (i >= n || !isDigit(text[i])) {
        return 0;
    }
    // A leading zero ends the integer part. For "012" the result is 1, and the caller then meets
    // the '1' where only a blank, a comma, a closing bracket or the end may stand, so the text is
    // refused.
    if (text[i] == '0') {
        ++i;
    } else {
        while (i < n && isDigit(text[i])) {
            ++i;
        }
    }
    if (i < n && text[i] == '.') {
        ++i;
        // A point or an exponent without digits spoils the whole number: "1." and "1e+" give 0,
        // not the length of the "1" before them.
        if (i >= n || !isDigit(text[i])) {
            return 0;
        }
        while (i < n && isDigit(text[i])) {
            ++i;
        }
    }
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        if (i >= n || !isDigit(text[i])) {
            return 0;
        }
        while (i < n && isDigit(text[i])) {
            ++i;
        }
    }
    return i;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Length of the well-formed UTF-8 sequence of a non-ASCII character at the start of text, or
// 0 when it is ill-formed (overlong forms, encoded surrogates, beyond U+10FFFF, truncated).
std::size_t utf8SequenceLength(std::string_view text)
{
    // Bytes are compared as unsigned, since the ranges below lie above 0x7F. The text must not be
    // empty: the lead byte is read unchecked.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const auto lead = byte(0);
    std::size_t length = 0;
    // The range allowed for the second byte only; later bytes may be anything in 80..BF. Four
    // leads narrow it: after E0 a byte under A0 would be overlong, after ED one over 9F a
    // surrogate, after F0 one under 90 overlong, and after F4 one over 8F beyond U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) {
            low = 0xA0;
        } else if (lead == 0xED) {
            high = 0x9F;
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) {
            low = 0x90;
        } else if (lead == 0xF4) {
            high = 0x8F;
        }
    } else {
        return 0;
    }
    // The size is tested first, so that byte(1) is never read past the end.
    if (text.size() < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

// Adds members to an object, the last value of a repeated key replacing the earlier one in
// its place. Large objects get an index so hostile input with many keys stays linear.
class ObjectBuilder {
public:
    void add(std::string key, Json value)
    {
        // With {"a":1,"b":2,"a":3} the second "a" finds position 0 and overwrites the value there,
        // giving a=3, b=2.
        if (auto existing = position(key)) {
            members_[*existing].second = std::move(value);
            return;
        }
        // Must run before the member is appended: members_.size() is still the position the new
        // member will take, and key has not been moved away yet.
        if (!index_.empty()) {
            index_.emplace(key, members_.size());
        }
        members_.emplace_back(std::move(key), std::move(value));
        // The seventeenth member builds the index for all members so far; from then on the branch
        // above keeps it complete.
        if (index_.empty() && members_.size() > indexFrom) {
            for (std::size_t i = 0; i < members_.size(); ++i) {
                index_.emplace(members_[i].first, i);
            }
        }
    }

    Json::Object take() { return std::move(members_); }

private:
    static constexpr std::size_t indexFrom = 16;

    // A non-empty index_ holds every member, so a miss in it is final. Up to 16 members are
    // searched one by one.
    std::optional<std::size_t> position(const std::string& key) const
    {
        if (!index_.empty()) {
            auto found = index_.find(key);
            return found == index_.end() ? std::nullopt : std::optional(found->second);
        }
        for (std::size_t i = 0; i < members_.size(); ++i) {
            if (members_[i].first == key) {
                return i;
            }
        }
        return std::nullopt;
    }

    Json::Object members_;
    std::unordered_map<std::string, std::size_t> index_;
};

// A recursive descent over one cursor, pos_. Each parse method starts at the first character of
// its own construct and on success leaves pos_ just behind it. A failure returns nullopt through
// every caller without rewinding, so a Parser is good for one document.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    // Anything but blanks after the value refuses the document, so "1 2" fails although "1" was
    // read. Empty or blank text fails in parseValue.
    std::optional<Json> parseDocument()
    {
        skipBlanks();
        auto value = parseValue(0);
        skipBlanks();
        if (!value || pos_ != text_.size()) {
            return std::nullopt;
        }
        return value;
    }

private:
    bool atEnd() const { return pos_ >= text_.size(); }
    // Callers check atEnd() first; there is no bounds check here.
    char peek() const { return text_[pos_]; }

    void skipBlanks()
    {
        while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) {
            ++pos_;
        }
    }

    bool consume(char c)
    {
        if (!atEnd() && peek() == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    // substr shortens at the end of the text, so a cut-off word just compares unequal. What
    // follows the word is not looked at: "truex" passes here and is refused at the 'x' by the
    // caller.
    bool consumeWord(std::string_view word)
    {
        if (text_.substr(pos_, word.size()) == word) {
            pos_ += word.size();
            return true;
        }
        return false;
    }

    // depth counts the arrays and objects already open around the value. Blanks are not skipped
    // here, so callers do it first.
    std::optional<Json> parseValue(int depth)
    {
        if (atEnd()) {
            return std::nullopt;
        }
        switch (peek()) {
        case '{':
            return parseObject(depth + 1);
        case '[':
            return parseArray(depth + 1);
        case '"': {
            auto text = parseString();
            return text ? std::optional<Json>(Json(std::move(*text))) : std::nullopt;
        }
        case 't':
            return consumeWord("true") ? std::optional<Json>(Json(true)) : std::nullopt;
        case 'f':
            return consumeWord("false") ? std::optional<Json>(Json(false)) : std::nullopt;
        case 'n':
            return consumeWord("null") ? std::optional<Json>(Json()) : std::nullopt;
        default: {
            const auto length = numberLength(text_.substr(pos_));
            if (length == 0) {
                return std::nullopt;
            }
            // The number goes on as its text; nothing is converted or rounded here.
            auto lexeme = std::string(text_.substr(pos_, length));
            pos_ += length;
            return Json::number(std::move(lexeme));
        }
        }
    }

    std::optional<Json> parseArray(int depth)
    {
        // Bounds the recursion, and with it the stack that deeply nested input can use. A nesting
        // of exactly maxDepth still passes.
        if (depth > Json::maxDepth) {
            return std::nullopt;
        }
        ++pos_; // '['
        Json::Array elements;
        skipBlanks();
        // The empty array is accepted only here. After a comma the loop demands a value, so "[1,]"
        // fails when parseValue meets ']'.
        if (consume(']')) {
            return Json(std::move(elements));
        }
        while (true) {
            skipBlanks();
            auto element = parseValue(depth);
            if (!element) {
                return std::nullopt;
            }
            elements.push_back(std::move(*element));
            skipBlanks();
            if (consume(']')) {
                return Json(std::move(elements));
            }
            if (!consume(',')) {
                return std::nullopt;
            }
        }
    }

    std::optional<Json> parseObject(int depth)
    {
        if (depth > Json::maxDepth) {
            return std::nullopt;
        }
        ++pos_; // '{'
        ObjectBuilder members;
        skipBlanks();
        if (consume('}')) {
            return Json(members.take());
        }
        while (true) {
            skipBlanks();
            // parseString steps over its first character unchecked, so the quote is made sure of
            // here. This also refuses a '}' after a comma.
            if (atEnd() || peek() != '"') {
                return std::nullopt;
            }
            auto key = parseString();
            skipBlanks();
            if (!key || !consume(':')) {
                return std::nullopt;
            }
            skipBlanks();
            auto value = parseValue(depth);
            if (!value) {
                return std::nullopt;
            }
            members.add(std::move(*key), std::move(*value));
            skipBlanks();
            if (consume('}')) {
                return Json(members.take());
            }
            if (!consume(',')) {
                return std::nullopt;
            }
        }
    }

    std::optional<std::uint32_t> parseHex4()
    {
        // pos_ never passes the end, so the subtraction cannot wrap.
        if (text_.size() - pos_ < 4) {
            return std::nullopt;
        }
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexValue(text_[pos_++]);
            if (digit < 0) {
                return std::nullopt;
            }
            // For "20AC" the value goes 2, 32, 522, 8364, which is 0x20AC.
            value = value * 16 + static_cast<std::uint32_t>(digit);
        }
        return value;
    }

    // After "\u": one scalar, a surrogate pair taking two escapes; lone surrogates are refused.
    std::optional<std::uint32_t> parseUnicodeEscape()
    {
        auto unit = parseHex4();
        if (!unit || (*unit >= 0xDC00 && *unit <= 0xDFFF)) {
            return std::nullopt;
        }
        if (*unit < 0xD800 || *unit > 0xDBFF) {
            return unit;
        }
        if (!consumeWord("\\u")) {
            return std::nullopt;
        }
        auto low = parseHex4();
        if (!low || *low < 0xDC00 || *low > 0xDFFF) {
            return std::nullopt;
        }
        // Each half carries ten bits. For D83D DE00: 0x3D shifted by 10 is 0xF400, plus 0x200,
        // plus 0x10000, gives 0x1F600.
        return 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00);
    }

    std::optional<std::string> parseString()
    {
        ++pos_; // opening quote
        std::string out;
        while (true) {
            const auto start = pos_;
            // Plain ASCII is passed over here and appended as one run; the loop stops at whatever
            // needs a decision.
            while (!atEnd()) {
                // Unsigned matters: as a negative char, a UTF-8 byte would count as below 0x20 and
                // be refused as a control character.
                const auto c = static_cast<unsigned char>(peek());
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) {
                    break;
                }
                ++pos_;
            }
            out.append(text_.substr(start, pos_ - start));
            if (atEnd()) {
                return std::nullopt;
            }
            const auto c = static_cast<unsigned char>(peek());
            if (c == '"') {
                ++pos_;
                return out;
            }
            if (c < 0x20) {
                return std::nullopt;
            }
            if (c >= 0x80) {
                const auto length = utf8SequenceLength(text_.substr(pos_));
                if (length == 0) {
                    return std::nullopt;
                }
                out.append(text_.substr(pos_, length));
                pos_ += length;
                continue;
            }
            ++pos_; // backslash
            if (atEnd()) {
                return std::nullopt;
            }
            // Steps past the escape letter too, so parseUnicodeEscape starts at the first hex
            // digit.
            switch (text_[pos_++]) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                auto scalar = parseUnicodeEscape();
                if (!scalar) {
                    return std::nullopt;
                }
                text_services::appendUTF8(out, static_cast<char32_t>(*scalar));
                break;
            }
            default:
                return std::nullopt;
            }
        }
    }

    // A view, not a copy: the caller's text must outlive the Parser.
    std::string_view text_;
    std::size_t pos_ = 0;
};

} // namespace

namespace legacy {

// The text is needed only during the call, as strings and numbers are copied out of it. Malformed
// input gives nullopt, with no position or reason.
std::optional<Json> parseJson(std::string_view text)
{
    return Parser(text).parseDocument();
}

} // namespace legacy

#include "platform/foundation/Json.hpp"

#include "platform/foundation/TextServices.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <unordered_map>

// The parser is our own rather than a library's: exact number lexemes are the point of this
// type, and a general-purpose parser hands integers over as values (so "-0" comes back as 0)
// and refuses numbers beyond a double's range ("1e400") instead of passing their text on.

namespace {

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
    if (text[i] == '0') {
        ++i;
    } else {
        while (i < n && isDigit(text[i])) {
            ++i;
        }
    }
    if (i < n && text[i] == '.') {
        ++i;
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

bool isNumberLexeme(std::string_view text)
{
    return !text.empty() && numberLength(text) == text.size();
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
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const auto lead = byte(0);
    std::size_t length = 0;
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
        if (auto existing = position(key)) {
            members_[*existing].second = std::move(value);
            return;
        }
        if (!index_.empty()) {
            index_.emplace(key, members_.size());
        }
        members_.emplace_back(std::move(key), std::move(value));
        if (index_.empty() && members_.size() > indexFrom) {
            for (std::size_t i = 0; i < members_.size(); ++i) {
                index_.emplace(members_[i].first, i);
            }
        }
    }

    Json::Object take() { return std::move(members_); }

private:
    static constexpr std::size_t indexFrom = 16;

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

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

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

    bool consumeWord(std::string_view word)
    {
        if (text_.substr(pos_, word.size()) == word) {
            pos_ += word.size();
            return true;
        }
        return false;
    }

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
            auto lexeme = std::string(text_.substr(pos_, length));
            pos_ += length;
            return Json::number(std::move(lexeme));
        }
        }
    }

    std::optional<Json> parseArray(int depth)
    {
        if (depth > Json::maxDepth) {
            return std::nullopt;
        }
        ++pos_; // '['
        Json::Array elements;
        skipBlanks();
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
        if (text_.size() - pos_ < 4) {
            return std::nullopt;
        }
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexValue(text_[pos_++]);
            if (digit < 0) {
                return std::nullopt;
            }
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
        return 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00);
    }

    std::optional<std::string> parseString()
    {
        ++pos_; // opening quote
        std::string out;
        while (true) {
            const auto start = pos_;
            while (!atEnd()) {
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

    std::string_view text_;
    std::size_t pos_ = 0;
};

void dumpString(std::string& out, const std::string& text)
{
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '/': out += "\\/"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0xF];
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

void dumpValue(std::string& out, const Json& value)
{
    switch (value.kind()) {
    case Json::Kind::null:
        out += "null";
        break;
    case Json::Kind::boolean:
        out += *value.asBool() ? "true" : "false";
        break;
    case Json::Kind::number:
        out += *value.numberLexeme();
        break;
    case Json::Kind::string:
        dumpString(out, *value.asString());
        break;
    case Json::Kind::array: {
        out += '[';
        bool first = true;
        for (const auto& element : *value.asArray()) {
            if (!first) {
                out += ',';
            }
            first = false;
            dumpValue(out, element);
        }
        out += ']';
        break;
    }
    case Json::Kind::object: {
        out += '{';
        bool first = true;
        for (const auto& [key, member] : *value.asObject()) {
            if (!first) {
                out += ',';
            }
            first = false;
            dumpString(out, key);
            out += ':';
            dumpValue(out, member);
        }
        out += '}';
        break;
    }
    }
}

} // namespace

Json::Json(double value)
{
    if (!std::isfinite(value)) {
        return; // JSON has no text for NaN or the infinities
    }
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    value_ = Number{std::string(buffer, result.ptr)};
}

Json Json::number(std::string lexeme)
{
    if (!isNumberLexeme(lexeme)) {
        return Json();
    }
    Json json;
    json.value_ = Number{std::move(lexeme)};
    return json;
}

const std::string* Json::numberLexeme() const
{
    const auto* number = std::get_if<Number>(&value_);
    return number ? &number->lexeme : nullptr;
}

std::optional<std::int64_t> Json::asInt64() const
{
    const auto* lexeme = numberLexeme();
    if (!lexeme || lexeme->find_first_of(".eE") != std::string::npos) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    const auto* end = lexeme->data() + lexeme->size();
    const auto result = std::from_chars(lexeme->data(), end, value);
    if (result.ec != std::errc() || result.ptr != end) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> Json::asDouble() const
{
    const auto* lexeme = numberLexeme();
    if (!lexeme) {
        return std::nullopt;
    }
    double value = 0;
    const auto* end = lexeme->data() + lexeme->size();
    const auto result = std::from_chars(lexeme->data(), end, value);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large unless the exponent is negative or the whole part is zero.
        const bool negative = lexeme->front() == '-';
        const auto exponent = lexeme->find_first_of("eE");
        const bool tiny = exponent != std::string::npos
            ? (*lexeme)[exponent + 1] == '-'
            : lexeme->substr(negative ? 1 : 0, 2) == "0.";
        const double magnitude = tiny ? 0.0 : std::numeric_limits<double>::infinity();
        return negative ? -magnitude : magnitude;
    }
    if (result.ec != std::errc()) {
        return std::nullopt;
    }
    return value;
}

const Json* Json::find(std::string_view key) const
{
    const auto* members = asObject();
    if (!members) {
        return nullptr;
    }
    for (const auto& [name, value] : *members) {
        if (name == key) {
            return &value;
        }
    }
    return nullptr;
}

Json* Json::find(std::string_view key)
{
    return const_cast<Json*>(std::as_const(*this).find(key));
}

Json& Json::operator[](const std::string& key)
{
    if (auto* existing = find(key)) {
        return *existing;
    }
    if (!isObject()) {
        value_ = Object{};
    }
    auto& members = std::get<Object>(value_);
    members.emplace_back(key, Json());
    return members.back().second;
}

bool Json::erase(std::string_view key)
{
    auto* members = asObject();
    if (!members) {
        return false;
    }
    auto found = std::find_if(members->begin(), members->end(), [&](const auto& member) { return member.first == key; });
    if (found == members->end()) {
        return false;
    }
    members->erase(found);
    return true;
}

void Json::push_back(Json value)
{
    if (!isArray()) {
        value_ = Array{};
    }
    std::get<Array>(value_).push_back(std::move(value));
}

std::size_t Json::size() const
{
    if (const auto* elements = asArray()) {
        return elements->size();
    }
    if (const auto* members = asObject()) {
        return members->size();
    }
    return 0;
}

bool Json::operator==(const Json& other) const
{
    const auto* members = asObject();
    const auto* otherMembers = other.asObject();
    if (!members || !otherMembers) {
        return value_ == other.value_;
    }
    if (members->size() != otherMembers->size()) {
        return false;
    }
    // Same members in any order: compare both sorted by key.
    using Member = const Object::value_type*;
    const auto sorted = [](const Object& object) {
        std::vector<Member> order;
        order.reserve(object.size());
        for (const auto& member : object) {
            order.push_back(&member);
        }
        std::sort(order.begin(), order.end(), [](Member a, Member b) { return a->first < b->first; });
        return order;
    };
    const auto mine = sorted(*members);
    const auto theirs = sorted(*otherMembers);
    for (std::size_t i = 0; i < mine.size(); ++i) {
        if (mine[i]->first != theirs[i]->first || !(mine[i]->second == theirs[i]->second)) {
            return false;
        }
    }
    return true;
}

std::optional<Json> Json::parse(std::string_view text)
{
    return Parser(text).parseDocument();
}

std::optional<Json> Json::parse(const Data& bytes)
{
    return parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string Json::dump() const
{
    std::string out;
    dumpValue(out, *this);
    return out;
}

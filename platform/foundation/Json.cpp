#include "platform/foundation/Json.hpp"

#include "platform/foundation/AsciiCharacters.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <simdjson.h>
#include <system_error>
#include <unordered_map>

// The text is read by simdjson's On-Demand front end. Its first pass (SIMD, chosen at run
// time) checks the UTF-8 of the whole text and finds every token; the walk below then visits
// the tokens in order. Strings are unescaped by the library (which refuses lone surrogates and
// bad escapes); a number is taken as its raw token, checked here against the JSON grammar,
// since a library that reads numbers into values loses what this type keeps ("-0", "10.50")
// and refuses numbers beyond a double's range ("1e400"). Depth, member order and repeated keys
// are ours as well.

namespace {

// Length of the JSON number at the start of text (-?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?),
// or 0 when it starts with none.
std::size_t numberLength(std::string_view text)
{
    std::size_t i = 0;
    const auto n = text.size();
    if (i < n && text[i] == '-') {
        ++i;
    }
    if (i >= n || !ascii::isDigit(text[i])) {
        return 0;
    }
    if (text[i] == '0') {
        ++i;
    } else {
        while (i < n && ascii::isDigit(text[i])) {
            ++i;
        }
    }
    if (i < n && text[i] == '.') {
        ++i;
        if (i >= n || !ascii::isDigit(text[i])) {
            return 0;
        }
        while (i < n && ascii::isDigit(text[i])) {
            ++i;
        }
    }
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        if (i >= n || !ascii::isDigit(text[i])) {
            return 0;
        }
        while (i < n && ascii::isDigit(text[i])) {
            ++i;
        }
    }
    return i;
}

bool isNumberLexeme(std::string_view text)
{
    return !text.empty() && numberLength(text) == text.size();
}

// Adds members to an object, the last value of a repeated key replacing the earlier one in
// its place. Large objects get an index so hostile input with many keys stays linear. The
// members wait on top of the reader's stack (which the objects inside this one use above them,
// and give back before this one goes on): one vector serves every object of a text, instead of
// each object's own growing several times.
class ObjectBuilder {
public:
    explicit ObjectBuilder(Json::Object& stack) : stack_(stack), base_(stack.size()) {}
    ~ObjectBuilder() { stack_.erase(members(), stack_.end()); }
    ObjectBuilder(const ObjectBuilder&) = delete;
    ObjectBuilder& operator=(const ObjectBuilder&) = delete;

    void add(std::string key, Json value)
    {
        if (auto existing = position(key)) {
            stack_[base_ + *existing].second = std::move(value);
            return;
        }
        if (!index_.empty()) {
            index_.emplace(key, size());
        }
        stack_.emplace_back(std::move(key), std::move(value));
        if (index_.empty() && size() > indexFrom) {
            for (std::size_t i = 0; i < size(); ++i) {
                index_.emplace(stack_[base_ + i].first, i);
            }
        }
    }

    Json::Object take()
    {
        Json::Object object(std::make_move_iterator(members()), std::make_move_iterator(stack_.end()));
        stack_.erase(members(), stack_.end());
        return object;
    }

private:
    static constexpr std::size_t indexFrom = 16;

    Json::Object::iterator members() { return stack_.begin() + static_cast<std::ptrdiff_t>(base_); }
    std::size_t size() const { return stack_.size() - base_; }

    std::optional<std::size_t> position(const std::string& key) const
    {
        if (!index_.empty()) {
            auto found = index_.find(key);
            return found == index_.end() ? std::nullopt : std::optional(found->second);
        }
        for (std::size_t i = 0; i < size(); ++i) {
            if (stack_[base_ + i].first == key) {
                return i;
            }
        }
        return std::nullopt;
    }

    Json::Object& stack_;
    const std::size_t base_;
    std::unordered_map<std::string, std::size_t> index_;
};

namespace od = simdjson::ondemand;

// A thread keeps its parser (and the parser's buffers) for the next text, unless the text was
// larger than this: then the memory goes back at once.
constexpr std::size_t kKeptParserCapacity = std::size_t{1} << 20;

std::string_view withoutTrailingBlanks(std::string_view token)
{
    while (!token.empty() && (token.back() == ' ' || token.back() == '\t' || token.back() == '\n' || token.back() == '\r')) {
        token.remove_suffix(1);
    }
    return token;
}

// A number, true, false or null from its raw token (the token's blanks removed). The first
// pass only finds where a token starts; its grammar is checked here.
std::optional<Json> scalarFromToken(od::json_type type, std::string_view token)
{
    token = withoutTrailingBlanks(token);
    switch (type) {
    case od::json_type::number: {
        auto number = Json::number(std::string(token)); // null unless the grammar holds
        return number.isNumber() ? std::optional<Json>(std::move(number)) : std::nullopt;
    }
    case od::json_type::boolean:
        if (token == "true" || token == "false") {
            return Json(token == "true");
        }
        return std::nullopt;
    case od::json_type::null:
        if (token == "null") {
            return Json();
        }
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// Walks the tokens depth first, building the values. Arrays and objects nest at most
// Json::maxDepth deep (the outermost is at depth 1).
class Reader {
public:
    std::optional<Json> document(od::document& doc, std::string_view text)
    {
        od::json_type type{};
        if (doc.type().get(type)) {
            return std::nullopt;
        }
        if (type == od::json_type::array || type == od::json_type::object) {
            od::value root;
            if (doc.get_value().get(root)) {
                return std::nullopt;
            }
            auto json = type == od::json_type::array ? array(root, 1) : object(root, 1);
            // Every token must have been read: anything after the value is trailing text.
            const char* rest = nullptr;
            if (!json || doc.current_location().get(rest) != simdjson::OUT_OF_BOUNDS) {
                return std::nullopt;
            }
            return json;
        }
        // A value standing alone: its token reaches to the end of the text unless something
        // follows it.
        std::string_view token;
        if (doc.raw_json_token().get(token) || token.data() + token.size() != text.data() + text.size()) {
            return std::nullopt;
        }
        if (type == od::json_type::string) {
            std::string_view unescaped;
            if (doc.get_string().get(unescaped)) {
                return std::nullopt;
            }
            return Json(std::string(unescaped));
        }
        return scalarFromToken(type, token);
    }

private:
    std::optional<Json> value(od::value item, int depth)
    {
        od::json_type type{};
        if (item.type().get(type)) {
            return std::nullopt;
        }
        switch (type) {
        case od::json_type::array:
            return array(item, depth + 1);
        case od::json_type::object:
            return object(item, depth + 1);
        case od::json_type::string: {
            std::string_view unescaped;
            if (item.get_string().get(unescaped)) {
                return std::nullopt;
            }
            return Json(std::string(unescaped));
        }
        default:
            return scalarFromToken(type, item.raw_json_token());
        }
    }

    std::optional<Json> array(od::value item, int depth)
    {
        od::array elements;
        if (depth > Json::maxDepth || item.get_array().get(elements)) {
            return std::nullopt;
        }
        // The elements wait on top of the stack, as an object's members do.
        const auto base = static_cast<std::ptrdiff_t>(elements_.size());
        auto drop = [&] { elements_.erase(elements_.begin() + base, elements_.end()); };
        for (auto element : elements) {
            od::value found;
            if (std::move(element).get(found)) {
                drop();
                return std::nullopt;
            }
            auto json = value(found, depth);
            if (!json) {
                drop();
                return std::nullopt;
            }
            elements_.push_back(std::move(*json));
        }
        Json::Array values(std::make_move_iterator(elements_.begin() + base), std::make_move_iterator(elements_.end()));
        drop();
        return Json(std::move(values));
    }

    std::optional<Json> object(od::value item, int depth)
    {
        od::object fields;
        if (depth > Json::maxDepth || item.get_object().get(fields)) {
            return std::nullopt;
        }
        ObjectBuilder members(members_);
        for (auto field : fields) {
            od::field found;
            std::string_view key;
            if (std::move(field).get(found) || found.unescaped_key().get(key)) {
                return std::nullopt;
            }
            std::string name(key);
            auto json = value(found.value(), depth);
            if (!json) {
                return std::nullopt;
            }
            members.add(std::move(name), std::move(*json));
        }
        return Json(members.take());
    }

    Json::Object members_;   // the members of the objects being read, innermost last
    Json::Array elements_;   // the same for arrays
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
    thread_local od::parser parser;
    const simdjson::padded_string padded(text);
    if (padded.data() == nullptr) {
        return std::nullopt; // no memory for the copy
    }
    std::optional<Json> json;
    od::document doc;
    if (!parser.iterate(padded).get(doc)) {
        json = Reader().document(doc, padded);
    }
    if (parser.capacity() > kKeptParserCapacity) {
        parser = od::parser();
    }
    return json;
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

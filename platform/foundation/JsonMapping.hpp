#pragma once
// Mapping of value records ("models") to and from JSON.
//
// A record is a plain struct with a default for every field, declared once for mapping after
// it, in the struct's namespace or at global scope (with the qualified name):
//
//     struct UserModel {
//         std::string email; std::int64_t id = 0; std::vector<CardEquity> equitys;
//         std::optional<CardStyleInfo> u_styleConfig; // derived: not listed
//         void didFinishMapping();                    // optional hook, found by itself
//     };
//     VORLIX_MAPPABLE(UserModel, email, id, equitys)
//     VORLIX_MAPPING_ALIASES(UserModel, (email, "mail"))   // optional: more keys for a field
//
// The JSON key of a field is its name. An alias is read when the field's own key is missing or
// null (several aliases of one field are tried in the order given); the own key wins when both
// are there. Aliases only read: toJSON writes the field's own name.
//
// fromJSON<T>(json) starts from T{} and assigns each listed field whose key is present with a
// value that converts; everything else keeps its default. A nested record, and each record of
// an array, is complete (its hook has run) before its parent's didFinishMapping() runs; hooks
// recompute the derived u_ fields from the mapped ones, so mapping one text twice gives equal
// records. When json is not an object, fromJSON gives T{} with its hook run.
//
// Conversions (JSON value -> field type):
//   number                          -> text      its exact lexeme ("10.50", "1714521600000")
//   string                          -> text      the string
//   whole integer number            -> integer   the integer (out of the type's range: default)
//   number with fraction/exponent   -> integer   default
//   whole decimal integer text      -> integer   the integer ("42", "-7", "007"; no blanks, no "+")
//   other text                      -> integer   default
//   number                          -> double    its value; text holding a JSON number too
//   "true"/"false"/"1"/"0"          -> Boolean   the Boolean (other texts: default)
//   number                          -> Boolean   true unless it is zero ("0", "0.0", "-0e5")
//   object                          -> record    fromJSON of it
//   array                           -> vector    the elements that convert, in order; the
//                                                others (non-objects for records) are skipped
//   any value but null              -> optional  the converted value; null or no conversion:
//                                                default (usually nullopt)
//   any value, null included        -> Json      kept as it came
//   raw value of the table          -> enum with RawValues (RawEnum.hpp): the case; an
//                                                unknown raw value keeps the default
//   null, missing, other wrong type -> any       the default (the field is left unchanged)
//
// toJSON writes the listed fields in declaration order under their names: integers as numbers,
// Booleans as true/false, texts as strings, doubles in shortest form, records and vectors
// recursively, enums as their raw value, Json fields as they are. An absent optional is left
// out (no key); inside an array it is written as null.
//
// Another field type is supported by overloads of readJsonValue(const Json&, X&) -> bool (true
// when it assigned) and writeJsonValue(const X&) -> Json, declared in X's namespace.
//
// Functions: fromJSON<T>, listFromJSON<T>, fromJSONText<T>, toJSON, toJSONText.
#include "platform/foundation/Json.hpp"
#include "platform/foundation/RawEnum.hpp"

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace json_mapping {

// One listed field: its JSON key and where it lives in the record.
template <class T, class M>
struct Field {
    std::string_view key;
    M T::*member;
};

template <class T, class M>
constexpr Field<T, M> field(std::string_view key, M T::*member)
{
    return {key, member};
}

// One more key under which a field may come.
struct Alias {
    std::string_view field;
    std::string_view key;
};

template <class T, class M>
constexpr Alias alias(M T::*, std::string_view field, std::string_view key)
{
    return {field, key};
}

// Found by argument-dependent lookup next to each record; these only give the names a meaning
// here.
void vorlixJsonFields() = delete;
void vorlixJsonAliases() = delete;

} // namespace json_mapping

// Passed along with the record so that argument-dependent lookup also searches the global
// namespace: the declaration macros work in the record's own namespace and at global scope.
struct JsonMappingTag {};

template <class T>
concept JsonMappable = std::is_class_v<T> && requires(const T* record) { vorlixJsonFields(record, JsonMappingTag{}); };

template <JsonMappable T>
T fromJSON(const Json& json);
template <JsonMappable T>
Json toJSON(const T& record);

namespace json_mapping {

template <class E>
concept RawEnumeration = std::is_enum_v<E> && requires { RawValues<E>::table; };

// Scalars (JsonMapping.cpp).
bool readJsonValue(const Json& json, std::string& out);
bool readJsonValue(const Json& json, bool& out);
bool readJsonValue(const Json& json, double& out);
bool readJsonValue(const Json& json, Json& out);
std::optional<std::int64_t> integerValue(const Json& json);

template <std::integral I>
    requires(!std::same_as<I, bool>)
bool readJsonValue(const Json& json, I& out)
{
    const auto value = integerValue(json);
    if (!value || !std::in_range<I>(*value)) {
        return false;
    }
    out = static_cast<I>(*value);
    return true;
}

template <class X>
bool readJsonValue(const Json& json, std::vector<X>& out);
template <class X>
bool readJsonValue(const Json& json, std::optional<X>& out);

template <JsonMappable X>
bool readJsonValue(const Json& json, X& out)
{
    if (!json.isObject()) {
        return false;
    }
    out = fromJSON<X>(json);
    return true;
}

template <RawEnumeration E>
bool readJsonValue(const Json& json, E& out)
{
    using Raw = std::remove_cvref_t<decltype(RawValues<E>::table[0].second)>;
    using Read = std::conditional_t<std::is_convertible_v<Raw, std::string_view>, std::string, Raw>;
    Read raw{};
    if (!readJsonValue(json, raw)) {
        return false;
    }
    const auto value = fromRaw<E>(raw);
    if (!value) {
        return false;
    }
    out = *value;
    return true;
}

template <class X>
bool readJsonValue(const Json& json, std::vector<X>& out)
{
    const auto* elements = json.asArray();
    if (!elements) {
        return false;
    }
    std::vector<X> values;
    values.reserve(elements->size());
    for (const auto& element : *elements) {
        X value{};
        if (readJsonValue(element, value)) {
            values.push_back(std::move(value));
        }
    }
    out = std::move(values);
    return true;
}

template <class X>
bool readJsonValue(const Json& json, std::optional<X>& out)
{
    X value{};
    if (json.isNull() || !readJsonValue(json, value)) {
        return false;
    }
    out = std::move(value);
    return true;
}

Json writeJsonValue(const std::string& value);
Json writeJsonValue(bool value);
Json writeJsonValue(double value);
Json writeJsonValue(const Json& value);

template <std::integral I>
    requires(!std::same_as<I, bool>)
Json writeJsonValue(I value)
{
    return Json(value);
}

template <class X>
Json writeJsonValue(const std::vector<X>& values);
template <class X>
Json writeJsonValue(const std::optional<X>& value);

template <JsonMappable X>
Json writeJsonValue(const X& record)
{
    return toJSON(record);
}

template <RawEnumeration E>
Json writeJsonValue(E value)
{
    return Json(rawValue(value));
}

template <class X>
Json writeJsonValue(const std::vector<X>& values)
{
    Json::Array elements;
    elements.reserve(values.size());
    for (const auto& value : values) {
        elements.push_back(writeJsonValue(value));
    }
    return Json(std::move(elements));
}

template <class X>
Json writeJsonValue(const std::optional<X>& value)
{
    return value ? writeJsonValue(*value) : Json();
}

// The value under the field's own key, else under its first alias that is there (null counts
// as missing); nullptr when none.
const Json* lookUp(const Json& object, std::string_view key, const Alias* aliases, std::size_t aliasCount);

template <class T>
constexpr auto aliasesOf()
{
    if constexpr (requires(const T* record) { vorlixJsonAliases(record, JsonMappingTag{}); }) {
        return vorlixJsonAliases(static_cast<const T*>(nullptr), JsonMappingTag{});
    } else {
        return std::array<Alias, 0>{};
    }
}

template <class T>
void fill(const Json& object, T& record)
{
    static constexpr auto aliases = aliasesOf<T>();
    const auto readField = [&](const auto& field) {
        if (const auto* value = lookUp(object, field.key, aliases.data(), aliases.size())) {
            readJsonValue(*value, record.*(field.member));
        }
    };
    std::apply([&](const auto&... fields) { (readField(fields), ...); },
               vorlixJsonFields(static_cast<const T*>(nullptr), JsonMappingTag{}));
}

template <class M>
void writeField(Json::Object& members, std::string_view key, const M& value)
{
    if constexpr (requires { value.has_value(); }) {
        if (!value.has_value()) {
            return;
        }
    }
    members.emplace_back(std::string(key), writeJsonValue(value));
}

} // namespace json_mapping

template <JsonMappable T>
T fromJSON(const Json& json)
{
    T record{};
    if (json.isObject()) {
        json_mapping::fill(json, record);
    }
    if constexpr (requires { record.didFinishMapping(); }) {
        record.didFinishMapping();
    }
    return record;
}

template <JsonMappable T>
std::vector<T> listFromJSON(const Json& array)
{
    std::vector<T> records;
    json_mapping::readJsonValue(array, records);
    return records;
}

template <JsonMappable T>
std::optional<T> fromJSONText(std::string_view text)
{
    auto json = Json::parse(text);
    if (!json || !json->isObject()) {
        return std::nullopt;
    }
    return fromJSON<T>(*json);
}

template <JsonMappable T>
Json toJSON(const T& record)
{
    Json::Object members;
    std::apply([&](const auto&... fields) { (json_mapping::writeField(members, fields.key, record.*(fields.member)), ...); },
               vorlixJsonFields(static_cast<const T*>(nullptr), JsonMappingTag{}));
    return Json(std::move(members));
}

template <JsonMappable T>
std::string toJSONText(const T& record)
{
    return toJSON(record).dump();
}

// ---- declaration macros -----------------------------------------------------------------

// VORLIX_JSON_FOR_EACH(m, Type, a, b, c) gives m(Type, a), m(Type, b), m(Type, c): up to 256
// items.
#define VORLIX_JSON_PARENS ()
#define VORLIX_JSON_EXPAND(...) VORLIX_JSON_EXPAND4(VORLIX_JSON_EXPAND4(VORLIX_JSON_EXPAND4(VORLIX_JSON_EXPAND4(__VA_ARGS__))))
#define VORLIX_JSON_EXPAND4(...) VORLIX_JSON_EXPAND3(VORLIX_JSON_EXPAND3(VORLIX_JSON_EXPAND3(VORLIX_JSON_EXPAND3(__VA_ARGS__))))
#define VORLIX_JSON_EXPAND3(...) VORLIX_JSON_EXPAND2(VORLIX_JSON_EXPAND2(VORLIX_JSON_EXPAND2(VORLIX_JSON_EXPAND2(__VA_ARGS__))))
#define VORLIX_JSON_EXPAND2(...) VORLIX_JSON_EXPAND1(VORLIX_JSON_EXPAND1(VORLIX_JSON_EXPAND1(VORLIX_JSON_EXPAND1(__VA_ARGS__))))
#define VORLIX_JSON_EXPAND1(...) __VA_ARGS__
#define VORLIX_JSON_FOR_EACH(macro, Type, ...) \
    __VA_OPT__(VORLIX_JSON_EXPAND(VORLIX_JSON_FOR_EACH_STEP(macro, Type, __VA_ARGS__)))
#define VORLIX_JSON_FOR_EACH_STEP(macro, Type, item, ...) \
    macro(Type, item) __VA_OPT__(, VORLIX_JSON_FOR_EACH_AGAIN VORLIX_JSON_PARENS(macro, Type, __VA_ARGS__))
#define VORLIX_JSON_FOR_EACH_AGAIN() VORLIX_JSON_FOR_EACH_STEP

#define VORLIX_JSON_FIELD(Type, name) ::json_mapping::field(#name, &Type::name)
#define VORLIX_JSON_UNPACK(...) __VA_ARGS__
#define VORLIX_JSON_ALIAS(Type, pair) VORLIX_JSON_ALIAS_ENTRY(Type, VORLIX_JSON_UNPACK pair)
#define VORLIX_JSON_ALIAS_ENTRY(Type, ...) VORLIX_JSON_ALIAS_MAKE(Type, __VA_ARGS__)
#define VORLIX_JSON_ALIAS_MAKE(Type, name, key) ::json_mapping::alias(&Type::name, #name, key)

// Lists the mapped fields of Type, in order. Write it in Type's namespace or at global scope.
#define VORLIX_MAPPABLE(Type, ...)                                                           \
    [[maybe_unused]] constexpr auto vorlixJsonFields(const Type*, ::JsonMappingTag)          \
    {                                                                                        \
        return std::make_tuple(VORLIX_JSON_FOR_EACH(VORLIX_JSON_FIELD, Type, __VA_ARGS__)); \
    }

// More keys for fields of Type: VORLIX_MAPPING_ALIASES(Type, (field, "key"), (field2, "key2")).
// Write it in Type's namespace or at global scope.
#define VORLIX_MAPPING_ALIASES(Type, ...)                                              \
    [[maybe_unused]] constexpr auto vorlixJsonAliases(const Type*, ::JsonMappingTag)   \
    {                                                                                  \
        return std::array{VORLIX_JSON_FOR_EACH(VORLIX_JSON_ALIAS, Type, __VA_ARGS__)}; \
    }

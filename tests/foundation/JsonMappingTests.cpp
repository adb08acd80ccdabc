/*
 * Checks the mapping between JSON and plain records whose fields are listed in a macro. The sample
 * records come first, each followed by its declaration, because the macro needs the complete type;
 * the tests then read them from parsed values, text or arrays and write them back. Reading starts
 * from the field defaults, replaces those that convert, and then calls didFinishMapping where a
 * record has one, so that derived fields can be computed. The hooks also append to one log shared
 * by the whole program, which tests that compare it must clear first.
 */
#include "platform/foundation/JsonMapping.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A record of the global namespace (the macro works there as in named namespaces).
struct JsonMappingGlobalSample {
    std::string name;
    std::vector<int> values;
    bool operator==(const JsonMappingGlobalSample&) const = default;
};
VORLIX_MAPPABLE(JsonMappingGlobalSample, name, values)

namespace mapping_sample {

// The static lives as long as the program, so entries of one test are still there in the next.
std::vector<std::string>& hookLog()
{
    static std::vector<std::string> log;
    return log;
}

enum class CardStatus { active, frozen };

} // namespace mapping_sample

// Gives the strings that stand for the enum's values in JSON. A specialization has to be declared
// in a namespace that encloses the template, so the sample namespace is closed around it, and it
// must come before the record that maps a field of this type.
template <>
struct RawValues<mapping_sample::CardStatus> {
    static constexpr std::pair<mapping_sample::CardStatus, std::string_view> table[] = {
        {mapping_sample::CardStatus::active, "ACTIVE"}, {mapping_sample::CardStatus::frozen, "FROZEN"}};
};

namespace mapping_sample {

// One field of each scalar kind, with defaults that no conversion in the table produces.
struct Scalars {
    std::string text = "dflt";
    std::int64_t big = -1;
    int small = -1;
    // Two flags with opposite defaults tell a kept default from a converted value: off false with
    // on true means both were left alone, while equal values mean both were converted.
    bool flagOff = false;
    bool flagOn = true;
    double ratio = -1;
};
VORLIX_MAPPABLE(Scalars, text, big, small, flagOff, flagOn, ratio)

struct Equity {
    std::string name;
    int level = 0;
    // Not in the macro's list, so it is neither read nor written. The comparison below does
    // include it, and two records are equal only if their hooks computed the same label.
    std::string u_label; // derived
    void didFinishMapping()
    {
        // Assigned from the mapped fields, not appended to. Name "silver" with no level in the
        // JSON gives "silver/0".
        u_label = name + "/" + std::to_string(level);
        hookLog().push_back("equity " + name);
    }
    bool operator==(const Equity&) const = default;
};
VORLIX_MAPPABLE(Equity, name, level)

struct Style {
    std::string color;
    void didFinishMapping() { hookLog().push_back("style " + color); }
    bool operator==(const Style&) const = default;
};
VORLIX_MAPPABLE(Style, color)

struct UserModel {
    std::string email;
    std::int64_t id = 0;
    // Listed before the styles, and the fields are mapped in the listed order, so the hooks of
    // these elements run first wherever the key stands in the text.
    std::vector<Equity> equitys;
    Style style;
    std::optional<Style> extraStyle;
    // Optional, so that a missing or unusable value stays apart from a 0 that was sent.
    std::optional<std::int64_t> limit;
    CardStatus status = CardStatus::active;
    // Keeps the value as parsed, number text included: 2.50 is written back as 2.50.
    Json raw;
    std::string u_summary; // derived: not listed
    // Relies on the labels of the elements, so their hooks must have run by now. The first
    // assignment starts the text afresh; with gold/2 and silver/0 it ends as "a@x x2 gold/2
    // silver/0".
    void didFinishMapping()
    {
        u_summary = email + " x" + std::to_string(equitys.size());
        for (const auto& equity : equitys) {
            u_summary += " " + equity.u_label;
        }
        hookLog().push_back("user " + email);
    }
    bool operator==(const UserModel&) const = default;
};
VORLIX_MAPPABLE(UserModel, email, id, equitys, style, extraStyle, limit, status, raw)

struct CardCvvModel {
    // Read from its own key first and then from the alias declared below. Writing uses the own
    // name.
    std::string cardCvv;
    std::string expireMonth;
};
VORLIX_MAPPABLE(CardCvvModel, cardCvv, expireMonth)
VORLIX_MAPPING_ALIASES(CardCvvModel, (cardCvv, "securityCode"), (expireMonth, "expiryMonth"), (expireMonth, "month"))

// A record that contains itself: nesting as deep as the parser allows.
struct Node {
    std::string name;
    // A vector may name the record while it is still incomplete, which lets the type contain
    // itself.
    std::vector<Node> children;
};
VORLIX_MAPPABLE(Node, name, children)

// Many fields, as the larger records of the app have.
struct Wide {
    // All fields start at 0, so a test can set a few and see whether a value lands in the wrong
    // place.
    int f00 = 0, f01 = 0, f02 = 0, f03 = 0, f04 = 0, f05 = 0, f06 = 0, f07 = 0, f08 = 0, f09 = 0;
    int f10 = 0, f11 = 0, f12 = 0, f13 = 0, f14 = 0, f15 = 0, f16 = 0, f17 = 0, f18 = 0, f19 = 0;
    int f20 = 0, f21 = 0, f22 = 0, f23 = 0, f24 = 0, f25 = 0, f26 = 0, f27 = 0, f28 = 0, f29 = 0;
    int f30 = 0, f31 = 0, f32 = 0, f33 = 0, f34 = 0, f35 = 0, f36 = 0, f37 = 0, f38 = 0, f39 = 0;
    int f40 = 0, f41 = 0, f42 = 0, f43 = 0, f44 = 0, f45 = 0, f46 = 0, f47 = 0, f48 = 0, f49 = 0;
    int f50 = 0, f51 = 0, f52 = 0, f53 = 0, f54 = 0, f55 = 0, f56 = 0, f57 = 0, f58 = 0, f59 = 0;
    int f60 = 0, f61 = 0, f62 = 0, f63 = 0;
    bool operator==(const Wide&) const = default;
};
VORLIX_MAPPABLE(Wide, f00, f01, f02, f03, f04, f05, f06, f07, f08, f09, f10, f11, f12, f13, f14, f15, f16, f17,
                f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37,
                f38, f39, f40, f41, f42, f43, f44, f45, f46, f47, f48, f49, f50, f51, f52, f53, f54, f55, f56, f57,
                f58, f59, f60, f61, f62, f63)

struct DeclaredOutside {
    int n = 0;
};

} // namespace mapping_sample

// The declaration may also stand at global scope, for a record of a named or unnamed namespace.
VORLIX_MAPPABLE(mapping_sample::DeclaredOutside, n)
VORLIX_MAPPING_ALIASES(mapping_sample::DeclaredOutside, (n, "number"))
namespace {
struct Hidden {
    std::string s;
};
} // namespace
VORLIX_MAPPABLE(Hidden, s)

namespace {

using namespace mapping_sample;

// Records a failure when the text does not parse, then returns a null value so that the calling
// test can go on without reading an empty optional.
Json parsed(std::string_view text)
{
    auto json = Json::parse(text);
    EXPECT_TRUE(json) << text;
    return json.value_or(Json());
}

TEST(JsonMapping, ConversionTable)
{
    struct Case {
        std::string_view value; // given to every field of Scalars
        std::string text;
        std::int64_t big;
        int small;
        bool flagOff;
        bool flagOn;
        double ratio;
    };
    // Integers need whole-number text that fits: 1714521600000 fills big but not small, and 0.0
    // and 1e2 fill neither. Strings follow the same rule, so "007" gives 7, yet ratio refuses it
    // because JSON numbers have no leading zeros. A number sets a flag by being nonzero; among
    // these strings, just "1", "true", "0" and "false" do, in that exact case. Text takes a
    // number's own spelling but no boolean. 1e400 is too large for a double, so ratio keeps -1.
    const Case cases[] = {
        // value                   text            big            small  off    on     ratio
        {"10.50",                  "10.50",        -1,            -1,    true,  true,  10.5},
        {"1714521600000",          "1714521600000", 1714521600000, -1,   true,  true,  1714521600000.0},
        {"42",                     "42",           42,            42,    true,  true,  42},
        {"-0",                     "-0",           0,             0,     false, false, 0},
        {"0.0",                    "0.0",          -1,            -1,    false, false, 0},
        {"1e2",                    "1e2",          -1,            -1,    true,  true,  100},
        {"1e400",                  "1e400",        -1,            -1,    true,  true,  -1},
        {"9223372036854775808",    "9223372036854775808", -1,     -1,    true,  true,  9223372036854775808.0},
        {"\"10.50\"",              "10.50",        -1,            -1,    false, true,  10.5},
        {"\"42\"",                 "42",           42,            42,    false, true,  42},
        {"\"-7\"",                 "-7",           -7,            -7,    false, true,  -7},
        {"\"007\"",                "007",          7,             7,     false, true,  -1},
        {"\" 42\"",                " 42",          -1,            -1,    false, true,  -1},
        {"\"+42\"",                "+42",          -1,            -1,    false, true,  -1},
        {"\"abc\"",                "abc",          -1,            -1,    false, true,  -1},
        {"\"\"",                   "",             -1,            -1,    false, true,  -1},
        {"\"1\"",                  "1",            1,             1,     true,  true,  1},
        {"\"0\"",                  "0",            0,             0,     false, false, 0},
        {"\"true\"",               "true",         -1,            -1,    true,  true,  -1},
        {"\"false\"",              "false",        -1,            -1,    false, false, -1},
        {"\"TRUE\"",               "TRUE",         -1,            -1,    false, true,  -1},
        {"true",                   "dflt",         -1,            -1,    true,  true,  -1},
        {"false",                  "dflt",         -1,            -1,    false, false, -1},
        {"null",                   "dflt",         -1,            -1,    false, true,  -1},
        {"{\"a\":1}",              "dflt",         -1,            -1,    false, true,  -1},
        {"[1]",                    "dflt",         -1,            -1,    false, true,  -1},
    };
    for (const auto& c : cases) {
        const auto v = std::string(c.value);
        // The value is pasted in as raw JSON, the same for all six keys, which is why the string
        // cases carry their own quotes. The case 42 begins {"text":42,"big":42.
        const auto json = parsed(R"({"text":)" + v + R"(,"big":)" + v + R"(,"small":)" + v + R"(,"flagOff":)" + v +
                                 R"(,"flagOn":)" + v + R"(,"ratio":)" + v + "}");
        const auto record = fromJSON<Scalars>(json);
        EXPECT_EQ(record.text, c.text) << v;
        EXPECT_EQ(record.big, c.big) << v;
        EXPECT_EQ(record.small, c.small) << v;
        EXPECT_EQ(record.flagOff, c.flagOff) << v;
        EXPECT_EQ(record.flagOn, c.flagOn) << v;
        // Exact comparison, apart from the sign of zero: -0.0 equals 0 here, so the -0 case does
        // not check the sign.
        EXPECT_EQ(record.ratio, c.ratio) << v;
    }
    // Missing keys, and JSON that is no object, leave every default.
    for (const auto* text : {"{}", "[]", "\"x\"", "null"}) {
        const auto record = fromJSON<Scalars>(parsed(text));
        EXPECT_EQ(record.text, "dflt");
        EXPECT_EQ(record.big, -1);
        EXPECT_TRUE(record.flagOn);
    }
}

TEST(JsonMapping, NestedRecordsRunTheirHooksBeforeTheParent)
{
    // Needed because the log outlives a test and the comparison below is of its whole content.
    hookLog().clear();
    const auto text = R"({"email":"a@x","id":"1714521600000","style":{"color":"red"},
        "equitys":[{"name":"gold","level":2},7,"x",null,[],{"name":"silver"}],
        "extraStyle":{"color":"blue"},"limit":"30","status":"FROZEN","raw":{"k":[1,2.50]}})";
    const auto user = fromJSONText<UserModel>(text);
    ASSERT_TRUE(user);
    // The text has the style before the list, but the order follows the declared fields. The four
    // elements that are no objects add no entry, and the parent comes last.
    EXPECT_EQ(hookLog(), (std::vector<std::string>{"equity gold", "equity silver", "style red", "style blue", "user a@x"}));
    EXPECT_EQ(user->id, 1714521600000);
    ASSERT_EQ(user->equitys.size(), 2u); // elements that are no objects are skipped
    EXPECT_EQ(user->equitys[1].u_label, "silver/0");
    EXPECT_EQ(user->u_summary, "a@x x2 gold/2 silver/0");
    EXPECT_EQ(user->extraStyle, Style{"blue"});
    EXPECT_EQ(user->limit, 30);
    EXPECT_EQ(user->status, CardStatus::frozen);
    // The number keeps its trailing zero, which it would lose on the way through a double.
    EXPECT_EQ(user->raw.dump(), R"({"k":[1,2.50]})");

    // Mapping the same text again gives an equal record: hooks recompute, never accumulate.
    EXPECT_EQ(fromJSONText<UserModel>(text), user);

    // Not an object: the defaults, with the hook run.
    hookLog().clear();
    const auto empty = fromJSON<UserModel>(Json(5));
    // An empty email and no elements give a summary that starts with the blank.
    EXPECT_EQ(empty.u_summary, " x0");
    // One entry: the style that was not in the input runs no hook of its own.
    EXPECT_EQ(hookLog(), (std::vector<std::string>{"user "}));
}

TEST(JsonMapping, WrongTypesAndNullsKeepDefaults)
{
    // Each key here has a value its field cannot take: an object for a string, a boolean for an
    // integer, a string for a record, a single object for a list, and a status that is not in the
    // table. One bad field must not cost the whole record.
    const auto user = fromJSONText<UserModel>(R"({"email":{"a":1},"id":true,"style":"red","equitys":{"name":"x"},
        "extraStyle":null,"limit":"many","status":"GONE"})");
    ASSERT_TRUE(user);
    EXPECT_EQ(user->email, "");
    EXPECT_EQ(user->id, 0);
    EXPECT_EQ(user->style, Style{});
    EXPECT_TRUE(user->equitys.empty());
    EXPECT_EQ(user->extraStyle, std::nullopt);
    EXPECT_EQ(user->limit, std::nullopt);
    EXPECT_EQ(user->status, CardStatus::active);
    EXPECT_TRUE(user->raw.isNull());

    // Reading from text is stricter than reading from a value: the text must be one complete JSON
    // object. 42 parses but gives no record here, whereas a parsed 5 gives the defaults in the
    // test above.
    for (const auto* text : {"[]", "[{}]", "{", "", "{} x", "42"}) {
        EXPECT_FALSE(fromJSONText<UserModel>(text)) << text;
    }
    // A list keeps the objects of an array, in order; anything else gives no records.
    EXPECT_EQ(listFromJSON<Style>(parsed(R"([{"color":"a"},1,{"color":"b"}])")), (std::vector<Style>{{"a"}, {"b"}}));
    // A single object is not taken as a list of one.
    EXPECT_TRUE(listFromJSON<Style>(parsed(R"({"color":"a"})")).empty());
    // Elements that do not convert are dropped and not replaced by 0: "2" becomes 2, while 2.5 and
    // "x" disappear.
    EXPECT_EQ(fromJSON<JsonMappingGlobalSample>(parsed(R"({"name":"g","values":[1,"2",2.5,"x",3]})")).values,
              (std::vector<int>{1, 2, 3}));
}

TEST(JsonMapping, AnAliasIsReadOnlyWhenTheOwnKeyIsMissingOrNull)
{
    struct Case {
        std::string_view text;
        std::string cardCvv;
        std::string expireMonth;
    };
    // With several aliases the one declared first wins, not the one that comes first in the text:
    // "month" precedes "expiryMonth" in the sixth case, yet the result is "4". An alias value is
    // converted like the field's own, so the number 5 becomes "5".
    const Case cases[] = {
        {R"({"securityCode":"123","expiryMonth":"04"})", "123", "04"},
        {R"({"securityCode":"2","cardCvv":"1"})", "1", ""},
        {R"({"cardCvv":null,"securityCode":"2"})", "2", ""},
        {R"({"cardCvv":false,"securityCode":"2"})", "", ""}, // present, wrong type: no fallback
        {R"({"month":5})", "", "5"},
        {R"({"month":"5","expiryMonth":"4"})", "", "4"},
        {R"({"expireMonth":"3","month":"5","expiryMonth":"4"})", "", "3"},
    };
    for (const auto& c : cases) {
        const auto model = fromJSONText<CardCvvModel>(c.text);
        ASSERT_TRUE(model) << c.text;
        EXPECT_EQ(model->cardCvv, c.cardCvv) << c.text;
        EXPECT_EQ(model->expireMonth, c.expireMonth) << c.text;
    }
    // Aliases serve reading alone, so the names written are those of the fields.
    EXPECT_EQ(toJSONText(CardCvvModel{"123", "04"}), R"({"cardCvv":"123","expireMonth":"04"})");
}

TEST(JsonMapping, ToJSONWritesFieldsInDeclarationOrderAndReadsBack)
{
    const auto user = fromJSON<UserModel>(parsed(R"({"id":1714521600000,"email":"a/b@x","style":{"color":"red"},
        "equitys":[{"level":"2","name":"gold"}],"raw":[null,"1.0"]})"));
    const auto text = toJSONText(user);
    // The input order of the keys is gone, and the derived fields and the two empty optionals are
    // left out. Slashes are written escaped.
    EXPECT_EQ(text, R"({"email":"a\/b@x","id":1714521600000,"equitys":[{"name":"gold","level":2}],)"
                    R"("style":{"color":"red"},"status":"ACTIVE","raw":[null,"1.0"]})");
    // Equality covers the derived fields too, so the hooks must rebuild from the written text what
    // they computed the first time.
    EXPECT_EQ(fromJSONText<UserModel>(text), user);

    auto withOptionals = user;
    withOptionals.extraStyle = Style{"blue"};
    // Being set decides whether an optional is written, not its value, so 0 must appear.
    withOptionals.limit = 0;
    const auto json = toJSON(withOptionals);
    EXPECT_EQ(json.find("extraStyle")->dump(), R"({"color":"blue"})");
    EXPECT_EQ(json.find("limit")->dump(), "0");

    Wide wide;
    // Values at the first, a middle and the last position would reveal a field that is skipped or
    // shifted in a long list.
    wide.f00 = 1;
    wide.f37 = 37;
    wide.f63 = 63;
    const auto wideJson = toJSON(wide);
    // The 61 fields that are still 0 are written as well; defaults are not left out.
    ASSERT_EQ(wideJson.size(), 64u);
    EXPECT_EQ(wideJson.asObject()->back().first, "f63");
    EXPECT_EQ(fromJSON<Wide>(wideJson), wide);
    EXPECT_EQ(fromJSONText<JsonMappingGlobalSample>(toJSONText(JsonMappingGlobalSample{"n", {1, 2}})),
              (JsonMappingGlobalSample{"n", {1, 2}}));
    // The key is the alias, which shows that an alias declared at global scope reaches the record
    // inside the namespace.
    EXPECT_EQ(fromJSONText<DeclaredOutside>(R"({"number":4})")->n, 4);
    EXPECT_EQ(toJSONText(Hidden{"h"}), R"({"s":"h"})");
}

TEST(JsonMapping, LargeAndDeepInputMapsWithoutTrouble)
{
    std::string list = "[";
    for (int i = 0; i < 20'000; ++i) {
        list += R"({"name":"e)" + std::to_string(i) + R"(","level":)" + std::to_string(i) + "},";
    }
    // Turns the comma after the last element into the closing bracket.
    list.back() = ']';
    hookLog().clear();
    const auto equitys = listFromJSON<Equity>(parsed(list));
    ASSERT_EQ(equitys.size(), 20'000u);
    EXPECT_EQ(equitys.back().u_label, "e19999/19999");

    // Builds nested text: depth 1 gives {"name":"n0","children":[{}]}. Counting objects and
    // arrays, the nesting is 2 * depth + 1.
    const auto deep = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) {
            text += R"({"name":"n)" + std::to_string(i) + R"(","children":[)";
        }
        text += "{}";
        for (int i = 0; i < depth; ++i) {
            text += "]}";
        }
        return text;
    };
    // Each level is an object and an array: 255 levels plus the innermost object fit the limit.
    const auto tree = fromJSONText<Node>(deep(Json::maxDepth / 2 - 1));
    // The depth used gives a nesting of maxDepth - 1 for an even limit, so the parser still
    // accepts it.
    ASSERT_TRUE(tree);
    // The outermost record is n0, so its first child must be n1.
    EXPECT_EQ(tree->children.at(0).name, "n1");
    // Twice the limit plus one: the parser refuses the text, and so there is no record, not even a
    // shortened one.
    EXPECT_FALSE(fromJSONText<Node>(deep(Json::maxDepth)));
}

} // namespace

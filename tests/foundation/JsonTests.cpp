/*
 * Checks the JSON value type: parsing text, dumping it again, number access, equality and building
 * values by hand. Most parser checks go from text to a value and back to text, which shows both
 * what was kept and in which order. Numbers hold on to their source spelling and are converted
 * when asked for, so tests compare the spelling and the converted values separately. Invalid input
 * is expected to give an empty result, never a partial value.
 */
#include "platform/foundation/Json.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// The marker is not valid JSON itself, so it cannot be mistaken for the dump of a parsed value.
std::string reparsed(std::string_view text)
{
    auto json = Json::parse(text);
    return json ? json->dump() : "<invalid>";
}

TEST(Json, ParseAndDumpGiveCompactTextInStoredOrder)
{
    struct Case {
        std::string_view text;
        std::string_view dumped;
    };
    const Case cases[] = {
        {R"( { "b" : 1 , "a" : [ true , false , null ] } )", R"({"b":1,"a":[true,false,null]})"},
        {R"({"url":"https://x.io/a/b"})", R"({"url":"https:\/\/x.io\/a\/b"})"},
        {R"(["a\/b"])", R"(["a\/b"])"},
        {R"(["\u4e2d\u6587", "中文", "\ud83d\ude00"])", "[\"中文\",\"中文\",\"\xF0\x9F\x98\x80\"]"},
        {R"(["q\"b\\s\b\f\n\r\t", "\u0001\u001F\u007f"])", "[\"q\\\"b\\\\s\\b\\f\\n\\r\\t\",\"\\u0001\\u001f\x7F\"]"},
        {"[{},[],{\"\":\"\"},[[]]]", "[{},[],{\"\":\"\"},[[]]]"},
        // A repeated key: the last value wins, in the first one's place.
        {R"({"a":1,"b":2,"a":3})", R"({"a":3,"b":2})"},
        // Fragments: any value stands alone.
        {" 42 ", "42"},
        {"\"x\"", "\"x\""},
        {"null", "null"},
        {"\t\r\ntrue\n", "true"},
        {"\xEF\xBB\xBF{}", "<invalid>"}, // a byte-order mark is no JSON blank
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reparsed(c.text), c.dumped) << c.text;
        // A dump must be stable: parsed and dumped again it gives the same text. The marker for
        // invalid text is left out, as it would not parse.
        if (c.dumped != "<invalid>") {
            EXPECT_EQ(reparsed(c.dumped), c.dumped) << "dump reads back: " << c.dumped;
        }
    }
}

TEST(Json, NumbersKeepTheirExactText)
{
    struct Case {
        std::string_view lexeme;
        std::optional<std::int64_t> integer;
        double real;
    };
    const double infinity = std::numeric_limits<double>::infinity();
    // An integer is expected only for whole-number text within 64 bits: 1.0 has none, nor has
    // 9223372036854775808, one above the maximum. The double overflows to infinity and underflows
    // to zero instead of failing.
    const Case cases[] = {
        {"10.50", std::nullopt, 10.5},
        {"0.30000000000000004", std::nullopt, 0.30000000000000004},
        {"1714521600000", 1714521600000, 1714521600000.0},
        {"-0", 0, -0.0},
        {"1e400", std::nullopt, infinity},
        {"-1E+400", std::nullopt, -infinity},
        {"1e-400", std::nullopt, 0.0},
        {"1.0", std::nullopt, 1.0},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max(), 9223372036854775807.0},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min(), -9223372036854775808.0},
        {"9223372036854775808", std::nullopt, 9223372036854775808.0},
        {"123456789012345678901234567890", std::nullopt, 1.2345678901234568e29},
    };
    for (const auto& c : cases) {
        const auto text = "[" + std::string(c.lexeme) + "]";
        auto json = Json::parse(text);
        ASSERT_TRUE(json) << text;
        const auto& number = json->asArray()->at(0);
        ASSERT_TRUE(number.numberLexeme()) << text;
        EXPECT_EQ(*number.numberLexeme(), c.lexeme);
        EXPECT_EQ(json->dump(), text);
        EXPECT_EQ(number.asInt64(), c.integer) << text;
        EXPECT_EQ(number.asDouble(), c.real) << text;
        // Plain comparison takes -0.0 and 0.0 as equal, so the sign is compared by itself for the
        // -0 case.
        EXPECT_EQ(std::signbit(*number.asDouble()), std::signbit(c.real)) << text;
        // A number built from the same spelling must equal the parsed one.
        EXPECT_EQ(Json::number(std::string(c.lexeme)), number);
    }
}

// Objects and arrays inside others are read while the outer ones are half built: each keeps its
// own members and elements, a repeated key replaces only within its own object, small or large
// (indexed) alike.
TEST(Json, NestedValuesKeepTheirOwnMembers)
{
    // The second "o" replaces the first one's value as a whole, with no merging, and stays in
    // first place. The inner repeats of "k" do not touch the outer "k", which remains 4.
    EXPECT_EQ(reparsed(R"({"o":{"k":1,"m":{"k":2,"n":[{"k":5},[6,{"k":7}]]},"k":3},"k":4,"o":{"k":8}})"),
              R"({"o":{"k":8},"k":4})");
    EXPECT_EQ(reparsed(R"({"k":0,"o":{"k":1,"m":{"k":2},"k":3},"a":[{"k":4,"k":5},{"k":6}],"k":9})"),
              R"({"k":9,"o":{"k":3,"m":{"k":2}},"a":[{"k":5},{"k":6}]})");
    // Past 16 keys an object is indexed: the same rules, a nested object of 20 keys inside one.
    auto keys = [](const std::string& inner) {
        std::string text = "{";
        for (int i = 0; i < 20; ++i) {
            // Writes k0 to k19 with the inner text as the value of k7. The repeats of k3 and k19
            // after the loop make 22 members, of which 20 must remain.
            text += "\"k" + std::to_string(i) + "\":" + (i == 7 ? inner : std::to_string(i)) + ",";
        }
        return text + "\"k3\":33,\"k19\":\"last\"}";
    };
    auto parsed = Json::parse(keys(keys("[1,{\"k7\":0}]")));
    ASSERT_TRUE(parsed && parsed->asObject());
    const Json::Object& outer = *parsed->asObject();
    ASSERT_EQ(outer.size(), 20u);
    // Read by position: the repeated key takes the new value 33 but stays the fourth member.
    EXPECT_EQ(outer[3].second.dump(), "33");
    EXPECT_EQ(outer[19].second.dump(), "\"last\"");
    ASSERT_TRUE(outer[7].second.asObject());
    const Json::Object& inner = *outer[7].second.asObject();
    ASSERT_EQ(inner.size(), 20u);
    EXPECT_EQ(inner[3].second.dump(), "33");
    EXPECT_EQ(inner[19].second.dump(), "\"last\"");
    EXPECT_EQ(inner[7].second.dump(), R"([1,{"k7":0}])");
    // A fault deep inside gives nothing, and the next text reads as before.
    EXPECT_FALSE(Json::parse(R"({"a":[{"b":1},{"c":[1,{"d":x}]}],"e":2})"));
    EXPECT_EQ(reparsed(R"({"a":[{"b":1}],"e":2})"), R"({"a":[{"b":1}],"e":2})");
}

TEST(Json, InvalidTextGivesNothing)
{
    // Covers trailing commas, number forms outside the grammar, cut-off text, content after the
    // value, raw control characters and unpaired surrogates. The last entry gives its length
    // explicitly, because a view made from the literal alone would end before the NUL.
    const std::string_view cases[] = {
        "", " ", "[1,]", "{\"a\":1,}", "[1 2]", "{'a':1}", "{\"a\" 1}", "{1:2}", "01", "1.", ".5", "+1",
        "-", "1e", "0x10", "NaN", "Infinity", "tru", "nul", "[", "{\"a\"", "\"abc", "[1]x", "{} {}",
        "[1]//", "\"a\tb\"", "\"\\x\"", "\"\\u12\"", "\"\\ud800\"", "\"\\udc00\\ud800\"", "\"\\ud800\\u0041\"",
        "\"\xFF\"",             // not UTF-8
        "\"\xC0\xAF\"",         // overlong form of "/"
        "\"\xED\xA0\x80\"",     // an encoded surrogate
        "\"\xF4\x90\x80\x80\"", // beyond U+10FFFF
        "\"\xE2\x82\"",         // cut short
        std::string_view("[1]\0", 4),
    };
    for (const auto text : cases) {
        EXPECT_FALSE(Json::parse(text)) << text;
    }
    EXPECT_FALSE(Json::parse(dataFromString("{\"a\":")));
    // The two bytes refused above as cut short are accepted once the third completes the
    // character.
    EXPECT_EQ(Json::parse(dataFromString("{\"a\":\"\xE2\x82\xAC\"}"))->dump(), "{\"a\":\"\xE2\x82\xAC\"}");
}

TEST(Json, NestingDeeperThanTheLimitIsRefusedNotFollowed)
{
    // Depth 3 gives [[[]]], so the nesting equals the argument.
    const auto nested = [](int depth, char open, char close) {
        return std::string(depth, open) + std::string(depth, close);
    };
    EXPECT_TRUE(Json::parse(nested(Json::maxDepth, '[', ']')));
    EXPECT_FALSE(Json::parse(nested(Json::maxDepth + 1, '[', ']')));
    std::string objects;
    // Runs maxDepth + 1 times, one object too many; the innermost 1 adds no level.
    for (int i = 0; i <= Json::maxDepth; ++i) {
        objects += "{\"a\":";
    }
    objects += "1" + std::string(Json::maxDepth + 1, '}');
    EXPECT_FALSE(Json::parse(objects));
    // Hostile sizes end quickly: a million unclosed brackets, an object of many keys.
    EXPECT_FALSE(Json::parse(std::string(1'000'000, '[')));
    std::string wide = "{";
    for (int i = 0; i < 100'000; ++i) {
        // Every key comes twice, 50,000 steps apart: k7 is first 7 and then 50007. The later value
        // must win while the key keeps position 7.
        wide += "\"k" + std::to_string(i % 50'000) + "\":" + std::to_string(i) + ",";
    }
    wide.back() = '}';
    auto json = Json::parse(wide);
    ASSERT_TRUE(json);
    EXPECT_EQ(json->size(), 50'000u);
    EXPECT_EQ(*json->find("k7")->numberLexeme(), "50007");
    EXPECT_EQ(json->asObject()->at(7).first, "k7");
}

TEST(Json, BuildingValues)
{
    // Starts as null and becomes an object with the first key assigned.
    Json request;
    request["cardId"] = "7";
    // Built from text, so it is dumped as 10.50; a double would not remember the last zero.
    request["amount"] = Json::number("10.50");
    request["count"] = 3;
    request["big"] = std::int64_t{1714521600000};
    request["flag"] = true;
    request["none"] = nullptr;
    request["rate"] = 0.1;
    // The new member starts as null, and the first push_back makes it an array.
    request["list"].push_back(1);
    request["list"].push_back("two");
    request["cardId"] = "8"; // replaces in place
    EXPECT_EQ(request.dump(),
              R"({"cardId":"8","amount":10.50,"count":3,"big":1714521600000,"flag":true,"none":null,"rate":0.1,"list":[1,"two"]})");
    // The result tells whether the key was there, so the second call gives false. Of eight members
    // seven are left.
    EXPECT_TRUE(request.erase("none"));
    EXPECT_FALSE(request.erase("none"));
    EXPECT_EQ(request.size(), 7u);

    // JSON has no spelling for NaN, so the value becomes null.
    EXPECT_EQ(Json(std::numeric_limits<double>::quiet_NaN()), Json());
    EXPECT_EQ(Json(1e21).dump(), "1e+21");
    // Above the signed 64-bit range, yet written out digit by digit without passing through a
    // double.
    EXPECT_EQ(Json(std::uint64_t{18446744073709551615u}).dump(), "18446744073709551615");
    for (const auto* bad : {"", "+1", ".5", "1.", "0x10", "1 ", "--1", "01"}) {
        EXPECT_TRUE(Json::number(bad).isNull()) << bad;
    }
    Json scalar = 5;
    scalar.push_back(1); // a value that is no array becomes one
    EXPECT_EQ(scalar.dump(), "[1]");
    // Looking up a key in a value that is no object gives a null pointer.
    EXPECT_EQ(Json("x").find("x"), nullptr);
}

TEST(Json, EqualityIgnoresMemberOrderButNotNumberText)
{
    // Order is ignored at both levels for members, while the next check shows that it counts for
    // array elements.
    EXPECT_EQ(*Json::parse(R"({"a":1,"b":[1,{"c":2,"d":3}]})"), *Json::parse(R"({"b":[1,{"d":3,"c":2}],"a":1})"));
    EXPECT_NE(*Json::parse("[1,2]"), *Json::parse("[2,1]"));
    // Numbers are compared by spelling, so equal amounts written differently are unequal.
    EXPECT_NE(*Json::parse("1.0"), *Json::parse("1"));
    // One object holding all members of the other is not enough; the next pair has equal sizes and
    // values but different keys.
    EXPECT_NE(*Json::parse(R"({"a":1})"), *Json::parse(R"({"a":1,"b":1})"));
    EXPECT_NE(*Json::parse(R"({"a":1})"), *Json::parse(R"({"b":1})"));
    EXPECT_NE(Json("1"), Json(1));
    EXPECT_NE(Json(true), Json(1));
}

} // namespace

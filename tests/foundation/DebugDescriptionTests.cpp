/*
 * Checks the text that debugDescription makes of Json values, comparing it with exact strings from
 * a table that covers nested and empty containers, literals, numbers and escapes.
 */
#include "platform/foundation/DebugDescription.hpp"

#include <gtest/gtest.h>

namespace {

TEST(DebugDescription, PrintsValuesAsTheAppsLogLinesShowThem)
{
    Json request = Json::object();
    request["cardAssetId"] = "7";
    request["fromAssetId"] = 3;
    Json line = Json::array();
    line.push_back("[ PARA ] --------");
    line.push_back(request);

    struct Case {
        Json value;
        std::string_view printed;
    };
    // Numbers keep their spelling, such as 10.50, and members their order, b before a. An empty
    // object prints as [:] to differ from an empty array. The NUL is appended separately because a
    // C string would end there.
    const Case cases[] = {
        {line, R"(["[ PARA ] --------", ["cardAssetId": "7", "fromAssetId": 3]])"},
        {Json(), "nil"},
        {Json(true), "true"},
        {Json(false), "false"},
        {Json::number("10.50"), "10.50"},
        {Json::number("-0"), "-0"},
        {Json::array(), "[]"},
        {Json::object(), "[:]"},
        {Json(Json::Array{Json::object(), Json::array(), Json()}), "[[:], [], nil]"},
        {*Json::parse(R"({"b":1,"a":{"k\"ey":[1,"x"]}})"), R"(["b": 1, "a": ["k\"ey": [1, "x"]]])"},
        {Json("中文 / ok"), "\"中文 / ok\""},
        {Json(std::string("q\"b\\s\n\t\r", 8) + std::string(1, '\0') + "\x01\x1f\x7f"),
         R"("q\"b\\s\n\t\r\0\u{01}\u{1F}\u{7F}")"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(debugDescription(c.value), c.printed);
    }
}

} // namespace

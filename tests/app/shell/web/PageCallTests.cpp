// Page calls: whatever the text, the page function receives exactly that text.
#include "app/shell/web/PageCall.hpp"
#include "platform/foundation/Json.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The argument as the page's script engine reads the literal (a JSON string is a valid one).
std::string readBack(const std::string& call, const std::string& name)
{
    EXPECT_EQ(call.rfind(name + "(", 0), 0u) << call;
    EXPECT_EQ(call.back(), ')');
    auto literal = call.substr(name.size() + 1, call.size() - name.size() - 2);
    auto value = Json::parse(literal);
    return value && value->asString() ? *value->asString() : "<not a string literal: " + literal + ">";
}

TEST(PageCallTest, AnyTextArrivesUnchangedAsOneStringLiteral)
{
    for (const auto& text : std::vector<std::string>{"", "abc.def-123", "back`tick ${x} `${alert(1)}`", "quote \" and 'single'",
                                   "back\\slash\\", "line\nbreak\r\ttab", "a/b</script>", "\xE2\x80\xA8\xE2\x80\xA9",
                                   "中文 ünïcode \xF0\x9F\x92\xB3", std::string("nul\0byte", 8)}) {
        auto call = pageCall("onLoginChanged", text);
        EXPECT_EQ(readBack(call, "onLoginChanged"), text) << call;
        // Nothing in the literal can end a script line or the literal itself.
        EXPECT_EQ(call.find('\n'), std::string::npos);
        EXPECT_EQ(call.find("\xE2\x80\xA8"), std::string::npos);
        EXPECT_EQ(call.find("\xE2\x80\xA9"), std::string::npos);
    }
}

TEST(PageCallTest, TheFormsOfACall)
{
    EXPECT_EQ(pageCall("onLoginChanged"), "onLoginChanged()");
    EXPECT_EQ(pageCall("app.cb", std::string()), "app.cb(\"\")");
    EXPECT_EQ(pageCall("cb", "tok"), "cb(\"tok\")");
    EXPECT_EQ(javaScriptStringLiteral("a/b\xE2\x80\xA8"), "\"a\\/b\\u2028\"");
}

} // namespace

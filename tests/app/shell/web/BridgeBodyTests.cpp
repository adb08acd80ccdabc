// What the bridge reads from a page's body: the page function to answer and the text forms of
// the page's parameter values.
#include "app/shell/web/BridgeBody.hpp"

#include <gtest/gtest.h>

namespace {

// Feeds literal JSON and names to the functions that read a page's message, and compares the text
// they give back.
TEST(BridgeBodyTest, OnlyPlainNamesAndDottedPathsNameTheReplyFunction)
{
    for (const char* name : {"cb", "_x", "$", "on$1", "app.bridge.onToken", "a1.b_2.$c"}) {
        EXPECT_TRUE(isCallbackName(name)) << name;
    }
    for (const char* name : {"", "alert(1)//", "a;b", "x[0]", "1a", "a..b", ".a", "a.", "a b", "a-b", "a\nb",
                             "x.1y", "cb()", "\xC3\xA9t\xC3\xA9", "a=1"}) {
        EXPECT_FALSE(isCallbackName(name)) << name;
    }
    // A callback that is no valid name, is no string, or sits in a body that is no object comes
    // back as empty text.
    EXPECT_EQ(callbackMethod(*Json::parse(R"({"callback":"app.cb"})")), "app.cb");
    EXPECT_EQ(callbackMethod(*Json::parse(R"({"callback":"alert(1)//"})")), "");
    EXPECT_EQ(callbackMethod(*Json::parse(R"({"callback":5})")), "");
    EXPECT_EQ(callbackMethod(*Json::parse(R"(["callback"])")), "");
}

// Numbers keep the page's digits, so 10.50 stays 10.50, and null becomes an empty value. A slash
// stays plain in a top-level string but is escaped inside a nested list.
TEST(BridgeBodyTest, ParameterValuesAsTextKeepThePagesOrderAndSpelling)
{
    auto params = Json::parse(R"({"z":"a b/c","amount":10.50,"big":12345678901234567890,"on":true,"off":false,)"
                              R"("none":null,"list":[1,"/",{"k":null}],"obj":{"b":1,"a":"x"},"e":""})");
    ASSERT_TRUE(params && params->asObject());
    EXPECT_EQ(encryptSortText(*params->asObject()),
              R"(z=a b/c&amount=10.50&big=12345678901234567890&on=true&off=false&none=&)"
              R"(list=[1,"\/",{"k":null}]&obj={"b":1,"a":"x"}&e=)");
    EXPECT_EQ(encryptSortText({}), "");
}

} // namespace

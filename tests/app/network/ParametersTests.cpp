/*
 * Checks how parameters become plain text, JSON and a stamped, enciphered body, and how web page
 * addresses are built from the configured host. The flattening tests need no platform, while the
 * stamp test sets the virtual clock to a known instant. The address tests change an environment
 * variable, then reset the process state so that the new value is read, and unset the variable at
 * the end.
 */
#include "app/network/BaseUrl.hpp"
#include "app/network/Parameters.hpp"
#include "app/network/StringEncrypt.hpp"
#include "platform/foundation/Clock.hpp"
#include "tests/support/PlatformTest.hpp"

namespace {

TEST(ParametersTest, FlattenToKeyValueTextInOrderWithNothingEscaped)
{
    EXPECT_EQ(toEncryptSort({}), "");
    EXPECT_EQ(toEncryptSort({{"locked", false}}), "locked=false");
    EXPECT_EQ(toEncryptSort({{"pageNo", 0}}), "pageNo=0");
    // Separators inside values stay as they are, so the flattened text cannot be split back
    // reliably.
    EXPECT_EQ(toEncryptSort({{"n", -5}, {"s", "a=b&c"}, {"t", "end&"}}), "n=-5&s=a=b&c&t=end&");
    EXPECT_EQ(toJSON({{"a", "x/y"}, {"n", 1}, {"b", true}}), R"({"a":"x\/y","n":1,"b":true})");
}

TEST(ParametersTest, AddIfNotEmptyKeepsZeroAndFalse)
{
    Parameters p{{"k", "old"}};
    // An empty or missing value leaves the old entry alone and does not remove it; the zero
    // further down does replace it.
    addIfNotEmpty(p, "k", std::string(""));
    addIfNotEmpty(p, "k", std::nullopt);
    EXPECT_EQ(parameterText(*p.find("k")), "old");
    addIfNotEmpty(p, "k", std::int64_t{0});
    addIfNotEmpty(p, "f", false);
    EXPECT_EQ(toEncryptSort(p), "k=0&f=false");
}

class StampTest : public PlatformTest {};

TEST_F(StampTest, TheStampIsTheRoundedMillisecondTime)
{
    // This is 1700000000123.6 milliseconds, which rounds up to 124 at the end; cutting off the
    // fraction would give 123.
    clock_control::virtualClock()->set(1700000000.1236);
    auto body = encypt("locked=false");
    EXPECT_EQ(parameterText(*body.find("stamp")), "1700000000124");
    // Twelve characters are padded to two 8-byte blocks, and 16 bytes make 24 Base64 characters.
    // Empty text still takes one full block of padding, hence 12.
    EXPECT_EQ(parameterText(*body.find("data")).size(), 24u);
    EXPECT_EQ(parameterText(*encypt("").find("data")).size(), 12u);
}

class WebUrlsTest : public PlatformTest {};

TEST_F(WebUrlsTest, ProgressAddressEncodesItsValues)
{
    ::setenv("VORLIX_WEB_URL", "http://web.test", 1);
    resetProcessState();
    EXPECT_EQ(WebUrls::progress(std::string("12"), "VIRTUAL"), "http://web.test/mobile_web/process/?cardId=12&type=VIRTUAL");
    EXPECT_EQ(WebUrls::progress(std::nullopt, "PHYSICAL"), "http://web.test/mobile_web/process/?type=PHYSICAL");
    // Escaping keeps the "&type=X" inside the card id from becoming a second type parameter.
    EXPECT_EQ(WebUrls::progress(std::string("1&type=X"), "a b"),
              "http://web.test/mobile_web/process/?cardId=1%26type%3DX&type=a%20b");
    ::unsetenv("VORLIX_WEB_URL");
}

// The test page is on the test host beside the built-in web host, and on any other web address
// (the local peer's) that address's own.
TEST_F(WebUrlsTest, TheTestPageIsBesideTheBuiltInWebHostOrOnTheConfiguredOne)
{
    ::unsetenv("VORLIX_WEB_URL");
    resetProcessState();
    EXPECT_EQ(WebUrls::testIndex(), "http://h5-test.vorlix.app/mobile_web/testindex/");
    ::setenv("VORLIX_WEB_URL", "http://127.0.0.1:4000", 1);
    resetProcessState();
    EXPECT_EQ(WebUrls::testIndex(), "http://127.0.0.1:4000/mobile_web/testindex/");
    ::unsetenv("VORLIX_WEB_URL");
}
} // namespace

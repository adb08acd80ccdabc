// The request headers: the device facts and the signed-in user's token.
#include "app/network/APIManager.hpp"
#include "app/tools/runinfo/DeviceInfo.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "tests/support/PlatformTest.hpp"

namespace {

class APIManagerTest : public PlatformTest {};

// The token is stored before restart() and not set again afterwards, so the Bearer value can only
// come from the saved defaults.
TEST_F(APIManagerTest, HeadersCarryTheFactsAndTheToken)
{
    auto headers = APIManager::manager().headers();
    ASSERT_EQ(headers.size(), 2u);
    EXPECT_EQ(headers[0].first, "GeneralParam");
    auto facts = Json::parse(headers[0].second);
    ASSERT_TRUE(facts && facts->isObject());
    EXPECT_EQ(facts->asObject()->size(), 18u);
    // The facts travel inside a header value, where a line break would end the header, so the JSON
    // has to be written compactly.
    EXPECT_EQ(headers[0].second.find_first_of(" \n"), std::string::npos);
    // With nobody signed in, the Authorization header is still present with an empty value, so the
    // count stays at two.
    EXPECT_EQ(headers[1], (std::pair<std::string, std::string>{"Authorization", ""}));

    DeviceInfo::sharedInfo().setInfo("locale", "zh-Hans"); // as the language screen does
    UserDefaults::standard().set("t", "kUserTokenKey");
    restart();
    DeviceInfo::sharedInfo().setInfo("locale", "zh-Hans");
    headers = APIManager::manager().headers();
    EXPECT_EQ(headers[1].second, "Bearer t");
    EXPECT_EQ(*Json::parse(headers[0].second)->find("locale")->asString(), "zh-Hans");
}
} // namespace

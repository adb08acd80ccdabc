// Every web address the app builds from its API or web address, and the invitation link it
// shows, opens a page when the app runs on the local peer: asked over HTTP as the in-app browser
// asks, each answers a plain page (200, HTML, no script).
#include "app/network/BaseUrl.hpp"
#include "devserver/catalogue/DemoState.hpp"
#include "devserver/service/Sandbox.hpp"
#include "platform/net/HTTPClient.hpp"
#include "platform/net/HTTPTypes.hpp"
#include "tests/app/support/ServerTest.hpp"
#include "tests/support/RealTimeBound.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <variant>

namespace {

class WebUrlsOnThePeer : public ServerTest {
protected:
    // The outcome of a GET of the address, waited for with a bound.
    std::optional<HTTPResult> get(const std::string& address)
    {
        std::optional<HTTPResult> outcome;
        HTTPClient::shared().send(HTTPRequest{.url = address, .timeoutSeconds = kRealTimeBound},
                                  [&](HTTPResult result) { outcome = std::move(result); });
        EXPECT_TRUE(waitFor([&] { return outcome.has_value(); })) << address;
        return outcome;
    }
};

std::string headerValue(const HTTPResponse& response, const std::string& name)
{
    for (const auto& [key, value] : response.headers) {
        if (sameHeaderName(key, name)) {
            return value;
        }
    }
    return "";
}

TEST_F(WebUrlsOnThePeer, EveryPageAddressTheAppBuildsAnswersAPage)
{
    const std::string invitation =
        nlohmann::json::parse(server.sandbox().inviterData(devserver::demoEmail()))["inviteAddress"];
    const std::string addresses[] = {
        WebUrls::privcy(),
        WebUrls::about(),
        WebUrls::progress(std::string("1"), "PHYSICAL"),
        WebUrls::progress(std::nullopt, "VIRTUAL"),
        WebUrls::testIndex(),
        invitation,
    };
    for (const auto& address : addresses) {
        SCOPED_TRACE(address);
        EXPECT_TRUE(address.starts_with(server.baseURL() + "/")) << "on the peer";
        const auto outcome = get(address);
        const auto* response = outcome ? std::get_if<HTTPResponse>(&*outcome) : nullptr;
        ASSERT_TRUE(response) << (outcome ? std::get<HTTPError>(*outcome).description : "no outcome");
        EXPECT_EQ(response->statusCode, 200);
        EXPECT_EQ(headerValue(*response, "Content-Type"), "text/html; charset=utf-8");
        const std::string body(response->body.begin(), response->body.end());
        EXPECT_NE(body.find("<title>"), std::string::npos) << body;
        EXPECT_EQ(body.find("<script"), std::string::npos) << body;
    }
}

} // namespace

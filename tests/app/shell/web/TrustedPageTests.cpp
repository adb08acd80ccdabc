// Which pages are the app's own.
#include "app/shell/web/TrustedPage.hpp"
#include "tests/app/support/ServerTest.hpp"

#include <gtest/gtest.h>

namespace {

// Checks which page addresses count as the app's own, by comparing a page's origin with a list of
// base addresses. The table test passes its own bases, so it needs no server; the fixture test
// passes none and relies on the bases the app is configured with, which there name the running
// peer. An address travels as an optional URL, so a page without one can be asked about too.
std::optional<URL> url(const char* text)
{
    return URL::fromString(text);
}

TEST(TrustedPageTest, OnlyTheConfiguredOriginsOverHttpsOrTheLoopbackPeer)
{
    // The second base has a path, yet /mobile_web/process/ is expected to match it: scheme, host
    // and port count, the path does not.
    const std::vector<std::string> deployed = {"https://api.vorlix.app", "https://h5.vorlix.app/base/"};
    const std::vector<std::string> peer = {"http://127.0.0.1:8123", "http://[::1]:8124"};
    struct Case {
        const char* page;
        std::vector<std::string> bases;
        bool trusted;
    };
    const Case cases[] = {
        {"https://api.vorlix.app/statement/Privacy-Policy.html", deployed, true},
        {"https://h5.vorlix.app:443/mobile_web/process/?type=1", deployed, true},
        {"HTTPS://H5.Vorlix.App/x", deployed, true},
        {"https://h5.vorlix.app.evil.example/", deployed, false},
        {"https://evil.example/?h5.vorlix.app", deployed, false},
        {"https://h5.vorlix.app:8443/", deployed, false},
        {"http://h5.vorlix.app/", deployed, false},
        {"https://user@evil.example/", deployed, false},
        {"about:blank", deployed, false},
        {"http://127.0.0.1:8123/page", peer, true},
        {"http://[::1]:8124/page", peer, true},
        {"http://127.0.0.1:9999/page", peer, false},
        {"http://localhost:8123/page", peer, false},
        {"http://127.0.0.1:8123/page", deployed, false},
        {"http://10.0.0.5:8123/page", {"http://10.0.0.5:8123"}, false},
        {"https://api.vorlix.app/", {"http://api.vorlix.app"}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isTrustedPage(url(c.page), c.bases), c.trusted) << c.page;
    }
    EXPECT_FALSE(isTrustedPage(std::nullopt, deployed));
}

class ConfiguredTrustedPageTest : public ServerTest {};

TEST_F(ConfiguredTrustedPageTest, ThePeerIsTrustedWhenItIsTheConfiguredBase)
{
    EXPECT_TRUE(isTrustedPage(URL::fromString(server.baseURL() + "/mobile_web/page.html")));
    // Trusted under the deployed bases above, refused here because the configured base is the
    // peer.
    EXPECT_FALSE(isTrustedPage(URL::fromString("https://api.vorlix.app/statement/Privacy-Policy.html")));
    EXPECT_FALSE(isTrustedPage(URL::fromString("about:blank")));
}

} // namespace

// The web pages the peer serves beside the API, over HTTP as a browser asks for them: the
// statements, the developers' test page and every page it links to, and the invitation page an
// account's invitation link leads to, in the request's language, plain and escaped.
#include "devserver/DevServer.hpp"
#include "devserver/service/Sandbox.hpp"
#include "platform/foundation/URL.hpp"
#include "tests/devserver/TestAccounts.hpp"
#include "tests/devserver/TestHttp.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <regex>
#include <string>
#include <vector>

namespace {

using test_http::Headers;

class WebPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        port_ = server_.start();
        ASSERT_GT(port_, 0);
    }
    // The page at the target (path and query), asked for as a browser would; its body. Fails
    // the test unless it is a plain page: 200, HTML, no script.
    std::string page(const std::string& target, Headers headers = {})
    {
        headers.emplace_back("User-Agent", "Mozilla/5.0 zimbrook_iOS/1.0.0");
        const auto reply =
            test_http::roundTrip(port_, test_http::Request{.method = "GET", .target = target, .headers = headers});
        EXPECT_TRUE(reply) << target;
        if (!reply) {
            return "";
        }
        EXPECT_EQ(reply->status, 200) << target << "\n" << reply->body;
        EXPECT_EQ(reply->contentType, "text/html; charset=utf-8") << target;
        EXPECT_EQ(reply->body.find("<script"), std::string::npos) << target;
        EXPECT_TRUE(reply->body.starts_with("<!DOCTYPE html>")) << target;
        return reply->body;
    }
    // The account's invitation link as "/activity/invite/inviterData" hands it out.
    std::string invitationLink(const std::string& email)
    {
        return nlohmann::json::parse(server_.sandbox().inviterData(email))["inviteAddress"];
    }
    // The path and query of a link on this peer; fails the test for a link elsewhere.
    std::string targetOf(const std::string& link)
    {
        const std::string base = server_.baseURL();
        EXPECT_TRUE(link.starts_with(base + "/")) << link << " is not on " << base;
        return link.starts_with(base) ? link.substr(base.size()) : link;
    }

    DevServer server_;
    int port_ = 0;
};

std::vector<std::string> links(const std::string& html)
{
    static const std::regex href("<a href=\"([^\"]*)\">");
    std::vector<std::string> found;
    for (std::sregex_iterator it(html.begin(), html.end(), href), end; it != end; ++it) {
        found.push_back((*it)[1]);
    }
    return found;
}

TEST_F(WebPages, TheStatementsAndTheTestPageWithEveryPageItLinksToAnswerInBothLanguages)
{
    struct Case {
        const char* target;
        const char* english;
        const char* chinese;
    };
    const Case cases[] = {
        {"/statement/Privacy-Policy.html", "<h1>Privacy Policy</h1>", "<h1>隐私政策</h1>"},
        {"/statement/about-us.html", "<h1>About Us</h1>", "<h1>关于我们</h1>"},
        {"/mobile_web/testindex/", "<h1>H5 test page</h1>", "<h1>H5 测试页</h1>"},
        {"/mobile_web/testindex", "<h1>H5 test page</h1>", "<h1>H5 测试页</h1>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_NE(page(c.target).find(c.english), std::string::npos);
        EXPECT_NE(page(c.target, {{"Accept-Language", "zh-CN"}}).find(c.chinese), std::string::npos);
        EXPECT_NE(page(std::string(c.target) + "?lang=zh-Hans").find(c.chinese), std::string::npos) << "by its link";
        EXPECT_NE(page(std::string(c.target) + "?lang=en", {{"Accept-Language", "zh-CN"}}).find(c.english),
                  std::string::npos);
    }
    const auto listed = links(page("/mobile_web/testindex/"));
    EXPECT_EQ(listed.size(), 5u);
    for (const auto& link : listed) {
        SCOPED_TRACE(link);
        const std::string target = std::regex_replace(link, std::regex("&amp;"), "&");
        EXPECT_NE(page(target).find("<h1>"), std::string::npos);
    }
}

// HEAD of a page or a picture answers as its GET does, its head alone: the same status, type and
// length, and no body (on a port that serves only pages too, as the app's own peer's does).
TEST(WebPagesHead, HeadAnswersAsGetWithoutABody)
{
    for (const bool pagesOnly : {false, true}) {
        SCOPED_TRACE(pagesOnly ? "a port of pages only" : "a whole port");
        DevServer::Options options;
        options.tcpServesPagesOnly = pagesOnly;
        DevServer server(options);
        const int port = server.start();
        ASSERT_GT(port, 0);
        for (const char* target : {"/statement/Privacy-Policy.html", "/statement/about-us.html", "/mobile_web/testindex/",
                                   "/mobile_web/process/?type=1", "/register?inviteCode=AB12CD", "/files/assets/USD.png"}) {
            SCOPED_TRACE(target);
            // As a browser asks: no body, so no Content-Length either.
            const auto ask = [&](const std::string& method) {
                return test_http::roundTrip(port, method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
            };
            const auto get = ask("GET");
            const auto head = ask("HEAD");
            ASSERT_TRUE(get && head);
            EXPECT_EQ(get->status, 200);
            EXPECT_EQ(head->status, 200);
            EXPECT_EQ(head->contentType, get->contentType);
            EXPECT_GT(get->body.size(), 0u);
            EXPECT_EQ(head->contentLength, get->body.size());
            EXPECT_EQ(head->body, "");
        }
    }
}

// The link is on the peer's own address and leads to a page with the inviter's code and how to
// sign up with it, in either language; the page names no account.
TEST_F(WebPages, TheInvitationLinkOpensThePageWithTheInvitersCode)
{
    server_.sandbox().setInviteCode(kAnn, "AB12CD");
    const std::string link = invitationLink(kAnn);
    EXPECT_EQ(link, server_.baseURL() + "/register?inviteCode=AB12CD");

    const std::string english = page(targetOf(link));
    EXPECT_NE(english.find("<title>Invitation</title>"), std::string::npos) << english;
    EXPECT_NE(english.find("<p class=\"code\">AB12CD</p>"), std::string::npos) << english;
    EXPECT_NE(english.find("Have a invitation code"), std::string::npos) << "the app's own button" << english;
    EXPECT_EQ(english.find(kAnn), std::string::npos);
    ASSERT_FALSE(server_.received().empty());
    EXPECT_EQ(server_.received().back().problems, std::vector<std::string>{}) << "a browser's request";

    const std::string chinese = page(targetOf(link), {{"Accept-Language", "zh-Hans-CN,zh;q=0.9"}});
    EXPECT_NE(chinese.find("<html lang=\"zh-Hans\">"), std::string::npos) << chinese;
    EXPECT_NE(chinese.find("<p class=\"code\">AB12CD</p>"), std::string::npos) << chinese;
    EXPECT_NE(chinese.find("我有邀请码"), std::string::npos) << chinese;
    EXPECT_EQ(chinese.find("Sign Up"), std::string::npos) << "no English left: " << chinese;
}

// Only an account's own code is shown, escaped and in a link that keeps it whole; any other text,
// or none, gets the page without a code and shows nothing of what the request carried.
TEST_F(WebPages, TheInvitationPageShowsOnlyAKnownCodeEscaped)
{
    server_.sandbox().setInviteCode(kAnn, "A<b>&\"'#");
    const std::string link = invitationLink(kAnn);
    EXPECT_EQ(URL::fromString(link)->queryParameters()["inviteCode"], "A<b>&\"'#") << link;
    const std::string known = page(targetOf(link));
    EXPECT_NE(known.find("<p class=\"code\">A&lt;b&gt;&amp;&quot;&#39;#</p>"), std::string::npos) << known;

    for (const std::string target : {"/register?inviteCode=%3Cscript%3Ealert(1)%3C%2Fscript%3E",
                                     "/register?inviteCode=ZZ99ZZ", "/register", "/register/?inviteCode="}) {
        SCOPED_TRACE(target);
        const std::string html = page(target);
        EXPECT_EQ(html.find("class=\"code\""), std::string::npos) << html;
        EXPECT_EQ(html.find("alert"), std::string::npos) << html;
        EXPECT_EQ(html.find("ZZ99ZZ"), std::string::npos) << html;
        EXPECT_NE(html.find("Ask your friend for their invitation code."), std::string::npos) << html;
    }
}

} // namespace

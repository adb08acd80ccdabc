// The card-progress page the app opens from "Check progress", over HTTP as a browser asks for
// it: the steps of the owner's card with the one it is at marked, the steps of a type for anyone
// else, in the request's language, a plain page whose texts are escaped.
#include "devserver/DevServer.hpp"
#include "devserver/service/Sandbox.hpp"
#include "tests/devserver/TestAccounts.hpp"
#include "tests/devserver/TestHttp.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using test_http::Headers;

class ProgressPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        port_ = server_.start();
        ASSERT_GT(port_, 0);
        ASSERT_TRUE(server_.sandbox().setCards(
            kAnn, R"([{"cardId":7,"cardAssetId":70,"status":"PENDING_ISSUE","type":"PHYSICAL","name":"Vorlix Black"}])"));
        annToken_ = server_.issueToken(kAnn);
    }
    void setStatus(const std::string& status, const std::string& type = "PHYSICAL")
    {
        ASSERT_TRUE(server_.sandbox().setCards(kAnn, nlohmann::json::array({{{"cardId", 7},
                                                                              {"cardAssetId", 70},
                                                                              {"status", status},
                                                                              {"type", type},
                                                                              {"name", "Vorlix Black"}}})
                                                         .dump()));
    }
    // The page at the address with the query, asked with these headers (a browser's: no device
    // facts), its body; fails the test on another status or kind.
    std::string page(const std::string& query, Headers headers = {})
    {
        headers.emplace_back("User-Agent", "Mozilla/5.0 zimbrook_iOS/1.0.0");
        const auto reply = test_http::roundTrip(
            port_, test_http::Request{.method = "GET", .target = "/mobile_web/process/?" + query, .headers = headers});
        EXPECT_TRUE(reply);
        if (!reply) {
            return "";
        }
        EXPECT_EQ(reply->status, 200) << reply->body;
        EXPECT_EQ(reply->contentType, "text/html; charset=utf-8");
        return reply->body;
    }
    Headers bearer(const std::string& token) const { return {{"Authorization", "Bearer " + token}}; }

    DevServer server_;
    int port_ = 0;
    std::string annToken_;
};

// How many times `part` occurs in `text`.
std::size_t count(const std::string& text, const std::string& part)
{
    std::size_t found = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++found;
    }
    return found;
}

// The text of the marked step's item (its name and its state word), or "" without one.
std::string markedStep(const std::string& html)
{
    const std::string open = "<li class=\"current\" aria-current=\"step\">";
    const auto at = html.find(open);
    if (at == std::string::npos) {
        return "";
    }
    std::string item = html.substr(at + open.size(), html.find("</li>", at) - at - open.size());
    for (const char* tag : {"<span>", "</span>"}) {
        if (const auto found = item.find(tag); found != std::string::npos) item.erase(found, std::string(tag).size());
    }
    return item;
}

// A page of the steps of a type, with no card's: nothing marked, nothing passed, no sentence;
// a virtual card's three steps, another type's five.
void expectTypeSteps(const std::string& html, const std::string& typeLine)
{
    EXPECT_EQ(markedStep(html), "") << html;
    EXPECT_EQ(count(html, "<li class=\"done\">"), 0u) << html;
    EXPECT_EQ(count(html, "<li"), typeLine == "Virtual card" ? 3u : 5u) << html;
    EXPECT_NE(html.find("<p class=\"card\">" + typeLine + "</p>"), std::string::npos) << html;
    EXPECT_NE(html.find("<p class=\"note\">The steps a card of this type goes through</p>"), std::string::npos) << html;
    EXPECT_EQ(html.find("class=\"status\""), std::string::npos) << html;
    EXPECT_EQ(html.find("Vorlix Black"), std::string::npos) << "nothing of Ann's card: " << html;
}

} // namespace

// The owner sees their card where it is, at every status, in English and in Chinese (by the
// app's device facts or by the browser's Accept-Language).
TEST_F(ProgressPage, TheOwnerSeesTheCardsStepsWithTheCurrentOneMarked)
{
    struct Case {
        const char* status;
        const char* marked;   // the marked item, English then Chinese ("" for none)
        const char* markedZh;
        std::size_t passed;   // steps before the marked one, completed
        const char* sentence; // the status sentence, English then Chinese
        const char* sentenceZh;
    };
    const Case cases[] = {
        {"PENDING_ISSUE", "In production In progress", "制作中 进行中", 1, "The card is in production, please wait",
         "卡片制作中，请耐心等待"},
        {"PENDING_DELIVERY", "Delivered In progress", "已送达 进行中", 2,
         "The card is finished, please wait for the delivery", "卡片已制作完成，请等待配送"},
        {"DELIVERING", "Delivered In progress", "已送达 进行中", 2, "The card is delivering, please wait",
         "卡片配送中，请耐心等待"},
        {"ARRIVED", "Signed for In progress", "已签收 进行中", 3, "The card has been delivered, please sign for it",
         "卡片已送达，请签收"},
        {"PENDING_ACTIVATION", "Activated In progress", "已激活 进行中", 4,
         "The card is not activated, please recharge to complete the activation", "卡片尚未激活，请充值以完成激活"},
        {"ACTIVE", "Activated Completed", "已激活 已完成", 4, "The card has been activated", "卡片已激活"},
        {"LOCKED", "Activated Completed", "已激活 已完成", 4, "The card has been activated", "卡片已激活"},
        {"CANCELED", "", "", 0, "Card has been canceled", "卡片已注销"},
    };
    const Headers chineseApp = {{"Authorization", "Bearer " + annToken_},
                                {"GeneralParam", test_http::generalParam("zh-Hans")}};
    const Headers chineseBrowser = {{"Authorization", "Bearer " + annToken_},
                                    {"Accept-Language", "zh-CN,zh;q=0.9,en;q=0.8"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        setStatus(c.status);
        const std::string english = page("cardId=7&type=PHYSICAL", bearer(annToken_));
        EXPECT_NE(english.find("<title>Card progress</title>"), std::string::npos) << english;
        EXPECT_NE(english.find("<p class=\"card\">Vorlix Black · Physical card</p>"), std::string::npos) << english;
        EXPECT_NE(english.find("<p class=\"status\">" + std::string(c.sentence) + "</p>"), std::string::npos) << english;
        EXPECT_EQ(markedStep(english), c.marked) << english;
        EXPECT_EQ(count(english, "<li class=\"done\">"), c.passed) << english;
        EXPECT_EQ(count(english, "<li"), 5u) << english;

        for (const Headers& headers : {chineseApp, chineseBrowser}) {
            const std::string chinese = page("cardId=7&type=PHYSICAL", headers);
            EXPECT_NE(chinese.find("<html lang=\"zh-Hans\">"), std::string::npos) << chinese;
            EXPECT_NE(chinese.find("<title>卡片进度</title>"), std::string::npos) << chinese;
            EXPECT_NE(chinese.find("<p class=\"card\">Vorlix 黑金卡 · 实体卡</p>"), std::string::npos) << chinese;
            EXPECT_NE(chinese.find("<p class=\"status\">" + std::string(c.sentenceZh) + "</p>"), std::string::npos)
                << chinese;
            EXPECT_EQ(markedStep(chinese), c.markedZh) << chinese;
            EXPECT_EQ(count(chinese, "<li class=\"done\">"), c.passed) << chinese;
        }
    }
}

// A virtual card is not delivered: its page lists no delivery and no signing, for its owner at
// every status (one the operator's moves give it at a delivery status marks its activation, the
// next step it has) and for a type alone.
TEST_F(ProgressPage, AVirtualCardsStepsHaveNoDelivery)
{
    struct Case {
        const char* status;
        const char* marked;
        std::size_t passed;
    };
    const Case cases[] = {
        {"PENDING_ISSUE", "In production In progress", 1},
        {"PENDING_DELIVERY", "Activated In progress", 2},
        {"ARRIVED", "Activated In progress", 2},
        {"PENDING_ACTIVATION", "Activated In progress", 2},
        {"ACTIVE", "Activated Completed", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        setStatus(c.status, "VIRTUAL");
        const std::string html = page("cardId=7&type=VIRTUAL", bearer(annToken_));
        EXPECT_NE(html.find("<p class=\"card\">Vorlix Black · Virtual card</p>"), std::string::npos) << html;
        EXPECT_EQ(markedStep(html), c.marked) << html;
        EXPECT_EQ(count(html, "<li class=\"done\">"), c.passed) << html;
        EXPECT_EQ(count(html, "<li"), 3u) << html;
    }
    for (const std::string& html : {page("type=VIRTUAL"), page("cardId=7&type=VIRTUAL", bearer(annToken_))}) {
        for (const char* step : {"Delivered", "Signed for"}) {
            EXPECT_EQ(html.find(step), std::string::npos) << step << " in " << html;
        }
    }
}

// A card id shows the card only to its owner: another account's token, no token, a token that
// was signed out and an unknown id all get the steps of the type asked for, nothing of the card.
TEST_F(ProgressPage, AnyoneButTheOwnerGetsTheTypesSteps)
{
    const std::string bobToken = server_.issueToken(kBob);
    const std::string endedToken = server_.issueToken(kAnn);
    server_.revokeToken(endedToken);
    struct Case {
        const char* who;
        std::string query;
        Headers headers;
    };
    const std::vector<Case> cases = {
        {"another account", "cardId=7&type=VIRTUAL", bearer(bobToken)},
        {"no token (the app's web view)", "cardId=7&type=VIRTUAL", {}},
        {"a signed-out token", "cardId=7&type=VIRTUAL", bearer(endedToken)},
        {"an unknown card", "cardId=8&type=VIRTUAL", bearer(annToken_)},
        {"a card id that is no number", "cardId=7%20OR%201&type=VIRTUAL", bearer(annToken_)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        expectTypeSteps(page(c.query, c.headers), "Virtual card");
    }
    EXPECT_NE(markedStep(page("cardId=7&type=VIRTUAL", bearer(annToken_))), "") << "the owner still sees the card";
}

// A type alone: its steps in the request's language; a type the page does not know is shown as it
// came, escaped, and the page runs nothing. A browser's request for it, without the app's
// headers, is no faulty request of the API.
TEST_F(ProgressPage, ATypeAloneGetsItsStepsEscapedAndNoScript)
{
    expectTypeSteps(page("type=PHYSICAL"), "Physical card");
    ASSERT_FALSE(server_.received().empty());
    EXPECT_EQ(server_.received().back().problems, std::vector<std::string>{});
    for (const char* step : {"Applied", "In production", "Delivered", "Signed for", "Activated"}) {
        EXPECT_NE(page("type=PHYSICAL").find("<li>" + std::string(step) + "</li>"), std::string::npos) << step;
    }

    const std::string chinese = page("type=VIRTUAL", {{"Accept-Language", "en;q=0.5, zh-Hans;q=0.9"}});
    EXPECT_NE(chinese.find("<p class=\"card\">虚拟卡</p>"), std::string::npos) << chinese;
    EXPECT_NE(chinese.find("<li>已申请</li>"), std::string::npos) << chinese;
    EXPECT_NE(chinese.find("<p class=\"note\">此类卡片的办理步骤</p>"), std::string::npos) << chinese;

    const std::string odd = page("type=%3Cscript%3Ealert(%22x%22)%3C%2Fscript%3E%26%27");
    EXPECT_NE(odd.find("<p class=\"card\">&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;&amp;&#39;</p>"),
              std::string::npos)
        << odd;
    EXPECT_EQ(odd.find("<script"), std::string::npos) << odd;
}

// The peer answers in the language of the request's device facts: its messages and its
// catalogue's texts in Simplified Chinese for a Chinese app, in English for any other; and every
// message its sources can send has its Chinese text in the one table.
#include "devserver/DevServer.hpp"
#include "devserver/service/Sandbox.hpp"
#include "devserver/catalogue/DemoState.hpp"
#include "devserver/service/SandboxSupport.hpp"
#include "devserver/catalogue/PeerTexts.hpp"
#include "tests/devserver/TestHttp.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using devserver::Language;

ReceivedRequest withFacts(const std::string& generalParam)
{
    ReceivedRequest request;
    request.headers = {{"GeneralParam", generalParam}};
    return request;
}

TEST(PeerTexts, TheLanguageIsTheDeviceFactsLocaleAndEnglishForAnyOther)
{
    struct Case {
        std::string generalParam;
        Language language;
    };
    const Case cases[] = {
        {test_http::generalParam("zh-Hans"), Language::chinese}, {test_http::generalParam("zh-Hans-CN"), Language::chinese},
        {test_http::generalParam("zh"), Language::chinese},      {test_http::generalParam("zh_CN"), Language::chinese},
        {test_http::generalParam("en"), Language::english},      {test_http::generalParam(""), Language::english},
        {test_http::generalParam("fr"), Language::english},      {test_http::generalParam("zh-Hant"), Language::english},
        {test_http::generalParam("zh-TW"), Language::english},   {R"({"locale":7})", Language::english},
        {"not json", Language::english},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(devserver::requestLanguage(withFacts(c.generalParam)), c.language) << c.generalParam;
    }
    EXPECT_EQ(devserver::requestLanguage(ReceivedRequest{}), Language::english) << "no device facts";
}

// A request without device facts (a web page's) is in the language its Accept-Language prefers
// most; device facts with a locale win over it.
TEST(PeerTexts, APageRequestIsInTheLanguageItsAcceptLanguagePrefersMost)
{
    struct Case {
        std::string acceptLanguage;
        Language language;
    };
    const Case cases[] = {
        {"zh-CN,zh;q=0.9,en;q=0.8", Language::chinese}, {"zh-Hans", Language::chinese},
        {"en;q=0.5, zh-Hans;q=0.9", Language::chinese},  {"en-US,en;q=0.9,zh-CN;q=0.8", Language::english},
        {"zh-TW,zh;q=0.9", Language::english},            {"zh;q=0, en", Language::english},
        {"zh;q=x", Language::english},                    {"fr, zh;q=1", Language::english},
        {"", Language::english},                          {" , ;q=1", Language::english},
    };
    for (const auto& c : cases) {
        ReceivedRequest request;
        request.headers = {{"Accept-Language", c.acceptLanguage}};
        EXPECT_EQ(devserver::requestLanguage(request), c.language) << c.acceptLanguage;
    }
    ReceivedRequest app = withFacts(test_http::generalParam("en"));
    app.headers.emplace_back("Accept-Language", "zh-CN");
    EXPECT_EQ(devserver::requestLanguage(app), Language::english) << "the app's own language first";
}

// Exact rows, rows with parts that vary (carried over as they are), and texts without a row.
TEST(PeerTexts, MessagesAreLookedUpByTheirWholeEnglishText)
{
    struct Case {
        std::string english, chinese;
    };
    const Case cases[] = {
        {"User does not exist", "用户不存在"},
        {"The amount has too many decimal places", "金额的小数位数过多"},
        {"Card status LOCKED does not allow this", "卡片当前状态（LOCKED）不支持此操作"},
        {"No rate from USD to EUR", "暂无 USD 兑 EUR 的汇率"},
        {"Minimum limit:10", "最低限额：10"},
        {"The firstName field is required", "firstName 为必填项"},
        {"Reason is required", "请选择注销原因"},
        {"Transfer from Bob", "从 Bob 转入"},
        {"Refund: Online Store", "退款：Online Store"},
        {"User does not exist!", "User does not exist!"},
        {"No rate from USD", "No rate from USD"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(devserver::peerText(c.english, Language::chinese), c.chinese) << c.english;
        EXPECT_EQ(devserver::peerText(c.english, Language::english), c.english);
    }
}

// The message argument that starts at `from` in `source`, up to its comma or closing parenthesis:
// its string literals joined, "%@" for anything else between them (a part that varies); a
// constant of the file ("kNotFound") by its text.
std::string messagePattern(const std::string& source, std::size_t from)
{
    std::string english;
    bool varies = false; // something other than literals since the last one
    int depth = 0;
    for (std::size_t i = from; i < source.size(); ++i) {
        // "std::string(" around a literal: the cast is no part that varies.
        if (source.compare(i, 12, "std::string(") == 0) {
            i += 11;
            ++depth;
            continue;
        }
        const char c = source[i];
        if (c == '"') {
            std::string literal;
            for (++i; i < source.size() && source[i] != '"'; ++i) {
                literal += source[i] == '\\' ? source[++i] : source[i];
            }
            english += (varies ? "%@" : "") + literal;
            varies = false;
        } else if (depth == 0 && (c == ',' || c == ')')) {
            break;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '[' || c == '.') {
            varies = true;
        }
    }
    english += varies ? "%@" : "";
    std::smatch constant;
    const std::string argument = source.substr(from, source.find_first_of(",)", from) - from);
    if (std::regex_match(argument, std::regex(R"(\s*(k\w+)\s*)")) &&
        std::regex_search(source, constant,
                          std::regex("\\b" + std::regex_replace(argument, std::regex(R"(\s)"), "") +
                                     R"re(\s*=\s*"((?:[^"\\]|\\.)*)")re"))) {
        return constant[1];
    }
    return english;
}

// Over the wire: the demo account as a Chinese app, an English one and one of a language the
// peer does not speak.
class PeerLanguage : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.sandbox().setClockForTesting([] { return test_http::kStampTime; }); // the requests' stamp
        ASSERT_GT(server.start(), 0);
        devserver::seedDemoState(server.sandbox());
        token = server.issueToken(devserver::demoEmail());
    }

    nlohmann::json envelope(const test_http::Request& request)
    {
        const auto reply = test_http::roundTrip(server.port(), request);
        const auto body = nlohmann::json::parse(reply ? reply->body : "", nullptr, false);
        EXPECT_TRUE(body.is_object()) << (reply ? reply->body : "no answer");
        return body.is_object() ? body : nlohmann::json::object();
    }
    nlohmann::json get(const std::string& target, const std::string& locale)
    {
        return envelope({.method = "GET", .target = target, .headers = test_http::appHeaders(token, locale)});
    }
    nlohmann::json post(const std::string& path, const std::string& plain, const std::string& locale)
    {
        auto request = test_http::formRequest("POST", path, plain, token);
        request.headers = test_http::appHeaders(token, locale);
        return envelope(request);
    }
    // The titles of the first card's tiles and detail rows, and its name.
    static std::vector<std::string> cardTexts(const nlohmann::json& card)
    {
        const auto style = nlohmann::json::parse(card.value("styleConfig", ""), nullptr, false);
        std::vector<std::string> texts{card.value("name", "")};
        for (const char* list : {"card_operations", "operations"}) {
            for (const auto& operation : style.value(list, nlohmann::json::array())) {
                texts.push_back(operation.value("title", ""));
            }
        }
        return texts;
    }

    DevServer server;
    std::string token;
};

TEST_F(PeerLanguage, AChineseAppGetsChineseMessagesAndCatalogueAnyOtherEnglish)
{
    // A refusal: the message in the app's language, the code the same; the same bytes again
    // (the repeat guard's first answer) in the language of the repeat.
    const std::string unknownPayee = "fromAssetId=1&account=nobody@example.com&fromAmount=1";
    server.sandbox().proveSession(token); // the e-mail code the app's sheet verifies first
    const auto chinese = post("/transfers/user", unknownPayee, "zh-Hans");
    EXPECT_EQ(chinese.value("msg", ""), "用户不存在") << chinese;
    for (const char* locale : {"en", "fr", "zh-Hans"}) {
        const auto again = post("/transfers/user", unknownPayee, locale);
        EXPECT_EQ(again.value("msg", ""), locale == std::string("zh-Hans") ? "用户不存在" : "User does not exist") << locale;
        EXPECT_EQ(again.value("code", 0), chinese.value("code", -1));
    }

    // The card list: the first card's name, tiles and rows.
    const auto chineseCards = get("/card/all/list", "zh-Hans");
    ASSERT_TRUE(chineseCards.value("data", nlohmann::json()).is_array()) << chineseCards;
    EXPECT_EQ(cardTexts(chineseCards["data"][0]),
              (std::vector<std::string>{"Vorlix 蓝卡", "充值", "提现", "锁定", "CVV", "卡片信息", "修改 PIN", "锁定卡片", "充值",
                                        "提现", "修改手机号码"}));
    const auto englishCards = get("/card/all/list", "fr");
    ASSERT_TRUE(englishCards.value("data", nlohmann::json()).is_array()) << englishCards;
    EXPECT_EQ(cardTexts(englishCards["data"][0]),
              (std::vector<std::string>{"Vorlix Blue", "Deposit", "Withdraw", "Lock", "CVV", "Card Data", "Change PIN",
                                        "Lock Card", "Deposit", "Withdraw", "Change Phone"}));
    const auto detail = get("/card/detail?cardId=1", "zh-Hans");
    EXPECT_EQ(cardTexts(detail.value("data", nlohmann::json())), cardTexts(chineseCards["data"][0]));

    // The products: names and the premium card's benefits; the store keeps them in English.
    const auto products = get("/card/all/credit", "zh-Hans");
    ASSERT_TRUE(products.value("data", nlohmann::json()).is_array()) << products;
    EXPECT_EQ(products["data"][0].value("name", ""), "Vorlix 黑金卡");
    const auto premium = nlohmann::json::parse(products["data"][0].value("styleConfig", ""));
    EXPECT_EQ(premium["equitys"][0].value("title", ""), "2%");
    EXPECT_EQ(premium["equitys"][0].value("subtitle", ""), "返现");
    EXPECT_EQ(premium["equitys"][0].value("desc", ""), "每笔消费返现 2%");
    EXPECT_EQ(premium.value("background", "").rfind(server.baseURL() + "/files/", 0), 0u) << "pictures stay addresses";
    EXPECT_EQ(nlohmann::json::parse(server.sandbox().cardProducts())[0].value("name", ""), "Vorlix Black");
}

// The demo account's records, kept in English in the store, answered in the request's language:
// fund-flow and bill titles (a merchant's name as it is), a free-card activity's card, the
// identity document types and region names. English for any other language.
TEST_F(PeerLanguage, RecordsAreAnsweredInTheAppsLanguage)
{
    const auto texts = [](const nlohmann::json& list, const char* key) {
        std::vector<std::string> all;
        for (const auto& item : list.is_array() ? list : nlohmann::json::array()) {
            all.push_back(item.value(key, ""));
        }
        return all;
    };
    const auto regionGB = [](const nlohmann::json& regions) {
        for (const auto& region : regions) {
            if (region.value("code", "") == "GB") {
                return region.value("desc", "");
            }
        }
        return std::string("no GB");
    };
    const std::string month = [&] {
        const std::time_t seconds = server.sandbox().now() / 1000;
        char text[8];
        std::strftime(text, sizeof text, "%Y-%m", std::gmtime(&seconds));
        return std::string(text);
    }();
    const std::string addressId = std::to_string(get("/user/address/all/list", "en")["data"][0].value("addressId", 0));
    struct Case {
        const char* what;
        std::function<std::vector<std::string>(const std::string& locale)> read;
        std::vector<std::string> english, chinese;
    };
    const Case cases[] = {
        {"fund flows",
         [&](const std::string& locale) {
             const auto data = get("/asset/fundflow?assetId=1&pageNo=1&pageSize=20&searchType=ALL&yearMonth=" + month, locale);
             return texts(data["data"]["list"], "title");
         },
         {"Card top-up", "Card top-up", "Transfer from Bob"},
         {"卡片充值", "卡片充值", "从 Bob 转入"}},
        {"card bills",
         [&](const std::string& locale) {
             auto titles = texts(get("/cardAsset/fund/flow/all?cardAssetId=11&pageNo=1&pageSize=9", locale)["data"]["list"], "title");
             std::sort(titles.begin(), titles.end());
             return titles;
         },
         {"Book Shop", "Card check", "Cinema", "Coffee Corner", "Grocery Mart", "Metro Card", "Online Store",
          "Refund: Online Store", "Top-up from wallet"},
         {"Book Shop", "Cinema", "Coffee Corner", "Grocery Mart", "Metro Card", "Online Store", "从钱包充值", "卡片验证",
          "退款：Online Store"}},
        {"a free-card activity's card",
         [&](const std::string& locale) {
             return std::vector{get("/activity/cardFree/detail?categoryId=3", locale)["data"]["card"].value("name", "")};
         },
         {"Vorlix Free"},
         {"Vorlix 免费卡"}},
        {"document types",
         [&](const std::string& locale) { return texts(get("/user/auth/documentType", locale)["data"], "name"); },
         {"ID Card", "Passport"},
         {"身份证", "护照"}},
        {"regions: the list, the account's own and an address's country",
         [&](const std::string& locale) {
             return std::vector{regionGB(get("/common/region/code", locale)["data"]),
                                get("/user/info", locale)["data"].value("regionDesc", ""),
                                post("/user/address/detailInfo", "addressId=" + addressId, locale)["data"]["country"].value("desc", "")};
         },
         {"United Kingdom", "United Kingdom", "United Kingdom"},
         {"英国", "英国", "英国"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.read("zh-Hans"), c.chinese);
        EXPECT_EQ(c.read("en"), c.english);
        EXPECT_EQ(c.read("fr"), c.english);
    }
}

// Every catalogue text the peer seeds, and every message its sources send
// (Answer::envelope(code, "…") and the topics' refused("…"), with "%@" for a part that varies)
// and every fund-flow title they write, has its Chinese text.
TEST_F(PeerLanguage, EveryTextThePeerSendsHasItsChineseText)
{
    std::vector<std::string> missing;
    const auto check = [&missing](const std::string& english, const std::string& where) {
        if (!english.empty() && !devserver::chineseText(english)) {
            missing.push_back(where + ": " + english);
        }
    };
    for (const std::string& list : {server.sandbox().cards(devserver::demoEmail()), server.sandbox().cardProducts()}) {
        for (const auto& record : nlohmann::json::parse(list)) {
            for (const auto& text : cardTexts(record)) {
                check(text, "catalogue");
            }
            const auto style = nlohmann::json::parse(record.value("styleConfig", "{}"));
            for (const auto& equity : style.value("equitys", nlohmann::json::array())) {
                for (const char* key : {"title", "subtitle", "desc"}) {
                    if (equity.value(key, "").find_first_of("0123456789$%") == std::string::npos) {
                        check(equity.value(key, ""), "catalogue");
                    }
                }
            }
        }
    }

    std::size_t messages = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::filesystem::path(VORLIX_SOURCE_DIR) / "devserver")) {
        const auto name = entry.path().filename().string();
        // The transport's own answers to a test's script or handler are not the service's.
        if (entry.path().extension() != ".cpp" || name == "DevServer.cpp" || name == "Answer.cpp") {
            continue;
        }
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        const std::string source = text.str();
        // An operator command's refusal is a line on its terminal, not a message.
        const bool answersRefusals = source.find("Answer refused(") != std::string::npos;
        // A fund-flow row's title follows its kind ("TOPUP", "Card top-up").
        const std::string kindThenTitle = R"re("(?:TOPUP|PAYOUT|TRANSFER|EXCHANGE)"\s*,)re";
        const std::regex call(answersRefusals ? R"(Answer::envelope\(\s*[\w:]+\s*,|\brefused\(|)" + kindThenTitle
                                              : R"(Answer::envelope\(\s*[\w:]+\s*,|)" + kindThenTitle);
        for (std::sregex_iterator it(source.begin(), source.end(), call), end; it != end; ++it) {
            auto from = static_cast<std::size_t>(it->position() + it->length());
            // amountRefusal(text, "…"): the amount's own refusal (its row is checked below), or
            // the message given.
            from = source.find_first_not_of(" \n", from);
            if (source.compare(from, 14, "amountRefusal(") == 0) {
                from = source.find(',', from) + 1;
            }
            const std::string english = messagePattern(source, from);
            if (english.empty() || english == "%@") {
                continue; // no message, or one handed on and checked where it is written
            }
            ++messages;
            check(english, name);
        }
    }
    check(devserver::sandbox::amountRefusal("1.000000000000000000000000000000000000001", ""), "amountRefusal");
    EXPECT_GT(messages, 50u) << "the sources' messages are found";
    EXPECT_EQ(missing, std::vector<std::string>{}) << "each needs its row in devserver/catalogue/PeerTexts.cpp";
}

} // namespace

// A card's data through the card-data link, against the server peer: the biometric check passes,
// the peer answers the data (or, for the channel "UTGL", an address on a second loopback listener
// that plays the outside card-data service), and the sheet shows them. What each listener
// received, what the person saw and what was reported back are read for every path.
#include "app/account/UserManager.hpp"
#include "app/card/CardsManager.hpp"
#include "app/card/security/CardDataFetch.hpp"
#include "app/card/security/CvvSheet.hpp"
#include "app/resources/Localized.hpp"
#include "app/resources/R.hpp"
#include "app/shell/router/Router.hpp"
#include "app/tools/copy/TitleValueCopyCell.hpp"
#include "devserver/service/Sandbox.hpp"
#include "platform/device/LAContext.hpp"
#include "platform/device/UIPasteboard.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/SystemLog.hpp"
#include "platform/net/HTTPClient.hpp"
#include "platform/ui/controllers/PopupPresentationController.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/support/ScreenTest.hpp"
#include "tests/app/support/ToastTexts.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

// Values chosen to appear nowhere else, so that the log check can look for them.
constexpr const char* kNumber = "4000123412341234";
constexpr const char* kCvv = "9731";
constexpr const char* kFetchedNumber = "5500667788990011";
constexpr const char* kFetchedCvv = "8264";
constexpr const char* kFetched =
    R"({"cardNumber":"5500667788990011","expiryMonth":"09","expiryYear":"2030","securityCode":"8264"})";

class CardDataTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        DispatchQueue::setManualGlobalExecutionForTesting(true);
        LAContext::setBiometryStateForTesting(LABiometryState::available); // and the prompt passes
        const int listening = outside.start(); // before port() reads it: one statement each
        ASSERT_GT(listening, 0);
        ASSERT_EQ(outside.port(), listening);
        ASSERT_TRUE(server.sandbox().setCards(
            email, R"([{"cardId":12,"cardAssetId":112,"balance":"100.00","decimalPlaces":2,"status":"ACTIVE"},)"
                   R"({"cardId":14,"cardAssetId":114,"balance":"55.50","decimalPlaces":2,"status":"LOCKED"}])"));
        ASSERT_TRUE(server.sandbox().setCardData(email, 12,
                                                 R"({"cardHolder":"ANN LEE","cardNumber":"4000123412341234",)"
                                                 R"("cardCvv":"9731","expireMonth":"05","expireYear":"2027",)"
                                                 R"("decimalPlaces":2})"));
        setFetchedCard("UTGL", outside.baseURL() + "/card/data/14?ref=q1");
        ASSERT_NO_FATAL_FAILURE(signInAs(email));
        bool loaded = false; // in the cache, the link finds its card at once
        CardsManager::updateCards([&] { loaded = true; });
        ASSERT_TRUE(waitFor([&] { return loaded; }));
        ToastCenter::shared().clearRecords();
    }
    void TearDown() override
    {
        outside.stop();
        ScreenTest::TearDown();
    }

    void setFetchedCard(const std::string& channel, const std::string& url)
    {
        nlohmann::json record = {{"cardHolder", "ANN UTGL"}, {"decimalPlaces", 2}, {"channel", channel}, {"url", url}};
        ASSERT_TRUE(server.sandbox().setCardData(email, 14, record.dump()));
    }
    // Opens the card's data link, answers the biometric prompt and waits until both listeners
    // have nothing more in flight.
    void openCardData(const std::string& cardId)
    {
        proveSignInAtPeer(); // the prompt passes
        Router::router("zimbrook://vip.route/zimbrook/card/cvv?cardId=" + cardId);
        settle(); // the card looked up, the prompt asked
        DispatchQueue::runPendingGlobalWorkForTesting();
        settle();
    }
    void settle()
    {
        EXPECT_TRUE(waitFor([] { return HTTPClient::shared().requestsInFlight() == 0; }));
        drain();
    }

    std::shared_ptr<CvvSheet> sheetOnScreen() const
    {
        auto controller = std::dynamic_pointer_cast<PopupPresentationController>(root->presentedViewController());
        return controller ? std::dynamic_pointer_cast<CvvSheet>(controller->popupView()) : nullptr;
    }
    // What the sheet on screen shows, top to bottom: the balance line, then "title: value" per row.
    std::vector<std::string> shown() const
    {
        auto sheet = sheetOnScreen();
        if (!sheet) {
            return {};
        }
        auto balance = find<UILabel>(sheet, [](const UILabel& label) {
            return label.text().value_or("").rfind("Balance", 0) == 0;
        });
        std::vector<std::string> texts{balance ? balance->text().value_or("") : "no balance line"};
        auto cells = findAll<TitleValueCopyCell>(sheet);
        std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a->frame().minY() < b->frame().minY(); });
        for (const auto& cell : cells) {
            texts.push_back(cell->titleLabel()->text().value_or("") + ": " + cell->valueLabel()->text().value_or(""));
        }
        return texts;
    }
    void tapBackdrop()
    {
        synthetic_touches::tapAt(window, {10, 20});
        drain();
    }
    // How often the window showed its indicator, and whether it still does.
    std::pair<std::size_t, bool> windowIndicator() const
    {
        std::size_t shown = 0;
        bool showing = false;
        for (const auto& record : ToastCenter::shared().activities()) {
            if (record.view.lock() == window) {
                ++shown;
                showing = showing || record.showing;
            }
        }
        return {shown, showing};
    }
    std::vector<ReceivedRequest> outsideRequests() const { return outside.received(); }
    // The app's error lines about the card data.
    std::vector<std::string> errorLines() const
    {
        std::vector<std::string> lines;
        for (const auto& [level, message] : appLog.lines()) {
            if (level == LogLevel::error) {
                lines.push_back(message);
            }
        }
        return lines;
    }

    std::string email = "ann@example.com";
    DevServer outside{DevServer::Options{.validate = false}};
};

const std::vector<std::string> kOrdinarySheet = {"Balance: 100", "Card holder: ANN LEE", "Card number: 4000123412341234",
                                                 "Expired: 2027-05", "CVV: 9731"};
const std::vector<std::string> kFetchedSheet = {"Balance: 55.5", "Card holder: ANN UTGL", "Card number: 5500667788990011",
                                                "Expired: 2030-09", "CVV: 8264"};

TEST_F(CardDataTest, AnOrdinaryCardsDataShowAfterOneCheckAndEachRowCopiesItsValue)
{
    openCardData("12");
    EXPECT_EQ(LAContext::evaluatedReasons().size(), 1u) << "one check, by the route's call alone";
    const auto asked = requestsTo("/card/cvv");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].query, (ReceivedRequest::Pairs{{"cardId", "12"}}));
    EXPECT_EQ(windowIndicator(), std::make_pair(std::size_t{1}, false));
    EXPECT_EQ(shown(), kOrdinarySheet);
    auto controller = PopupPresentationController::presenting(*sheetOnScreen());
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->style(), BasePopupView::Style::actionSheet);
    EXPECT_TRUE(outsideRequests().empty());
    EXPECT_TRUE(requestsTo("/card/cvv/update").empty());

    // Each row's button copies exactly the value it shows.
    auto cells = findAll<TitleValueCopyCell>(sheetOnScreen());
    ASSERT_EQ(cells.size(), 4u);
    std::set<std::string> copied;
    for (const auto& cell : cells) {
        synthetic_touches::tap(cell->copyButton());
        drain();
        copied.insert(UIPasteboard::general().string().value_or(""));
    }
    EXPECT_EQ(copied, (std::set<std::string>{"ANN LEE", kNumber, "2027-05", kCvv}));
    EXPECT_EQ(toastTexts(), std::vector<std::string>(4, "Copied to clipboard!"));

    // Closing the sheet keeps the pasteboard; asking again checks and asks again.
    tapBackdrop();
    EXPECT_FALSE(sheetOnScreen());
    EXPECT_TRUE(UIPasteboard::general().string().has_value());
    openCardData("12");
    EXPECT_EQ(LAContext::evaluatedReasons().size(), 2u);
    EXPECT_EQ(requestsTo("/card/cvv").size(), 2u);
    EXPECT_EQ(shown(), kOrdinarySheet);
}

TEST_F(CardDataTest, AUtglCardIsFetchedPlainlyShownWithTheServicesBalanceAndHolderAndReported)
{
    outside.script("GET", "/card/data/14", Answer::raw(200, kFetched, "application/json"));
    openCardData("14");

    const auto fetched = outsideRequests();
    ASSERT_EQ(fetched.size(), 1u);
    EXPECT_EQ(fetched[0].method, "GET");
    EXPECT_EQ(fetched[0].query, (ReceivedRequest::Pairs{{"ref", "q1"}})) << "the address exactly as received";
    EXPECT_FALSE(fetched[0].header("GeneralParam"));
    EXPECT_FALSE(fetched[0].header("Authorization"));
    EXPECT_EQ(shown(), kFetchedSheet);
    EXPECT_EQ(windowIndicator(), std::make_pair(std::size_t{1}, false)) << "none while fetching";

    const auto reported = requestsTo("/card/cvv/update");
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].fields, (ReceivedRequest::Pairs{{"cardId", "14"},
                                                          {"cardNumber", kFetchedNumber},
                                                          {"cvv", kFetchedCvv},
                                                          {"expireMonth", "09"},
                                                          {"expireYear", "2030"}}));
    const auto kept = nlohmann::json::parse(server.sandbox().cardData(email, 14));
    EXPECT_EQ(kept["cardNumber"], kFetchedNumber);
    EXPECT_EQ(kept["cardCvv"], kFetchedCvv);
    EXPECT_EQ(kept["expireYear"], "2030");
    EXPECT_TRUE(toastTexts().empty());
}

TEST_F(CardDataTest, OnlyTheExactChannelWithAnAddressIsFetched)
{
    struct Case {
        const char* channel;
        bool withAddress;
        bool fetched;
    };
    for (const auto& c : {Case{"UTGL", true, true}, Case{"UTGL", false, false}, Case{"utgl", true, false},
                          Case{"X", true, false}}) {
        SCOPED_TRACE(std::string(c.channel) + (c.withAddress ? " with an address" : " without one"));
        setFetchedCard(c.channel, c.withAddress ? outside.baseURL() + "/card/data/14" : "");
        outside.clearReceived();
        if (c.fetched) {
            outside.script("GET", "/card/data/14", Answer::raw(200, kFetched, "application/json"));
        }
        const auto updates = requestsTo("/card/cvv/update").size();
        openCardData("14");

        EXPECT_EQ(outsideRequests().size(), c.fetched ? 1u : 0u);
        EXPECT_EQ(requestsTo("/card/cvv/update").size(), updates + (c.fetched ? 1 : 0));
        const auto texts = shown();
        ASSERT_EQ(texts.size(), 5u);
        EXPECT_EQ(texts[2], c.fetched ? "Card number: 5500667788990011" : "Card number: ") << "the first answer's";
        EXPECT_EQ(texts[0], "Balance: 55.5");
        tapBackdrop();
    }
}

// The direct fetch's faults, each read on both listeners: what was asked, what was shown, what
// was reported back, what was logged.
TEST_F(CardDataTest, AFetchThatBringsNoCardDataIsToldOnceInTheAppsWordsAndReportsNothing)
{
    struct Case {
        const char* name;
        std::string address;              // the record's; "" for the default one
        std::vector<Answer> answers;      // the outside listener's, in order
        std::size_t asked;                // requests that reached it
        std::vector<std::string> toasts;  // what the person saw
        const char* logged;               // a piece of the one error line; nullptr: none
    };
    const std::string home = outside.baseURL();
    DevServer gone{DevServer::Options{.validate = false}};
    ASSERT_GT(gone.start(), 0);
    const std::string down = gone.baseURL() + "/card/data/14";
    gone.stop();
    const std::vector<std::string> told{RS::net_Error()}; // never the transport's English sentence
    const Case cases[] = {
        {"an error status with a JSON body", "", {Answer::raw(404, R"({"error":"expired"})", "application/json")}, 1, told, "HTTP 404"},
        {"a server error with card data", "", {Answer::raw(500, kFetched, "application/json")}, 1, told, "HTTP 500"},
        {"no number", "", {Answer::raw(200, R"({"securityCode":"8264","expiryMonth":"09"})")}, 1, told, "HTTP 200"},
        {"no CVV", "", {Answer::raw(200, R"({"cardNumber":"5500667788990011"})")}, 1, told, "HTTP 200"},
        {"no JSON", "", {Answer::raw(200, "<html>card</html>")}, 1, told, "HTTP 200"},
        {"an empty body", "", {Answer::raw(200, "")}, 1, told, "HTTP 200"},
        {"an array", "", {Answer::raw(200, "[" + std::string(kFetched) + "]")}, 1, told, "HTTP 200"},
        {"plain http elsewhere", "http://192.0.2.1/card/data/14?token=s3cr3t", {}, 0, told, "neither https nor loopback"},
        {"not a web address", "ftp://127.0.0.1/card", {}, 0, told, "neither https nor loopback"},
        {"a redirect to plain http elsewhere", "",
         {Answer::redirect(302, "http://192.0.2.1/steal?token=s3cr3t")}, 1, told, "neither https nor loopback"},
        {"redirects without end", "",
         std::vector<Answer>(11, Answer::redirect(302, home + "/card/data/14")), 11, told, "more than 10 redirects"},
        {"the listener down", down, {}, 0, told, "Could not connect"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setFetchedCard("UTGL", c.address.empty() ? home + "/card/data/14" : c.address);
        outside.clearReceived();
        for (const auto& answer : c.answers) {
            outside.script("GET", "/card/data/14", answer);
        }
        forgetToasts();
        const auto updates = requestsTo("/card/cvv/update").size();
        const auto errors = errorLines().size();
        openCardData("14");

        EXPECT_EQ(outsideRequests().size(), c.asked);
        EXPECT_FALSE(sheetOnScreen());
        EXPECT_EQ(toastTexts(), c.toasts);
        EXPECT_EQ(requestsTo("/card/cvv/update").size(), updates);
        const auto lines = errorLines();
        const std::vector<std::string> added(lines.begin() + static_cast<std::ptrdiff_t>(errors), lines.end());
        if (c.logged) {
            ASSERT_EQ(added.size(), 1u) << testing::PrintToString(added);
            EXPECT_NE(added[0].find(c.logged), std::string::npos) << added[0];
            EXPECT_EQ(added[0].find("s3cr3t"), std::string::npos) << added[0];
            EXPECT_EQ(added[0].find(kFetchedNumber), std::string::npos) << added[0];
        } else {
            EXPECT_TRUE(added.empty()) << testing::PrintToString(added);
        }
        EXPECT_EQ(windowIndicator().second, false);
    }
    const auto kept = nlohmann::json::parse(server.sandbox().cardData(email, 14));
    EXPECT_FALSE(kept.contains("cardNumber")) << "nothing was reported back";

    // The Chinese app says it in Chinese.
    Localized::manager().setLanguage("zh-Hans");
    setFetchedCard("UTGL", down);
    forgetToasts();
    openCardData("14");
    EXPECT_EQ(toastTexts(), std::vector<std::string>{"网络错误，请稍后重试"});
    Localized::manager().setLanguage("en");
}

TEST_F(CardDataTest, RedirectsWithinTheRuleAreFollowed)
{
    outside.script("GET", "/card/data/14", Answer::redirect(302, "/card/moved/14"));
    outside.script("GET", "/card/moved/14", Answer::redirect(307, "http://localhost:" + std::to_string(outside.port()) + "/card/final"));
    outside.script("GET", "/card/final", Answer::raw(200, kFetched, "application/json"));
    openCardData("14");
    EXPECT_EQ(outsideRequests().size(), 3u);
    EXPECT_EQ(shown(), kFetchedSheet);
    EXPECT_EQ(requestsTo("/card/cvv/update").size(), 1u);
}

TEST_F(CardDataTest, TheAddressRule)
{
    struct Case {
        const char* url;
        bool allowed;
    };
    for (const auto& c : {Case{"https://cards.example/d?x=1", true}, Case{"HTTPS://cards.example/", true},
                          Case{"http://127.0.0.1:8080/d", true}, Case{"http://127.9.8.7/d", true},
                          Case{"http://[::1]:81/d", true}, Case{"http://LocalHost/d", true},
                          Case{"http://cards.example/d", false}, Case{"http://127.0.0.1.evil.example/d", false},
                          Case{"http://evil.example@x/d", false}, Case{"http://127.1/d", false},
                          Case{"http://[::ffff:127.0.0.1]/d", false}, Case{"http://10.0.0.1/d", false},
                          Case{"https://", false}, Case{"file:///etc/passwd", false}, Case{"", false},
                          Case{"/relative/d", false}}) {
        EXPECT_EQ(isCardDataAddress(c.url), c.allowed) << c.url;
    }
}

TEST_F(CardDataTest, TheServicesRefusalsShowOnlyWhatTheRequestLayerShows)
{
    server.script("GET", "/card/cvv", Answer::envelope(1001, "not now"));
    openCardData("12");
    EXPECT_FALSE(sheetOnScreen());
    EXPECT_TRUE(toastTexts().empty());
    EXPECT_EQ(windowIndicator(), std::make_pair(std::size_t{1}, false));

    server.script("GET", "/card/cvv", Answer::envelope(200, "ok"));
    openCardData("12");
    EXPECT_FALSE(sheetOnScreen()) << "a success without a record";

    server.script("GET", "/card/cvv", Answer::envelope(402, "Token invalid"));
    openCardData("12");
    EXPECT_FALSE(sheetOnScreen());
    EXPECT_FALSE(UserManager::isLogin()) << "signed out by the request layer";
    EXPECT_EQ(windowIndicator().second, false);
}

TEST_F(CardDataTest, ASecondRequestWhileASheetShowsQueuesASecondSheet)
{
    openCardData("12");
    ASSERT_TRUE(sheetOnScreen());
    outside.script("GET", "/card/data/14", Answer::raw(200, kFetched, "application/json"));
    openCardData("14");
    EXPECT_EQ(shown(), kOrdinarySheet) << "the first stays until it is closed";
    tapBackdrop();
    drain();
    EXPECT_EQ(shown(), kFetchedSheet);
    tapBackdrop();
    EXPECT_FALSE(sheetOnScreen());
}

// Nothing secret reaches a log: over a whole ordinary and a fetched card, no captured line holds
// a card number or a CVV, and the CVV and expiry keys read "***" wherever a line names them.
TEST_F(CardDataTest, TheLogsHoldNoCardNumberNorCvv)
{
    SystemLogCapture systemLog;
    openCardData("12");
    tapBackdrop();
    outside.script("GET", "/card/data/14", Answer::raw(200, kFetched, "application/json"));
    openCardData("14");
    ASSERT_EQ(shown(), kFetchedSheet);
    ASSERT_EQ(requestsTo("/card/cvv/update").size(), 1u);

    std::vector<std::string> lines = appLog.messages();
    const auto system = systemLog.lines();
    lines.insert(lines.end(), system.begin(), system.end());
    const std::regex secret(std::string("(^|[^0-9A-Za-z])(") + kNumber + "|" + kCvv + "|" + kFetchedNumber + "|" +
                            kFetchedCvv + ")([^0-9A-Za-z]|$)");
    const std::regex named(R"re("(cardCvv|securityCode|cvv|expireMonth|expiryMonth|expireYear|expiryYear)": ("[^"]*"))re");
    std::size_t namedKeys = 0;
    for (const auto& line : lines) {
        EXPECT_FALSE(std::regex_search(line, secret)) << line;
        for (auto it = std::sregex_iterator(line.begin(), line.end(), named); it != std::sregex_iterator(); ++it) {
            ++namedKeys;
            EXPECT_EQ((*it)[2].str(), "\"***\"") << line;
        }
    }
    EXPECT_GE(namedKeys, 4u) << "the answers and the report name their keys, masked";
}

} // namespace

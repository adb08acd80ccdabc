// The exchange against the server peer over loopback: the amount rows, the pair and its rate,
// the receive amount, one exchange per tap with its result page, failures that keep the
// screen, the asset picks, the fault table; and the exchange records, page by page.
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/base/ImageTextView.hpp"
#include "app/card/funding/DepositAssetSheet.hpp"
#include "app/extensions/IntColor.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/ResultViewController.hpp"
#include "app/wallet/AssetsManager.hpp"
#include "app/wallet/ExchangeDetailCell.hpp"
#include "app/wallet/ExchangeDetailViewController.hpp"
#include "app/wallet/ExchangeItemView.hpp"
#include "app/wallet/ExchangeViewController.hpp"
#include "app/wallet/WalletEntries.hpp"
#include "devserver/service/Sandbox.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/net/HTTPClient.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/lists/refresh/RefreshFooter.hpp"
#include "platform/ui/lists/refresh/RefreshHeader.hpp"
#include "platform/ui/testing/ListDrivers.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/support/FaultTable.hpp"
#include "tests/app/support/FundingTest.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Drives the exchange screen and its records list through taps and typed text, then reads back
// labels, button states and the requests the server peer received. The fixture fills the asset
// cache first, since the screen takes its pair from it, and puts an opener at the root of the
// navigation stack. Tests script an answer before the action that asks for it, and hold it when
// the state in between matters. Helpers come in two kinds: those that act and drain the run loop,
// and those that only read the screen.
const char* const kRate = "/currency/rate";
const char* const kConvert = "/exchange/convert";
const char* const kRecords = "/exchange/records/all";

// USD (id 1, 4 places), USDT (id 2), EUR (id 3), in this order.
const char* const kAssets =
    R"([{"assetId":1,"balance":"100","currency":"USD","decimalPlaces":4,"icon":"/files/assets/USD.png","type":"FIAT_CURRENCY"},)"
    R"({"assetId":2,"balance":"50","currency":"USDT","decimalPlaces":6,"icon":"/files/assets/USDT.png","type":"CRYPTO_CURRENCY"},)"
    R"({"assetId":3,"balance":"20","currency":"EUR","decimalPlaces":2,"icon":"/files/assets/EUR.png","type":"FIAT_CURRENCY"}])";

// Builds the JSON by plain concatenation without escaping, so the arguments must contain no quotes
// or backslashes. The value stays a string, which keeps its decimals exact.
Answer rateAnswer(const std::string& from, const std::string& to, const std::string& value)
{
    return Answer::envelope(200, "", R"({"currencyFrom":")" + from + R"(","currencyTo":")" + to + R"(","value":")" + value + R"("})");
}

// Shared ground for the exchange tests. SetUp loads the assets before any screen exists, so open()
// finds three of them and starts with the first two, USD to pay and USDT to receive. Later calls
// of useAssets() replace that list while a test runs.
class ExchangeTest : public FundingTest {
protected:
    void SetUp() override
    {
        FundingTest::SetUp();
        // A fatal assertion inside a helper returns only from that helper, so the wrapper is what
        // stops SetUp when the assets fail to load.
        ASSERT_NO_FATAL_FAILURE(useAssets(kAssets));
        opener = make<UIViewController>();
        navigation = make<BaseNavigationViewController>(opener);
        window->setRootViewController(navigation);
        drain();
    }
    void useAssets(const std::string& json)
    {
        // Two steps are needed: the first changes what the server holds, the second brings it into
        // the app's cache. Waiting for the callback ensures the next line of a test sees the new
        // list.
        ASSERT_TRUE(server.sandbox().setAssets(email, json));
        bool loaded = false;
        AssetsManager::getAssets([&] { loaded = true; });
        ASSERT_TRUE(waitFor([&] { return loaded; }));
    }

    // The wallet's Exchange entry; waits for the rate answers asked for at the start.
    std::shared_ptr<ExchangeViewController> open(std::size_t rateAnswers = 1)
    {
        // Requests add up over a test, and some tests open the screen several times. Counting from
        // here makes the wait below cover this opening alone.
        const auto before = requestsTo(kRate).size();
        openEntry(walletOpeners().exchange);
        drain();
        auto screen = std::dynamic_pointer_cast<ExchangeViewController>(navigation->topViewController());
        EXPECT_TRUE(screen);
        // Pass 0 when no rate answer can come during opening, because it is held or because fewer
        // than two assets make no pair. Waiting would then run into the timeout.
        if (rateAnswers > 0) {
            EXPECT_TRUE(waitForAnswers(kRate, before + rateAnswers));
        }
        drain();
        screen->view()->layoutIfNeeded();
        return screen;
    }
    static std::vector<std::shared_ptr<ExchangeItemView>> rows(const std::shared_ptr<UIViewController>& screen)
    {
        return findAll<ExchangeItemView>(screen->view());
    }
    static std::shared_ptr<ExchangeItemView> row(const std::shared_ptr<UIViewController>& screen, bool isPay)
    {
        // The rows are told apart by their order in the view tree, pay first and receive second.
        // Anything but two rows gives null, which the helpers below do not check, so they need a
        // screen whose rows are built.
        const auto found = rows(screen);
        return found.size() == 2 ? found[isPay ? 0 : 1] : nullptr;
    }
    // "<pay currency>/<receive currency>", a row without asset as "-".
    static std::string pair(const std::shared_ptr<UIViewController>& screen)
    {
        auto name = [&](bool isPay) {
            const auto& asset = row(screen, isPay)->asset();
            return asset ? asset->currency : std::string("-");
        };
        return name(true) + "/" + name(false);
    }
    static std::string rateLine(const std::shared_ptr<UIViewController>& screen)
    {
        auto line = find<ImageTextView>(screen->view());
        return line ? line->textL()->text().value_or("") : "<none>";
    }
    static std::string received(const std::shared_ptr<UIViewController>& screen)
    {
        return row(screen, false)->textField()->text().value_or("");
    }
    std::shared_ptr<UIButton> exchangeButton() const
    {
        // Searches whatever screen is on top now, not a particular exchange screen. The result is
        // null when that screen has no button titled "Exchange".
        auto screen = navigation->topViewController();
        return screen ? findButton(screen->view(), "Exchange") : nullptr;
    }
    // The user empties the pay field and types `text`.
    void type(const std::shared_ptr<UIViewController>& screen, const std::string& text)
    {
        // Selecting the whole text first lets one delete clear it, where a bare delete would
        // remove a single character. The new text then passes through the field's own input
        // checks, so what the field ends up with can differ from `text`: "1.23456" stays "1.2345"
        // for an asset with 4 places.
        auto field = row(screen, true)->textField();
        const std::size_t length = field->text().value_or("").size();
        field->selectForTesting({0, length});
        if (length > 0) {
            field->deleteBackwardForTesting();
        }
        if (!text.empty()) {
            field->typeForTesting(text);
        }
        field->resignFirstResponder();
        drain();
    }
    void swap(const std::shared_ptr<UIViewController>& screen)
    {
        // The swap button is found by the name of its image.
        auto button = find<UIButton>(screen->view(), [](const UIButton& b) {
            const auto image = b.image(UIControlState::normal);
            return image && image->name() == "icon_wallet_exchange_convert";
        });
        ASSERT_TRUE(synthetic_touches::tap(button));
        drain();
    }
    // The exchange tap, then the answer handled.
    void exchange()
    {
        const auto before = requestsTo(kConvert).size();
        synthetic_touches::tap(exchangeButton());
        // Both conditions matter. The request count shows that the tap sent something, as nothing
        // in flight is also true before the request leaves. The idle client shows that the answer
        // has arrived or the request has failed, so dropped connections end the wait too.
        ASSERT_TRUE(waitFor([&] { return requestsTo(kConvert).size() > before && HTTPClient::shared().requestsInFlight() == 0; }));
        drain();
    }
    std::vector<std::string> resultTexts() const
    {
        // Gives image name, title and subtitle, in that order, or an empty list when the top
        // screen is not a result page. Check for emptiness before indexing unless the test already
        // knows the page is there.
        auto result = std::dynamic_pointer_cast<ResultViewController>(navigation->topViewController());
        if (!result) {
            return {};
        }
        const auto image = result->imageView()->image();
        return {image ? image->name() : "", result->titleLabel()->text().value_or(""),
                result->subtitleLabel()->text().value_or("")};
    }
    std::vector<std::string> toastsSince(std::size_t before) const
    {
        std::vector<std::string> texts;
        // The toast list is read from the index `before` on, so the caller must take its size
        // ahead of the action under test.
        const auto& toasts = ToastCenter::shared().toasts();
        for (std::size_t i = before; i < toasts.size(); ++i) {
            texts.push_back(toasts[i].text);
        }
        return texts;
    }
    std::string query(const ReceivedRequest& request, const std::string& key) const
    {
        for (const auto& [name, value] : request.query) {
            if (name == key) {
                return value;
            }
        }
        return "<none>";
    }

    // Root of the stack. Popping to it leaves an exchange or result page behind, and it is where
    // Confirm on the result page must lead.
    std::shared_ptr<UIViewController> opener;
    std::shared_ptr<BaseNavigationViewController> navigation;
};

TEST_F(ExchangeTest, TypingReportsEachAcceptedTextAndTheChipReportsItsTaps)
{
    auto pay = make<ExchangeItemView>(ExchangeItemType::pay);
    auto receive = make<ExchangeItemView>(ExchangeItemType::receive);
    std::vector<std::string> reported;
    int taps = 0;
    pay->amountChangedBlock = [&](const std::string& text) { reported.push_back(text); };
    receive->amountChangedBlock = [&](const std::string& text) { reported.push_back("receive " + text); };
    pay->currencyTapped = [&] { ++taps; };
    opener->view()->addSubview(pay);
    opener->view()->addSubview(receive);
    pay->setFrame({20, 100, 335, 50});
    pay->layoutIfNeeded();
    EXPECT_EQ(pay->systemLayoutSizeFitting(UIView::layoutFittingCompressedSize).height, 50);

    pay->textField()->becomeFirstResponder();
    drain();
    reported.clear(); // what the binding delivers as editing begins is its own
    pay->textField()->typeForTesting("1.5");
    // The field already holds "1.5", so this second point must be refused without a report.
    pay->textField()->typeForTesting(".");
    pay->setAsset(*fromJSONText<AssetBalanceModel>(R"({"currency":"USD","balance":"100"})"));
    EXPECT_EQ(pay->textField()->text(), "1.5") << "a new asset keeps the typed text";
    pay->setAsset(std::nullopt);
    EXPECT_TRUE(findLabel(pay, "USD")) << "nothing keeps the chip";
    const auto hint = pay->textField()->attributedPlaceholder();
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->string(), "Available 100");
    EXPECT_EQ(hint->attributes(0).font->pointSize(), 14);
    // "Available " takes indexes 0 to 9, so index 10 is the first digit of the balance.
    EXPECT_EQ(hint->attributes(10).font->pointSize(), 20) << "the balance stands out";
    pay->textField()->selectForTesting({0, 3});
    pay->textField()->deleteBackwardForTesting();
    drain();
    // "1.5" is typed character by character and gives three reports, while deleting the selection
    // gives a single empty one. The receive row's block would have added an entry starting with
    // "receive", so its absence also shows that the two rows do not report for each other.
    EXPECT_EQ(reported, (std::vector<std::string>{"1", "1.", "1.5", ""})) << "the second point is refused and reports nothing";

    receive->setAsset(*fromJSONText<AssetBalanceModel>(R"({"currency":"EUR","balance":"3"})"));
    EXPECT_EQ(receive->textField()->attributedPlaceholder()->string(), "0.00");
    EXPECT_FALSE(receive->textField()->isEnabled()) << "the receive field cannot be focused";

    for (const char* text : {"USD", ""}) {
        auto label = findLabel(pay, text);
        // The first round taps the currency label. When no label is found the tap goes to the
        // image view instead, and both must reach currencyTapped, which makes two taps in total.
        synthetic_touches::tap(label ? std::static_pointer_cast<UIView>(label) : std::static_pointer_cast<UIView>(find<UIImageView>(pay)));
    }
    EXPECT_EQ(taps, 2);
}

TEST_F(ExchangeTest, ConvertsAfterASwapAtTheNewPairsRateAndEndsOnTheResultPage)
{
    auto screen = open();
    const auto rates = requestsTo(kRate);
    ASSERT_EQ(rates.size(), 1u);
    EXPECT_EQ(query(rates[0], "toCurrency"), "USDT");
    EXPECT_EQ(query(rates[0], "fromCurrency"), "USD");
    EXPECT_EQ(screen->title(), "Exchange");
    EXPECT_EQ(pair(screen), "USD/USDT");
    EXPECT_EQ(rateLine(screen), "1 USD = 0.9998 USDT");
    EXPECT_FALSE(exchangeButton()->isEnabled());
    type(screen, "10");
    // 10 × 0.9998 = 9.998, shown without trailing zeros.
    EXPECT_EQ(received(screen), "9.998");
    EXPECT_TRUE(exchangeButton()->isEnabled());

    // The swap itself asks for the new rate, so the answer has to be scripted beforehand. Holding
    // it freezes the moment in which the new pair is shown but has no rate yet.
    server.script("GET", kRate, rateAnswer("USDT", "USD", "1.0002").held());
    swap(screen);
    // Waits for the request to arrive, not for its answer, which is still held. The checks that
    // follow describe the screen between the two.
    ASSERT_TRUE(waitFor([&] { return requestsTo(kRate).size() == 2; }));
    EXPECT_EQ(pair(screen), "USDT/USD");
    EXPECT_EQ(received(screen), "") << "no amount at the old pair's rate";
    EXPECT_EQ(rateLine(screen), "");
    EXPECT_FALSE(exchangeButton()->isEnabled());
    type(screen, "10");
    EXPECT_FALSE(exchangeButton()->isEnabled()) << "still no rate";
    EXPECT_EQ(query(requestsTo(kRate)[1], "toCurrency"), "USD");
    EXPECT_EQ(query(requestsTo(kRate)[1], "fromCurrency"), "USDT");
    server.releaseHeld();
    ASSERT_TRUE(waitForAnswers(kRate, 2));
    drain();
    EXPECT_EQ(rateLine(screen), "1 USDT = 1.0002 USD");
    // 10 × 1.0002 = 10.002. The amount was typed before the rate existed, so the arriving rate
    // must trigger the calculation without further typing.
    EXPECT_EQ(received(screen), "10.002") << "recomputed when the rate arrives";
    EXPECT_TRUE(exchangeButton()->isEnabled());

    exchange();
    const auto sent = requestsTo(kConvert);
    ASSERT_EQ(sent.size(), 1u);
    // The ids follow the swapped pair: 2 is USDT, now paid, and 1 is USD, now received.
    EXPECT_EQ(sent[0].field("fromAssetId"), "2");
    EXPECT_EQ(sent[0].field("fromAmount"), "10");
    EXPECT_EQ(sent[0].field("toAssetId"), "1");
    EXPECT_EQ(resultTexts(), (std::vector<std::string>{"icon_success", "Success", "Has been exchange from USDT to USD"}));
    EXPECT_TRUE(findLabel(navigation->topViewController()->view(), "Received 10.002 USD"));
    // The opener and the result page. The exchange screen has been taken out of the stack, so
    // going back cannot return to a form that was already sent.
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_EQ(navigation->viewControllers().front(), opener);
    // The conversion was not scripted, so the peer has booked it: 50 - 10 = 40 USDT, and 100 +
    // 10.002 = 110.002 USD.
    EXPECT_EQ(server.sandbox().assetBalance(email, "USDT"), "40");
    EXPECT_EQ(server.sandbox().assetBalance(email, "USD"), "110.002");
    EXPECT_EQ(server.sandbox().conservationProblems(), std::vector<std::string>{});
    synthetic_touches::tap(findButton(window, "Confirm"));
    drain();
    EXPECT_EQ(navigation->topViewController(), opener) << "the result page leads back to the opener";
}

TEST_F(ExchangeTest, TheReceiveAmountAndTheButtonFollowThePayTextAndTheRate)
{
    struct Case {
        const char* pay;
        const char* receive;
        bool enabled;
    };
    // Scripted before open(), which sends the request. With this rate 0.0003 gives 0.00217575 and
    // 1.0003 gives 7.25467575. Cut to 6 places they are 0.002175 and 7.254675, where rounding to
    // the nearest would give 0.002176 and 7.254676, so these rows tell the two ways apart.
    server.script("GET", kRate, rateAnswer("USD", "USDT", "7.2525"));
    auto screen = open();
    // What the server will credit: rounded down to the 6 places of USDT, as it rounds.
    for (const Case& c : std::vector<Case>{{"0.01", "0.072525", true},
                                           {"5.", "36.2625", true},
                                           {"0.0003", "0.002175", true}, // 0.00217575
                                           {"1.0003", "7.254675", true}, // 7.25467575
                                           {"0", "", false},
                                           {"0.00", "", false},
                                           {"0.", "", false},
                                           {".", "", false},
                                           {"", "", false}}) {
        SCOPED_TRACE(std::string("\"") + c.pay + "\"");
        type(screen, c.pay);
        EXPECT_EQ(received(screen), c.receive);
        EXPECT_EQ(exchangeButton()->isEnabled(), c.enabled);
        if (!c.enabled) {
            // Sending the action directly reaches the handler even though the button is disabled.
            // The handler must therefore refuse a zero or empty amount by itself, which the empty
            // request list after the loop confirms.
            exchangeButton()->sendActions(UIControlEvents::touchUpInside); // the tap checks for itself
            drain();
        }
    }
    EXPECT_TRUE(requestsTo(kConvert).empty());

    // A refused rate for the new pair leaves no rate at all, not the old one.
    server.script("GET", kRate, Answer::envelope(401, "No rate"));
    swap(screen);
    ASSERT_TRUE(waitForAnswers(kRate, 2));
    drain();
    // Typing after the refusal forces a new calculation. A rate left over from the old pair would
    // show up here as a receive amount.
    type(screen, "3");
    EXPECT_EQ(rateLine(screen), "");
    EXPECT_EQ(received(screen), "");
    EXPECT_FALSE(exchangeButton()->isEnabled());
}

TEST_F(ExchangeTest, APayAmountTheAssetCannotCoverIsToldAtTheEntryAndCannotBeSent)
{
    server.script("GET", kRate, rateAnswer("USD", "USDT", "1.0001"));
    auto screen = open();
    auto pay = row(screen, true)->textField();
    struct Case {
        const char* typed;
        const char* shown;
        bool fits;
    };
    // USD: 100 held, 4 places.
    for (const Case& c : std::vector<Case>{{"1000", "1000", false},
                                           {"100.00001", "100.0000", true},
                                           {"1.23456", "1.2345", true},
                                           {"100.0001", "100.0001", false},
                                           {"100", "100", true}}) {
        SCOPED_TRACE(c.typed);
        type(screen, c.typed);
        EXPECT_EQ(pay->text().value_or(""), c.shown) << "no more places than the asset keeps";
        EXPECT_EQ(exchangeButton()->isEnabled(), c.fits);
        EXPECT_EQ(pay->textColor() == Color::systemRed(), !c.fits);
        EXPECT_EQ(received(screen).empty(), !c.fits) << "nothing to receive for an amount that cannot be paid";
        // The line under the rows says why, in red, in place of the rate.
        EXPECT_EQ(rateLine(screen), c.fits ? "1 USD = 1.0001 USDT" : "Available: 100 USD");
        EXPECT_EQ(find<ImageTextView>(screen->view())->textL()->textColor() == Color::systemRed(), !c.fits);
        if (!c.fits) {
            exchangeButton()->sendActions(UIControlEvents::touchUpInside);
            drain();
        }
    }
    EXPECT_TRUE(requestsTo(kConvert).empty());

    // The balance goes down while the screen is open: the reloaded cache tells at once.
    ASSERT_NO_FATAL_FAILURE(useAssets(R"([{"assetId":1,"balance":"60","currency":"USD","decimalPlaces":4},)"
                                      R"({"assetId":2,"balance":"50","currency":"USDT","decimalPlaces":6}])"));
    // The field still holds "100" from the last case. It fitted a balance of 100 but exceeds 60,
    // so the warning has to appear without any typing, and the pair must survive the reload.
    drain();
    EXPECT_EQ(pair(screen), "USD/USDT");
    EXPECT_FALSE(exchangeButton()->isEnabled());
    EXPECT_EQ(pay->textColor(), Color::systemRed());
    EXPECT_EQ(rateLine(screen), "Available: 60 USD");
    type(screen, "60");
    EXPECT_TRUE(exchangeButton()->isEnabled());
    EXPECT_EQ(rateLine(screen), "1 USD = 1.0001 USDT");
}

TEST_F(ExchangeTest, ALateRateAnswerForTheOldPairIsIgnored)
{
    server.script("GET", kRate, rateAnswer("USD", "USDT", "0.5").held());
    auto screen = open(0);
    // The first request must have reached the server before the swap, so that it takes the held
    // answer and the swap's request gets the peer's own rate.
    ASSERT_TRUE(waitFor([&] { return requestsTo(kRate).size() == 1; }));
    type(screen, "2");
    swap(screen);
    // The one answer counted here belongs to the second request, as the first is still held. The
    // answers arrive in the reverse order of the requests.
    ASSERT_TRUE(waitForAnswers(kRate, 1));
    drain();
    EXPECT_EQ(rateLine(screen), "1 USDT = 1.0002 USD");
    server.releaseHeld();
    ASSERT_TRUE(waitForAnswers(kRate, 2));
    drain();
    EXPECT_EQ(rateLine(screen), "1 USDT = 1.0002 USD");
    // 2 × 1.0002 = 2.0004. Had the late rate of 0.5 been applied, the amount would read 1.
    EXPECT_EQ(received(screen), "2.0004");
}

TEST_F(ExchangeTest, ADoubleTapWithASlowAnswerSendsOneExchange)
{
    auto screen = open();
    type(screen, "1");
    server.script("POST", kConvert, Answer::envelope(200, "", R"({"amount":"0.9998","currency":"USDT","status":"SUCCESS"})").held());
    // Taps directly instead of calling exchange(), which waits until nothing is in flight and
    // would never see that while the answer is held.
    synthetic_touches::tap(exchangeButton());
    ASSERT_TRUE(waitFor([&] { return requestsTo(kConvert).size() == 1; }));
    drain();
    EXPECT_FALSE(exchangeButton()->isEnabled());
    type(screen, "2");
    EXPECT_FALSE(exchangeButton()->isEnabled()) << "typing does not give the button back meanwhile";
    // Reaches the handler past the disabled button, as a second tap would if it came before the
    // button was redrawn. The pending request alone has to stop it.
    exchangeButton()->sendActions(UIControlEvents::touchUpInside);
    drain();
    server.releaseHeld();
    ASSERT_TRUE(waitFor([&] { return HTTPClient::shared().requestsInFlight() == 0; }));
    drain();
    EXPECT_EQ(requestsTo(kConvert).size(), 1u);
    EXPECT_EQ(resultTexts()[1], "Success");
}

// Only the server's "SUCCESS" reads as done; the pill falls back to the estimate.
TEST_F(ExchangeTest, TheResultPageFollowsOnlyTheStatusTheServerGave)
{
    struct Case {
        const char* data;
        std::vector<std::string> page;
        const char* pill;
    };
    const std::vector<std::string> pending = {"icon_pending", "Pending", "Pending"};
    // The second row has an empty amount, so the pill shows the screen's own estimate, 1 × 0.9998.
    // Rows without a currency take that of the receive row. A missing, empty, lower-case or
    // PENDING status reads as pending, so an unclear answer is never shown as success or failure.
    const std::vector<Case> cases = {
        {R"({"amount":"0.5","currency":"USDT","status":"SUCCESS"})", {"icon_success", "Success", "Has been exchange from USD to USDT"}, "Received 0.5 USDT"},
        {R"({"amount":"","currency":"USDT","status":"SUCCESS"})", {"icon_success", "Success", "Has been exchange from USD to USDT"}, "Received 0.9998 USDT"},
        {R"({"amount":"1","status":"FAILURE"})", {"icon_failure", "Failure", "Failure"}, "Received 1 USDT"},
        {R"({"amount":"1","status":"PENDING"})", pending, "Received 1 USDT"},
        {R"({"amount":"1","status":"success"})", pending, "Received 1 USDT"},
        {R"({"amount":"1","status":""})", pending, "Received 1 USDT"},
        {R"({"amount":"1"})", pending, "Received 1 USDT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        auto screen = open();
        type(screen, "1");
        server.script("POST", kConvert, Answer::envelope(200, "", c.data));
        exchange();
        EXPECT_EQ(resultTexts(), c.page);
        EXPECT_TRUE(findLabel(navigation->topViewController()->view(), c.pill));
        EXPECT_EQ(navigation->viewControllers().size(), 2u) << "the exchange screen has left the stack";
        // A result page is on top now. Going back to the root lets the next case open a fresh
        // exchange screen, and keeps the stack count at two.
        navigation->popToRootViewController(false);
        drain();
    }
}

TEST_F(ExchangeTest, AFailureKeepsTheScreenItsValuesAndTheButton)
{
    struct Case {
        const char* name;
        Answer answer;
        std::vector<std::string> toasts;
    };
    const std::vector<Case> cases = {
        {"803 with a message", Answer::envelope(803, "Insufficient balance"), {"Insufficient balance"}},
        {"200 without a record, with a message", Answer::envelope(200, "Try later", "null"), {"Try later"}},
        {"200 without a record or message", Answer::envelope(200, "", "null"), {}},
        {"dropped", Answer::dropped(), {RS::net_Error()}},
    };
    // One screen serves the whole list, so each failure also has to leave it fit for the next
    // attempt.
    auto screen = open();
    type(screen, "3");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Toasts from earlier cases stay in the list, so the count is taken anew for each case.
        const auto before = ToastCenter::shared().toasts().size();
        server.script("POST", kConvert, c.answer);
        exchange();
        EXPECT_EQ(navigation->topViewController(), screen);
        EXPECT_EQ(toastsSince(before), c.toasts);
        EXPECT_EQ(pair(screen), "USD/USDT");
        EXPECT_EQ(row(screen, true)->textField()->text(), "3");
        // 3 × 0.9998 = 2.9994, the same estimate as before the tap.
        EXPECT_EQ(received(screen), "2.9994");
        EXPECT_TRUE(exchangeButton()->isEnabled());
    }
    EXPECT_EQ(server.sandbox().assetBalance(email, "USD"), "100") << "no money moved";
}

TEST_F(ExchangeTest, FewAssetsRefreshFirstAndLeaveTheEmptyRowsEmpty)
{
    ASSERT_NO_FATAL_FAILURE(useAssets(R"([{"assetId":1,"balance":"100","currency":"USD","decimalPlaces":2}])"));
    // useAssets() has just requested the list itself. Clearing the record leaves only the requests
    // made by opening the screen, which is why the count below is 1.
    server.clearReceived();
    auto one = open(0);
    // With fewer than two assets cached, the rows appear only after the refresh has answered.
    // pair() and type() use the rows without checking for null, so they must wait for this.
    ASSERT_TRUE(waitFor([&] { return rows(one).size() == 2; })) << "built once the refresh has answered";
    drain();
    EXPECT_EQ(requestsTo("/asset/list").size(), 1u) << "the cache is refreshed first";
    EXPECT_EQ(pair(one), "USD/-");
    EXPECT_TRUE(requestsTo(kRate).empty());
    type(one, "1");
    EXPECT_FALSE(exchangeButton()->isEnabled());
    navigation->popToRootViewController(false);

    ASSERT_NO_FATAL_FAILURE(useAssets("[]"));
    auto none = open(0);
    ASSERT_TRUE(waitFor([&] { return rows(none).size() == 2; }));
    drain();
    EXPECT_EQ(pair(none), "-/-");
    EXPECT_TRUE(requestsTo(kRate).empty());
    EXPECT_FALSE(exchangeButton()->isEnabled());
}

TEST_F(ExchangeTest, APickIsTheRowTheUserSawFoundAgainInTheCache)
{
    auto screen = open();
    synthetic_touches::tap(findLabel(row(screen, true), "USD"));
    drain();
    ASSERT_TRUE(std::dynamic_pointer_cast<DepositAssetSheet>(popupOnScreen()));
    EXPECT_EQ(markedRow(), 0) << "the pay row's asset";
    auto rates = requestsTo(kRate).size();
    // Row 2 of the sheet is EUR, following the order of kAssets.
    pickRow(2);
    ASSERT_TRUE(waitForAnswers(kRate, rates + 1));
    drain();
    EXPECT_EQ(pair(screen), "EUR/USDT");
    swap(screen);
    ASSERT_TRUE(waitForAnswers(kRate, rates + 2));
    drain();
    EXPECT_EQ(pair(screen), "USDT/EUR") << "the chosen asset moves to the other row";

    synthetic_touches::tap(findLabel(row(screen, false), "EUR"));
    drain();
    EXPECT_EQ(markedRow(), 2) << "the receive row's asset";
    // The cache is reloaded in another order while the sheet is open.
    ASSERT_NO_FATAL_FAILURE(useAssets(
        R"([{"assetId":3,"balance":"20","currency":"EUR","decimalPlaces":2},{"assetId":2,"balance":"50","currency":"USDT","decimalPlaces":6},)"
        R"({"assetId":1,"balance":"100","currency":"USD","decimalPlaces":4}])"));
    rates = requestsTo(kRate).size();
    // Row 0 of the open sheet is USD, but the reloaded cache now starts with EUR. Using the row
    // number as a cache index would pick EUR, so the choice has to be looked up by asset.
    pickRow(0); // USD as the sheet shows it
    ASSERT_TRUE(waitForAnswers(kRate, rates + 1));
    drain();
    EXPECT_EQ(pair(screen), "USDT/USD");
    EXPECT_EQ(rateLine(screen), "1 USDT = 1.0002 USD");

    // A row the cache no longer holds changes nothing.
    synthetic_touches::tap(findLabel(row(screen, true), "USDT"));
    drain();
    ASSERT_NO_FATAL_FAILURE(useAssets(R"([{"assetId":2,"balance":"50","currency":"USDT","decimalPlaces":6}])"));
    rates = requestsTo(kRate).size();
    // This sheet was opened after the reordering, so its first row is EUR. The cache has since
    // shrunk to USDT alone, the lookup finds nothing, and neither the pair nor the rate may be
    // touched.
    pickRow(0); // EUR, gone
    EXPECT_EQ(pair(screen), "USDT/USD");
    EXPECT_EQ(requestsTo(kRate).size(), rates);
}

// Runs the exchange fixture once for each entry of the shared fault table. The test describes one
// action to checkRule(): how to prepare the screen, what to tap, what a good answer looks like and
// how to read the outcome.
class ExchangeFaultTest : public FaultTest<ExchangeTest> {};

TEST_P(ExchangeFaultTest, EndsInAStateThePersonUnderstands)
{
    std::shared_ptr<ExchangeViewController> screen;
    checkRule({
        .method = "POST",
        .path = kConvert,
        .good = [] { return Answer::envelope(200, "", R"({"amount":"0.9998","currency":"USDT","status":"SUCCESS"})"); },
        .setUp =
            [&] {
                // Returns to the root first, so the preparation works from whatever page an
                // earlier run ended on. `screen` is captured by reference, which lets the state
                // check below compare against the screen opened here.
                navigation->popToRootViewController(false);
                screen = open();
                type(screen, "1");
            },
        .tap = [&] { synthetic_touches::tap(exchangeButton()); },
        .state =
            [&] {
                // Usable means the same screen is still on top with its button enabled and the
                // typed amount kept, so the person can simply tap again. Success is read from the
                // title of the result page. The list is empty on any other screen, so it is
                // checked before indexing.
                const auto texts = resultTexts();
                return ScreenState{
                    .usable = navigation->topViewController() == screen && exchangeButton()->isEnabled() &&
                              row(screen, true)->textField()->text() == "1",
                    .succeeded = !texts.empty() && texts[1] == "Success",
                };
            },
    });
}
VORLIX_FAULT_TABLE(ExchangeFaultTest);

// The records screen.
class ExchangeRecordsTest : public ExchangeTest {
protected:
    static Answer page(int count, const std::string& from = "1")
    {
        // toAmount numbers the rows from 1 to `count`, and `from` marks the rows of one answer.
        // The screen asks for 20 rows a page, so page(20) is a full page and page(5) a short one
        // that ends the list.
        std::string list;
        for (int i = 1; i <= count; ++i) {
            list += (i > 1 ? "," : "") + std::string(R"({"fromAmount":")") + from + R"(","fromCurrency":"USD","toAmount":")" +
                    std::to_string(i) + R"(","toCurrency":"USDT","createTime":"0"})";
        }
        return Answer::envelope(200, "", R"({"list":[)" + list + "]}");
    }
    std::shared_ptr<ExchangeDetailViewController> openRecords()
    {
        auto screen = make<ExchangeDetailViewController>();
        navigation->pushViewController(screen, false);
        drain();
        return screen;
    }
    // `count` is the total of answers since the test began, not the number of new ones, so
    // successive calls pass 1, 2, 3 and so on.
    void answered(std::size_t count)
    {
        EXPECT_TRUE(waitForAnswers(kRecords, count));
        drain();
    }
    // `index` counts requests from 0 in the order they arrived, so askedPage(2) is the page number
    // sent with the third request.
    std::string askedPage(std::size_t index) const { return query(requestsTo(kRecords).at(index), "pageNo"); }
};

TEST_F(ExchangeRecordsTest, RowsReadTheConversionItsTimeAndCompleted)
{
    auto profile = DeviceProfile::current();
    // The cell shows local time, so a fixed zone keeps the expected texts the same on any machine.
    profile.timeZoneIdentifier = "UTC";
    DeviceProfile::set(profile);
    struct Case {
        const char* createTime;
        const char* time;
    };
    auto cell = make<ExchangeDetailCell>();
    // createTime is in milliseconds: 60000 is one minute past the epoch and reads 00:01. Empty or
    // non-numeric text counts as 0 and shows the epoch itself.
    for (const Case& c : {Case{"0", "1970-01-01 00:00"}, Case{"60000", "1970-01-01 00:01"}, Case{"", "1970-01-01 00:00"},
                          Case{"abc", "1970-01-01 00:00"}}) {
        cell->setModel(*fromJSONText<ExchangeRecordsModel>(std::string(R"({"fromAmount":"100","fromCurrency":"USDT",)") +
                                                            R"("toAmount":"99.5","toCurrency":"USD","createTime":")" + c.createTime + R"("})"));
        EXPECT_TRUE(findLabel(cell, c.time)) << c.createTime;
    }
    EXPECT_TRUE(findLabel(cell, "100 USDT converted to 99.5 USD"));
    auto status = findLabel(cell, "Completed");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->textColor(), asUIColor(0x27B683));
}

TEST_F(ExchangeRecordsTest, PagesAFailedLoadMoreAndAFailedRefreshKeepTheRows)
{
    // Held so that the refreshing header can be seen before the first page arrives.
    server.script("GET", kRecords, page(20).held());
    auto screen = openRecords();
    EXPECT_EQ(screen->title(), "Exchange Detail");
    ASSERT_TRUE(waitFor([&] { return requestsTo(kRecords).size() == 1; })) << "page 1 loads at once";
    EXPECT_TRUE(screen->table()->refreshHeader()->isRefreshing());
    server.releaseHeld();
    answered(1);
    EXPECT_EQ(askedPage(0), "1");
    EXPECT_EQ(query(requestsTo(kRecords)[0], "pageSize"), "20");
    EXPECT_EQ(screen->datas().size(), 20u);

    server.script("GET", kRecords, Answer::envelope(500, "Busy"));
    list_drivers::pullUp(screen->table());
    answered(2);
    EXPECT_EQ(screen->datas().size(), 20u);
    // After a failure the footer must be neither busy nor finished. In either state the next
    // pull-up could not ask for the page again.
    EXPECT_NE(screen->table()->refreshFooter()->state(), RefreshState::refreshing);
    EXPECT_NE(screen->table()->refreshFooter()->state(), RefreshState::noMoreData);
    server.script("GET", kRecords, page(5));
    list_drivers::pullUp(screen->table());
    answered(3);
    // The third request still asks for page 2, so the page number moves on only when a page has
    // loaded.
    EXPECT_EQ(askedPage(2), "2") << "the failed page is asked for again";
    EXPECT_EQ(screen->datas().size(), 25u);
    // 20 + 5 = 25 rows. The last page brought 5 of the 20 asked for, which marks the end of the
    // list.
    EXPECT_EQ(screen->table()->refreshFooter()->state(), RefreshState::noMoreData);

    server.script("GET", kRecords, Answer::envelope(500, "Busy"));
    list_drivers::pullDown(screen->table());
    answered(4);
    EXPECT_EQ(askedPage(3), "1");
    EXPECT_EQ(screen->datas().size(), 25u) << "a failed first page keeps the rows";
    EXPECT_FALSE(screen->table()->refreshHeader()->isRefreshing());

    server.script("GET", kRecords, page(2, "7"));
    list_drivers::pullDown(screen->table());
    answered(5);
    // Two rows, not 27: the first page replaces the list once it succeeds, whereas the failed
    // refresh before it left the 25 rows alone.
    EXPECT_EQ(screen->datas().size(), 2u) << "a pull-down replaces the rows";
}

TEST_F(ExchangeRecordsTest, ThePeersRecordsOfTheSignedInAccount)
{
    auto screen = open();
    type(screen, "10");
    // Nothing is scripted here, so the peer makes the conversion and keeps its record. The list
    // then has to show that one record, with 10 × 0.9998 = 9.998 received.
    exchange();
    navigation->popToRootViewController(false);
    drain();
    auto records = openRecords();
    answered(1);
    ASSERT_EQ(records->datas().size(), 1u);
    EXPECT_TRUE(findLabel(records->view(), "10 USD converted to 9.998 USDT"));
}

} // namespace

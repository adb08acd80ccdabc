// The USDT withdraw page in the launched app against the server peer: the networks it offers,
// the fee and receive lines, the minimum, the verification, the withdraw and the result page;
// the money leaves the wallet at the peer.
#include "app/base/view/HorizonalTitleValueView.hpp"
#include "app/extensions/CommonNavigation.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/resources/Localized.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/CommonTitleFieldView.hpp"
#include "app/tools/ResultViewController.hpp"
#include "app/wallet/CryptoWithdrawViewController.hpp"
#include "app/wallet/USDTWithdrawSelectNetworkSheet.hpp"
#include "app/wallet/WalletEntries.hpp"
#include "platform/device/LAContext.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/net/HTTPClient.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/CALayer.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/input/UITextField.hpp"
#include "platform/ui/lists/UITableView.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/base/GalleryPicture.hpp"
#include "tests/app/support/FaultTable.hpp"
#include "tests/app/wallet/WalletStackTest.hpp"
#include "tests/support/ui/ViewQueries.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>

#include <optional>
#include <string>
#include <vector>

namespace {

// Drives the USDT withdraw page with touches and typed text, then reads back its labels, toasts,
// page stack, the requests that reached the peer and the balance held there. Answers come either
// from a script, which may be held back until released, or from the peer's own handling, and just
// the latter moves money. A typical test runs open, then fill, then withdrawAndAnswer. The helpers
// count the answers before they act and wait for one more, so they can be used repeatedly within a
// test. The last test puts the same withdraw through the shared table of faults.
const char* const kWithdrawInfo = "/crypto/usdt/withdrawInfo";
const char* const kWithdraw = "/crypto/usdt/withdraw";

// The fee is amount times rate and the receive amount is what remains: 1234567.89 at 0.01 gives
// 12345.6789 and leaves 1222222.2111. A trailing point is accepted, so "10." counts as 10, while
// an empty text or a lone point gives zero for both figures. The results are compared as text, so
// a stray trailing zero or a rounding error would fail.
TEST(CryptoWithdrawAmounts, AreExactDecimalsAndAnUnreadableAmountCountsAsZero)
{
    struct Case {
        const char *amount, *rate, *fee, *receive;
    };
    const Case cases[] = {
        {"100", "0.01", "1", "99"},
        {"10.5", "0.003", "0.0315", "10.4685"},
        {"1000", "0.0025", "2.5", "997.5"},
        {"20", "0.003", "0.06", "19.94"},
        {"10.", "0.01", "0.1", "9.9"},
        {"", "0.01", "0", "0"},
        {".", "0.01", "0", "0"},
        {"1234567.89", "0.01", "12345.6789", "1222222.2111"}, // no grouping
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cryptoWithdrawAmounts(c.amount, c.rate), (CryptoWithdrawAmounts{c.fee, c.receive})) << c.amount;
    }
}

// Ann holds USDT 250.5 at the peer; the withdraw page is opened for that asset.
class CryptoWithdrawTest : public WalletStackTest {
protected:
    // The peer must hold these assets before a page is opened, since the page reloads the balances
    // as it appears.
    void SetUp() override
    {
        WalletStackTest::SetUp();
        ASSERT_TRUE(sandbox().setAssets(
            kAnn, R"([{"assetId":1,"balance":"100.5","currency":"USD","decimalPlaces":2,"defaultAsset":true},)"
                  R"({"assetId":2,"balance":"250.5","currency":"USDT","decimalPlaces":6,"type":"CRYPTO_CURRENCY"}])"));
        LAContext::setBiometryStateForTesting(LABiometryState::available); // the prompt answers when told
    }

    // Balance, currency and places repeat what SetUp gives the peer. The tests find the amount
    // field by its placeholder "Available 250.5 USDT", so a new balance has to be changed here, in
    // SetUp and in those lookups together.
    static AssetBalanceModel usdt()
    {
        AssetBalanceModel asset;
        asset.assetId = 2;
        asset.balance = "250.5";
        asset.currency = "USDT";
        asset.decimalPlaces = 6; // as the peer holds it
        return asset;
    }
    // The page opened from its opener; with `loaded`, once the networks and the balances it
    // reloads as it appears have come.
    void open(const std::optional<AssetBalanceModel>& asset = usdt(), bool loaded = true)
    {
        // Both counts are taken before the push, which starts the requests. Taken later, an answer
        // that had already come would be counted in, and the wait would be for one that never
        // arrives.
        const auto before = answered(kWithdrawInfo);
        const auto assetLoads = answered("/asset/list");
        if (asset) {
            openEntry(walletOpeners().cryptoWithdraw, *asset);
        } else {
            // The opener takes an asset, so the page without one is built and pushed directly.
            Common::push(make<CryptoWithdrawViewController>());
        }
        drain();
        ASSERT_TRUE(std::dynamic_pointer_cast<CryptoWithdrawViewController>(top()));
        if (loaded) {
            ASSERT_TRUE(waitForAnswers(kWithdrawInfo, before + 1));
            ASSERT_TRUE(waitForAnswers("/asset/list", assetLoads + 1));
            drain();
        }
    }
    // Looks on the top page and gives null when no field has the placeholder. The helpers text and
    // type use the result unchecked, so they need a placeholder that is on the page in the current
    // language.
    std::shared_ptr<UITextField> field(const std::string& placeholder) const
    {
        return find<UITextField>(top()->view(), [&](const UITextField& f) { return f.placeholder() == placeholder; });
    }
    std::string text(const std::string& placeholder) const { return field(placeholder)->text().value_or(""); }
    void type(const std::string& placeholder, const std::string& text)
    {
        auto typed = field(placeholder);
        typed->setText("");
        // Setting the text from code does not announce a change as typing does, so the event is
        // sent by hand and the page sees the emptied field before the new text. The page may keep
        // less than was typed: "21.12345678" ends as "21.123456".
        typed->sendActions(UIControlEvents::valueChanged);
        typed->typeForTesting(text);
        drain();
    }
    // The value of the bar's line with that caption.
    std::string line(const std::string& caption) const
    {
        auto row = find<HorizonalTitleValueView>(top()->view(), [&](const HorizonalTitleValueView& v) {
            return v.leftLabel() && v.leftLabel()->text() == caption;
        });
        // "none" keeps a missing row apart from a row whose value is empty.
        return row ? row->rightLabel()->text().value_or("") : "none";
    }
    // The red note under the amount ("" while it is empty or none is shown).
    std::string note() const
    {
        // The note is recognised by its colour alone, so another red label with text on the page
        // would be taken for it if found first.
        auto label = find<UILabel>(top()->view(), [](const UILabel& l) {
            return l.textColor() == Color::systemRed() && !l.text().value_or("").empty();
        });
        return label ? label->text().value_or("") : "";
    }
    void tapNetworkField()
    {
        top()->view()->endEditing(true);
        drain();
        // The network field acts as a button here: a tap on it opens the sheet when there are
        // networks to choose from.
        ASSERT_TRUE(synthetic_touches::tap(field(RS::select_Network())));
        drain();
    }
    std::shared_ptr<UIButton> withdrawButton() const { return findButton(top()->view(), RS::withdraw()); }
    void tapWithdraw()
    {
        top()->view()->endEditing(true);
        drain();
        ASSERT_TRUE(synthetic_touches::tap(withdrawButton()));
        drain();
    }
    std::shared_ptr<USDTWithdrawSelectNetworkSheet> sheet() const
    {
        // The search starts at the window because the sheet lies over the page and not within its
        // view. Null means that no sheet is open, which several tests check for.
        return find<USDTWithdrawSelectNetworkSheet>(keyWindow());
    }
    // Opens the network sheet from the field and confirms the row of that network.
    void pick(const std::string& network)
    {
        tapNetworkField();
        drain();
        ASSERT_TRUE(sheet());
        ASSERT_TRUE(synthetic_touches::tap(findLabel(sheet(), network))) << network;
        drain();
        ASSERT_TRUE(synthetic_touches::tap(findButton(sheet(), RS::btn_Confirm())));
        drain();
        // Time is moved on so the sheet can finish closing; the steps that follow look for and
        // touch the page beneath it.
        RunLoop::main().advance(1);
        drain();
    }
    std::vector<std::string> toasts() const
    {
        // These are the toasts recorded so far and not just the newest, so tests compare counts or
        // the part added since an earlier call.
        std::vector<std::string> texts;
        for (const auto& toast : ToastCenter::shared().toasts()) {
            texts.push_back(toast.text);
        }
        return texts;
    }
    // Fills the page for a withdraw of `amount` over ERC20 to an address of its shape.
    void fill(const std::string& amount)
    {
        type("Select your address", "0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed");
        // The page starts on the first network, TRC20, for which an address beginning with 0x is
        // refused at the tap. Without this step the withdraw would never be sent.
        pick("ERC20");
        type("Available 250.5 USDT", amount);
    }
    // The page's withdraw after a passed verification, answered.
    void withdrawAndAnswer()
    {
        // The order matters: count, tap, let the verification pass, then run the background work
        // that delivers the prompt's answer. The request goes out after that, so waiting any
        // earlier would time out.
        const auto before = answered(kWithdraw);
        tapWithdraw();
        proveSignInAtPeer(); // the prompt passes
        runGlobalWork();
        ASSERT_TRUE(waitForAnswers(kWithdraw, before + 1));
        drain();
    }
};

TEST_F(CryptoWithdrawTest, TheWholeRoadTakesTheMoneyOutAtThePeer)
{
    auto slowInfo = Answer::envelope(
        200, "", R"([{"network":"TRC20","rate":"0.01","minWithdrawAmount":"10"},)"
                 R"({"network":"ERC20","rate":"0.003","minWithdrawAmount":"20"}])");
    // The networks are held back so that the page can be examined while it has none, with its
    // lines at "0.00 USDT" and the button off.
    slowInfo.hold = true;
    server.script("GET", kWithdrawInfo, slowInfo);
    open(usdt(), false);
    EXPECT_TRUE(findLabel(top()->view(), "Withdraw USDT"));
    EXPECT_TRUE(findLabel(top()->view(), "Send USDT to crypto address"));
    EXPECT_TRUE(field("Available 250.5 USDT"));
    EXPECT_EQ(line("Receive amount"), "0.00 USDT");
    EXPECT_EQ(line("Network fee"), "0.00 USDT");
    EXPECT_FALSE(withdrawButton()->isEnabled());
    // The request must have reached the peer before the held answer is released.
    ASSERT_TRUE(waitFor([&] { return requestsTo(kWithdrawInfo).size() == 1; }));
    server.releaseHeld();
    ASSERT_TRUE(waitForAnswers(kWithdrawInfo, 1));
    drain();
    EXPECT_EQ(text("Select Network"), "TRC20");
    // "0" now comes from the calculation for an empty amount on the preselected network, unlike
    // the fixed "0.00" shown while no network was known.
    EXPECT_EQ(line("Receive amount"), "0 USDT");
    EXPECT_EQ(line("Network fee"), "0 USDT");

    type("Select your address", "0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed");
    type("Available 250.5 USDT", "100");
    EXPECT_EQ(line("Network fee"), "1 USDT");
    EXPECT_EQ(line("Receive amount"), "99 USDT");
    EXPECT_TRUE(withdrawButton()->isEnabled());

    tapNetworkField();
    ASSERT_TRUE(sheet());
    ASSERT_TRUE(synthetic_touches::tap(findButton(sheet(), "Confirm"))) << "Confirm without a tap keeps TRC20";
    drain();
    RunLoop::main().advance(1);
    drain();
    EXPECT_EQ(text("Select Network"), "TRC20");
    pick("ERC20");
    EXPECT_EQ(text("Select Network"), "ERC20");
    // The amount of 100 stays and is reckoned anew at the rate of ERC20: 100 x 0.003 = 0.3,
    // leaving 99.7. With TRC20 at 0.01 it was 1 and 99.
    EXPECT_EQ(line("Network fee"), "0.3 USDT");
    EXPECT_EQ(line("Receive amount"), "99.7 USDT");

    // 19.99 would have passed the TRC20 minimum of 10 but lies below the 20 of ERC20, so the check
    // must use the network now selected.
    type("Available 250.5 USDT", "19.99");
    EXPECT_FALSE(withdrawButton()->isEnabled());
    EXPECT_EQ(note(), "Minimum limit:20");
    tapWithdraw();
    EXPECT_TRUE(toasts().empty());
    runGlobalWork();
    EXPECT_TRUE(LAContext::evaluatedReasons().empty()) << "no verification below the minimum";

    type("Available 250.5 USDT", "20");
    withdrawAndAnswer();
    const auto requests = requestsTo(kWithdraw);
    ASSERT_EQ(requests.size(), 1u);
    // The request carries both amounts, the full one and what is left after the fee: 20 - 20 x
    // 0.003 = 19.94.
    EXPECT_EQ(requests.back().fields, (ReceivedRequest::Pairs{{"address", "0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed"},
                                                              {"network", "ERC20"},
                                                              {"receiveAmount", "19.94"},
                                                              {"withdrawAmount", "20"}}));
    // The result page takes the place of the withdraw page in the stack, so going back leads to
    // the wallet and not to a form already sent.
    EXPECT_EQ(stack(), (std::vector<std::string>{"wallet", "result"}));
    EXPECT_TRUE(findLabel(top()->view(), "Success"));
    EXPECT_TRUE(findLabel(top()->view(), "Withdraw has been successful"));
    EXPECT_TRUE(find<UIImageView>(top()->view(), [](const UIImageView& v) {
        return v.image() && v.image()->name() == "icon_success";
    }));
    // The POST is not scripted here, so the peer books it itself. The whole 20 leaves the balance,
    // fee included: 250.5 - 20 = 230.5.
    EXPECT_EQ(sandbox().assetBalance(kAnn, "USDT"), "230.5");
    EXPECT_EQ(nlohmann::json::parse(sandbox().cryptoWithdraws(kAnn)).size(), 1u);
    EXPECT_EQ(sandbox().conservationProblems(), std::vector<std::string>{});
}

TEST_F(CryptoWithdrawTest, TheResultPageTrustsOnlyTheServersWordForSuccess)
{
    struct Case {
        const char* data;
        const char *image, *title, *subtitle;
    };
    // An envelope code of 200 does not make a success by itself. The exact words SUCCESS and
    // FAILURE select their pages; an empty, unfamiliar or absent status is shown as pending, so
    // the person is not told that money has gone when the server did not say so.
    const Case cases[] = {
        {R"({"status":"SUCCESS"})", "icon_success", "Success", "Withdraw has been successful"},
        {R"({"status":"PENDING"})", "icon_pending", "Pending", "Pending"},
        {R"({"status":"FAILURE"})", "icon_failure", "Failure", "Failure"},
        {R"({"status":""})", "icon_pending", "Pending", "Pending"},
        {R"({"status":"done"})", "icon_pending", "Pending", "Pending"},
        {R"({"amount":"20"})", "icon_pending", "Pending", "Pending"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        server.script("POST", kWithdraw, Answer::envelope(200, "", c.data));
        open();
        fill("20");
        withdrawAndAnswer();
        EXPECT_EQ(stack(), (std::vector<std::string>{"wallet", "result"}));
        EXPECT_TRUE(findLabel(top()->view(), c.title));
        // For Pending and Failure the title and the subtitle are the same text, so two labels
        // match; for Success they differ and one does.
        EXPECT_EQ(findAll<UILabel>(top()->view(), [&](const UILabel& l) { return l.text() == c.subtitle; }).size(),
                  std::string(c.title) == c.subtitle ? 2u : 1u);
        EXPECT_TRUE(find<UIImageView>(top()->view(), [&](const UIImageView& v) {
            return v.image() && v.image()->name() == c.image;
        }));
        // One pop is enough to reach the wallet, from which the next case opens a new page.
        navigation->popViewController(false);
        drain();
    }
}

TEST_F(CryptoWithdrawTest, AnAnswerWithoutARecordIsToldAndKeepsTheInputs)
{
    struct Case {
        Answer answer;
        std::vector<std::string> toasts;
    };
    // A refusal shows its message, and so does a 200 whose data is null. With neither data nor a
    // message there is nothing to tell, so no toast is expected.
    const Case cases[] = {
        {Answer::envelope(1001, "Insufficient balance"), {"Insufficient balance"}},
        {Answer::envelope(200, "Try later", "null"), {"Try later"}},
        {Answer::envelope(200, "", "null"), {}},
    };
    // The page is opened and filled once, outside the loop, so each later case also proves that
    // the form left by the previous answer can be sent again as it stands.
    open();
    fill("20");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.body);
        server.script("POST", kWithdraw, c.answer);
        ToastCenter::shared().clearRecords();
        const auto before = toasts().size();
        withdrawAndAnswer();
        const auto shown = toasts();
        EXPECT_EQ(std::vector<std::string>(shown.begin() + static_cast<std::ptrdiff_t>(before), shown.end()), c.toasts);
        // "other" is the name stack gives the withdraw page, so this says that the person is still
        // on it and no result page was pushed.
        EXPECT_EQ(stack(), (std::vector<std::string>{"wallet", "other"}));
        EXPECT_EQ(text("Select your address"), "0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed");
        EXPECT_EQ(text("Available 250.5 USDT"), "20");
        EXPECT_TRUE(withdrawButton()->isEnabled());
    }
    // The answers were scripted, so the peer booked nothing and the balance is untouched.
    EXPECT_EQ(sandbox().assetBalance(kAnn, "USDT"), "250.5");
}

TEST_F(CryptoWithdrawTest, OneTapOneWithdrawAndAGivenUpVerificationGivesTheButtonBack)
{
    open();
    fill("20");
    // Without biometry the verification falls back to a sheet for a code, which the person can
    // close without finishing.
    LAContext::setBiometryStateForTesting(LABiometryState::notAvailable);
    tapWithdraw();
    // The button goes off at the tap and stays off while the verification is open; closing the
    // sheet has to bring it back, or the page could not be used again.
    EXPECT_FALSE(withdrawButton()->isEnabled());
    synthetic_touches::tapAt(keyWindow(), {10, 20}); // the code sheet closed
    drain();
    RunLoop::main().advance(1);
    drain();
    EXPECT_TRUE(withdrawButton()->isEnabled());
    EXPECT_TRUE(requestsTo(kWithdraw).empty());

    LAContext::setBiometryStateForTesting(LABiometryState::available);
    auto slow = Answer::envelope(200, "", R"({"status":"SUCCESS"})");
    // Holding the answer keeps the request under way long enough for another tap to be tried
    // during it.
    slow.hold = true;
    server.script("POST", kWithdraw, slow);
    tapWithdraw();
    tapWithdraw(); // while the prompt is up
    type("Select your address", "ADDR-2"); // the texts were taken at the tap
    runGlobalWork();
    ASSERT_TRUE(waitFor([&] { return requestsTo(kWithdraw).size() == 1; }));
    tapWithdraw(); // while the request is out
    runGlobalWork();
    server.releaseHeld();
    ASSERT_TRUE(waitForAnswers(kWithdraw, 1));
    drain();
    const auto requests = requestsTo(kWithdraw);
    ASSERT_EQ(requests.size(), 1u);
    // The address sent is the one present at the tap, although the field was changed to ADDR-2
    // before the prompt was answered. What the person confirmed is what goes out.
    EXPECT_EQ(requests.front().fields.front(), (std::pair<std::string, std::string>{"address", "0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed"}));
    // Three taps gave one prompt and one request. The earlier attempt through the code sheet asked
    // for no biometry and so adds nothing to this count.
    EXPECT_EQ(LAContext::evaluatedReasons().size(), 1u);
    EXPECT_EQ(stack(), (std::vector<std::string>{"wallet", "result"}));
}

// An address that is not one of the network's (its checksum failing, or of the shape only) is
// refused at the tap, before a code is sent or spent; another address is judged anew.
TEST_F(CryptoWithdrawTest, AnAddressNotOfTheNetworkIsRefusedBeforeAnyCodeIsSent)
{
    open();
    LAContext::setBiometryStateForTesting(LABiometryState::notAvailable); // the e-mail code at once
    struct Case {
        const char *address, *network;
    };
    const Case cases[] = {
        {"T111111111111111111111111111111111", "TRC20"},        // of the shape, no checksum
        {"TQn9Y2khEsLJW1ChVWFMSMeRDow5KcbLSF", "TRC20"},        // one character changed
        {"0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAeD", "ERC20"}, // mixed case against its checksum
        {"TQn9Y2khEsLJW1ChVWFMSMeRDow5KcbLSE", "ERC20"},        // another network's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // The page stays open across the cases and keeps its network, so the sheet is used just
        // when the network changes.
        if (text("Select Network") != c.network) pick(c.network);
        type("Select your address", c.address);
        type("Available 250.5 USDT", "20");
        // A wrong address leaves the button on, since the page judges the address at the tap and
        // not while it is typed.
        ASSERT_TRUE(withdrawButton()->isEnabled());
        // Earlier cases leave their toasts in the record, so one more than before is expected, and
        // the newest must name the network of this case.
        const std::size_t toasted = toasts().size();
        tapWithdraw();
        runGlobalWork();
        drain();
        ASSERT_EQ(toasts().size(), toasted + 1);
        EXPECT_EQ(toasts().back(), "This is not a " + std::string(c.network) + " address: check it and try again");
        EXPECT_EQ(field("Select your address")->layer()->borderColor, Color::systemRed());
        EXPECT_TRUE(requestsTo("/user/vcode/sendToCurrentUser").empty()) << "no code sent for it";
        EXPECT_TRUE(LAContext::evaluatedReasons().empty());
        EXPECT_TRUE(withdrawButton()->isEnabled()) << "the person may mend the address";
    }
    // Upper and lower case carry the checksum of such an address; written in one case it has none
    // to fail, so it is accepted. The edit itself also takes the red border away.
    type("Select your address", "0x5aaeb6053f3e94c9b9a09f33669435e7ef1beaed"); // one case: taken as it is
    EXPECT_NE(field("Select your address")->layer()->borderColor, Color::systemRed());
    tapWithdraw();
    runGlobalWork();
    // The code being sent shows that the address passed. No withdraw follows, because the code has
    // not been entered.
    ASSERT_TRUE(waitFor([&] { return requestsTo("/user/vcode/sendToCurrentUser").size() == 1; }));
    EXPECT_TRUE(requestsTo(kWithdraw).empty());
}

TEST_F(CryptoWithdrawTest, WithoutNetworksTheFieldStaysEmptyAndOpensNoSheet)
{
    for (const auto& answer : {Answer::envelope(200, "", "[]"), Answer::envelope(1002, "Not now")}) {
        SCOPED_TRACE(answer.body);
        server.script("GET", kWithdrawInfo, answer);
        open();
        type("Select your address", "0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed");
        // Address and amount are both filled in, so the missing network is what keeps the button
        // off.
        type("Available 250.5 USDT", "20");
        EXPECT_EQ(text("Select Network"), "");
        EXPECT_FALSE(withdrawButton()->isEnabled());
        tapNetworkField();
        EXPECT_FALSE(sheet());
        // With no rate to reckon with, the line keeps its starting text even though an amount is
        // present.
        EXPECT_EQ(line("Network fee"), "0.00 USDT");
        navigation->popViewController(false);
        drain();
    }
}

TEST_F(CryptoWithdrawTest, TheMinimumAndAnAmountThatIsNoNumber)
{
    struct Case {
        const char* amount;
        bool sent;
        const char* fee;
    };
    // A lone point counts as zero and so falls below the minimum. 19.999999 is the last value
    // under 20 with six places, and 20 itself is allowed, with a fee of 20 x 0.003 = 0.06.
    const Case cases[] = {{".", false, "--"}, {"19.999999", false, "--"}, {"20", true, "0.06 USDT"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        open();
        fill(c.amount);
        EXPECT_EQ(line("Network fee"), c.fee);
        EXPECT_EQ(note(), c.sent ? "" : "Minimum limit:20") << "told before any tap";
        EXPECT_EQ(withdrawButton()->isEnabled(), c.sent);
        const auto reasons = LAContext::evaluatedReasons().size();
        const auto toastCount = toasts().size();
        if (c.sent) {
            proveSignInAtPeer(); // the prompt passes
        }
        // The event is sent straight to the button, past its disabled state, so that the check
        // inside the page's own handler is exercised as well.
        withdrawButton()->sendActions(UIControlEvents::touchUpInside); // the tap checks for itself
        runGlobalWork();
        EXPECT_EQ(LAContext::evaluatedReasons().size(), reasons + (c.sent ? 1 : 0));
        EXPECT_EQ(toasts().size(), toastCount);
        // The sent case has a withdraw under way; it must finish before the page is popped and the
        // next case counts its answers.
        ASSERT_TRUE(waitFor([] { return HTTPClient::shared().requestsInFlight() == 0; }));
        drain();
        navigation->popToRootViewController(false);
        drain();
    }
    // Of the three amounts just the 20 reached the peer.
    EXPECT_EQ(requestsTo(kWithdraw).size(), 1u);
}

// The peer's own networks (TRC20 at least 10, ERC20 at least 20): below the minimum nothing is
// computed, Withdraw is off and the minimum is the note, as above the balance. Pictures in both
// languages.
TEST_F(CryptoWithdrawTest, BelowTheNetworksMinimumNoFigureIsShownAndWithdrawIsOff)
{
    for (const char* language : {"en", "zh-Hans"}) {
        SCOPED_TRACE(language);
        // The language is set before the page is opened, so that its texts are built in it. The
        // lookups below go through RS for the same reason, as fixed English texts would not be
        // found in Chinese.
        Localized::manager().setLanguage(language);
        open();
        const std::string hint = RS::available_Amount("250.5 USDT");
        type(RS::select_Address(), "0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed");
        EXPECT_EQ(text(RS::select_Network()), "TRC20");
        type(hint, "5");
        EXPECT_EQ(note(), RS::minimum_Limit("10"));
        EXPECT_EQ(line(RS::receive_Amount()), "--");
        EXPECT_EQ(line(RS::network_Fee()), "--");
        EXPECT_FALSE(withdrawButton()->isEnabled());
        EXPECT_EQ(field(hint)->layer()->borderColor, Color::systemRed());
        top()->view()->endEditing(true);
        drain();
        galleryPicture(*keyWindow(), home(), std::string("usdt-withdraw-below-minimum-") + language);

        // The minimum itself is allowed: 10 x 0.01 = 0.1 and 9.9 remains, and the note goes away.
        type(hint, "10");
        EXPECT_EQ(note(), "");
        EXPECT_EQ(line(RS::network_Fee()), "0.1 USDT");
        EXPECT_EQ(line(RS::receive_Amount()), "9.9 USDT");
        EXPECT_TRUE(withdrawButton()->isEnabled());
        // The amount is not typed again. Choosing a network must judge the same 10 anew, now
        // against a minimum of 20.
        pick("ERC20");
        EXPECT_EQ(note(), RS::minimum_Limit("20")) << "another network, another minimum";
        EXPECT_EQ(line(RS::receive_Amount()), "--");
        EXPECT_FALSE(withdrawButton()->isEnabled());
        navigation->popToRootViewController(false);
        drain();
    }
    // The language manager is shared by the whole process, so English is put back for the tests
    // that look up English texts.
    Localized::manager().setLanguage("en");
    EXPECT_TRUE(requestsTo(kWithdraw).empty());
}

TEST_F(CryptoWithdrawTest, AnAmountAboveTheBalanceIsToldAtTheFieldBeforeAnyCode)
{
    open();
    // One millionth above the balance is the smallest excess that USDT's six places can express.
    fill("250.500001");
    auto amount = field("Available 250.5 USDT");
    EXPECT_FALSE(withdrawButton()->isEnabled());
    EXPECT_EQ(note(), "Available: 250.5 USDT") << "why the field is red";
    EXPECT_EQ(line("Receive amount"), "--") << "no figure for an amount that cannot be sent";
    EXPECT_EQ(line("Network fee"), "--");
    top()->view()->endEditing(true);
    drain();
    EXPECT_EQ(amount->layer()->borderColor, Color::systemRed()) << "told where the amount is, also once typing ends";
    withdrawButton()->sendActions(UIControlEvents::touchUpInside); // the tap checks for itself
    runGlobalWork();
    drain();
    EXPECT_TRUE(LAContext::evaluatedReasons().empty()) << "no e-mail code for a withdraw the balance cannot cover";

    // The extra digits are dropped and not rounded, since rounding would give 21.123457. The
    // figures are not cut to six places: 21.123456 x 0.003 = 0.063370368, which leaves
    // 21.060085632.
    type("Available 250.5 USDT", "21.12345678");
    EXPECT_EQ(text("Available 250.5 USDT"), "21.123456") << "no more places than USDT keeps";
    EXPECT_TRUE(withdrawButton()->isEnabled());
    EXPECT_NE(amount->layer()->borderColor, Color::systemRed());
    EXPECT_EQ(note(), "");
    EXPECT_EQ(line("Receive amount"), "21.060085632 USDT");
    EXPECT_TRUE(requestsTo(kWithdraw).empty());
}

TEST_F(CryptoWithdrawTest, AllAndAScanAreAnnouncedLikeTyping)
{
    // The scanner is replaced by one that hands over its text at once, so no camera page comes up.
    walletOpeners().scanWithResult = [](const std::function<void(const std::string&)>& block) { block("T9yD14Nj9j7x"); };
    open();
    tapImage("icon_wallet_scan");
    EXPECT_EQ(text("Select your address"), "T9yD14Nj9j7x");
    // The scan filled in the address, but there is no amount yet.
    EXPECT_FALSE(withdrawButton()->isEnabled());
    ASSERT_TRUE(synthetic_touches::tap(findButton(top()->view(), "All")));
    drain();
    EXPECT_EQ(text("Available 250.5 USDT"), "250.5");
    // The figures follow a text put in by the page as they follow typing: 250.5 x 0.01 = 2.505 on
    // the preselected TRC20, and 247.995 remains.
    EXPECT_EQ(line("Network fee"), "2.505 USDT");
    EXPECT_EQ(line("Receive amount"), "247.995 USDT");
    EXPECT_TRUE(withdrawButton()->isEnabled());
    type("Select your address", "   ");
    // The button asks for no more than a text that is not empty; the shape of the address is left
    // to the check at the tap.
    EXPECT_TRUE(withdrawButton()->isEnabled()) << "spaces are an address";
}

TEST_F(CryptoWithdrawTest, WithoutAnAssetThePageHasNoCurrencyAndAllDoesNothing)
{
    open(std::nullopt);
    EXPECT_TRUE(findLabel(top()->view(), "Withdraw "));
    EXPECT_TRUE(field("Available 0.00"));
    // The networks have loaded, so the zero is a calculated one; the currency after the space is
    // empty.
    EXPECT_EQ(line("Network fee"), "0 ");
    ASSERT_TRUE(synthetic_touches::tap(findButton(top()->view(), "All")));
    drain();
    EXPECT_EQ(text("Available 0.00"), "");
}

TEST_F(CryptoWithdrawTest, TheBarHoldsTheButtonAboveTheSafeAreaAndTheTableEndsAtTheBar)
{
    open();
    top()->view()->layoutIfNeeded();
    auto button = withdrawButton();
    auto bar = button->superview();
    const auto table = find<UITableView>(top()->view());
    // The gap below the button is 16 plus the safe area of the device, so the bar's background
    // reaches the bottom of the page while the button stays clear of it.
    EXPECT_EQ(bar->frame().size.height - (button->frame().origin.y + button->frame().size.height),
              16 + bottomSafeAreaHeight());
    EXPECT_EQ(table->frame().origin.y + table->frame().size.height, bar->frame().origin.y);
    EXPECT_EQ(bar->frame().origin.y + bar->frame().size.height, top()->view()->bounds().size.height);
}

// The tip, the page's last line, wraps in both languages; on first display it stands whole above
// the bar on the phone of the tests (375 x 812), in Chinese too, whose lines are taller.
TEST_F(CryptoWithdrawTest, OnFirstDisplayTheWholeTipStandsAboveTheBarInEitherLanguage)
{
    for (const char* language : {"en", "zh-Hans"}) {
        SCOPED_TRACE(language);
        Localized::manager().setLanguage(language);
        open();
        top()->view()->layoutIfNeeded();
        auto tip = findLabel(top()->view(), RS::withdraw_USDT_Tip());
        auto button = findButton(top()->view(), RS::withdraw());
        ASSERT_TRUE(tip);
        ASSERT_TRUE(button);
        // One and a half line heights lie between one line and two, which makes this hold just for
        // a wrapped text.
        EXPECT_GT(tip->frame().height(), UIFontExt::roboto(12).lineHeight() * 1.5) << "wrapped";
        // The tip and the bar have different parents, so their frames are compared in window
        // coordinates.
        EXPECT_LE(frameInWindow(*tip).maxY(), frameInWindow(*button->superview()).minY());
        navigation->popToRootViewController(false);
        drain();
    }
    Localized::manager().setLanguage("en");
}

// Adds the shared fault cases to the fixture, so that its helpers for opening and filling the page
// can be used inside the rule.
class CryptoWithdrawFaultTest : public FaultTest<CryptoWithdrawTest> {};

TEST_P(CryptoWithdrawFaultTest, WithdrawEndsInAStateThePersonUnderstands)
{
    // The rule is given as steps and left to checkRule to run: a form ready to send, a tap that
    // does not wait for the answer, and a reading of the screen. An end counts as usable when the
    // page is still there with its amount and an active button, and as succeeded when the result
    // page is on top.
    checkRule({
        .method = "POST",
        .path = kWithdraw,
        .good = [] { return Answer::envelope(200, "", R"({"amount":"20","currency":"USDT","status":"SUCCESS"})"); },
        .setUp =
            [&] {
                open();
                fill("20");
                // Editing ends here because the tap below goes straight to the button, without
                // tapWithdraw, which would do it.
                top()->view()->endEditing(true);
            },
        .tap =
            [&] {
                ASSERT_TRUE(synthetic_touches::tap(withdrawButton()));
                runGlobalWork();
            },
        .state =
            [&] {
                const bool onPage = std::dynamic_pointer_cast<CryptoWithdrawViewController>(top()) != nullptr;
                // onPage is tested first and cuts the expression short, since on the result page
                // the button and the amount field cannot be looked up.
                return ScreenState{.usable = onPage && withdrawButton()->isEnabled() && text("Available 250.5 USDT") == "20",
                                   .succeeded = std::dynamic_pointer_cast<ResultViewController>(top()) != nullptr};
            },
    });
}
VORLIX_FAULT_TABLE(CryptoWithdrawFaultTest);

} // namespace

// Sending money to another user, from the wallet tab of the launched app against the server
// peer: the payee step, the confirmation, the verification, the transfer and the result page;
// the money really moves at the peer.
#include "app/shell/BaseTabBarController.hpp"
#include "app/card/model/CardResponseModel.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/ResultViewController.hpp"
#include "app/wallet/ReceiveCode.hpp"
#include "app/wallet/TransferConfirmViewController.hpp"
#include "app/wallet/TransferViewController.hpp"
#include "app/wallet/WalletEntries.hpp"
#include "app/base/ImageTextView.hpp"
#include "app/wallet/WalletAssetView.hpp"
#include "app/wallet/WalletViewController.hpp"
#include "platform/device/LAContext.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/net/HTTPClient.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controllers/UITabBar.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/CALayer.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/input/UITextField.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/wallet/WalletStackTest.hpp"
#include "tests/app/support/FaultTable.hpp"
#include "tests/app/support/PeerClock.hpp"
#include "tests/app/support/ToastTexts.hpp"
#include "app/tools/runinfo/DeviceInfo.hpp"
#include "app/card/funding/DepositAmountSelectAssetView.hpp"
#include "app/popup/BasePopupView.hpp"
#include "app/popup/BasePopupViewGroup.hpp"
#include "platform/ui/lists/UITableView.hpp"
#include "platform/ui/lists/UITableViewCell.hpp"
#include "platform/ui/testing/ListDrivers.hpp"
#include "tests/support/ui/ViewQueries.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Both paths serve as keys: the number of answers the peer has given on a path is read first and
// then waited on to grow by one, so a test goes on once that request is answered and not after a
// fixed pause.
const char* const kPayeeProfile = "/user/info/profile";
const char* const kTransfer = "/transfers/user";

// Drives the launched app by touches and typing and reads the outcome from two sides, the screen
// on top and the balances held by the sandbox. The helpers chain: openPayeeStep() needs the wallet
// at the root of the stack, openConfirmation() builds on it, and confirmTransfer() needs a
// confirmation on top with an amount typed. Fields and buttons are looked up anew through top(),
// so nothing is held over from a screen that has been left.
class TransferTest : public WalletStackTest {
protected:
    void SetUp() override
    {
        WalletStackTest::SetUp();
        // Bob holds 1 USD under asset id 9, while the payer's USD has id 1. A transfer that named
        // the payee's asset in place of the payer's would therefore show.
        ASSERT_TRUE(sandbox().setAssets(kBob, R"([{"assetId":9,"balance":"1","currency":"USD","decimalPlaces":2}])"));
        LAContext::setBiometryStateForTesting(LABiometryState::available); // the prompt answers when told
    }

    std::shared_ptr<UITextField> field() const { return find<UITextField>(top()->view()); }
    std::shared_ptr<UIButton> button(const std::string& title) const { return findButton(top()->view(), title); }
    // A tap on the button, the keyboard closed first as a person would.
    void tap(const std::string& title)
    {
        top()->view()->endEditing(true);
        drain();
        ASSERT_TRUE(synthetic_touches::tap(button(title))) << title;
        drain();
    }
    // The payee step, opened from the wallet tab's Transfer.
    void openPayeeStep()
    {
        // The wallet reloads each time it appears and then builds its header, buttons and all,
        // anew: the finger goes down once that reload has landed, or its button may be gone.
        ASSERT_TRUE(waitFor([] { return HTTPClient::shared().requestsInFlight() == 0; }));
        drain();
        auto wallet = std::dynamic_pointer_cast<WalletViewController>(navigation->viewControllers().front());
        ASSERT_TRUE(synthetic_touches::tap(findButton(wallet->buttonContainer(), "Transfer")));
        drain();
        ASSERT_TRUE(std::dynamic_pointer_cast<TransferViewController>(top()));
    }
    // The payee looked up and the confirmation on top.
    void openConfirmation(const std::string& payee = kBob)
    {
        openPayeeStep();
        field()->typeForTesting(payee);
        // Read before the tap: were it read afterwards, a quick answer would already be counted
        // and the wait for one more would run out.
        const auto before = answered(kPayeeProfile);
        tap("Next");
        ASSERT_TRUE(waitForAnswers(kPayeeProfile, before + 1));
        drain();
        ASSERT_TRUE(std::dynamic_pointer_cast<TransferConfirmViewController>(top()));
        // The confirmation reads the balances as it appears: that answer is in before a test acts.
        ASSERT_TRUE(waitFor([] { return HTTPClient::shared().requestsInFlight() == 0; }));
        drain();
    }
    // The person answers the biometric prompt (a pass unless scripted; a pass proves the sign-in
    // at the peer).
    void answerPrompt()
    {
        // The proof has to be at the peer before the queued answer of the prompt runs, since that
        // answer is what sets the transfer off.
        proveSignInAtPeer();
        runGlobalWork();
    }
    // Confirm tapped, the prompt passed and the transfer's answer handled.
    void confirmTransfer()
    {
        tap("Confirm");
        const auto transfers = answered(kTransfer);
        answerPrompt();
        ASSERT_TRUE(waitForAnswers(kTransfer, transfers + 1));
        drain();
    }
    // The toasts shown on the view of the screen on top, or on the key window (the card tab's
    // first screen tells its own empty loads on its own view).
    std::vector<std::string> toasts() const
    {
        std::vector<std::string> texts;
        for (const auto& toast : ToastCenter::shared().toasts()) {
            // A toast holds its view weakly: once the view is gone the lock gives null, which
            // matches neither view, and the toast is left out. A toast on a screen that is now
            // covered is left out too.
            const auto view = toast.view.lock();
            if (view == top()->view() || view == keyWindow()) {
                texts.push_back(toast.text);
            }
        }
        return texts;
    }
};

TEST_F(TransferTest, TheWholeRoadFromTheWalletTabMovesTheMoneyAtThePeer)
{
    openPayeeStep();
    EXPECT_FALSE(button("Next")->isEnabled());
    field()->typeForTesting(kBob);
    EXPECT_TRUE(button("Next")->isEnabled());
    const auto profiles = answered(kPayeeProfile);
    tap("Next");
    ASSERT_TRUE(waitForAnswers(kPayeeProfile, profiles + 1));
    drain();
    ASSERT_EQ(requestsTo(kPayeeProfile).size(), 1u);
    EXPECT_EQ(requestsTo(kPayeeProfile)[0].queryValue("userIdOrEmail"), kBob);
    ASSERT_TRUE(std::dynamic_pointer_cast<TransferConfirmViewController>(top()));
    EXPECT_NE(findLabel(top()->view(), "Bob(" + std::to_string(bobId) + ")"), nullptr);
    EXPECT_NE(findLabel(top()->view(), "USD"), nullptr) << "the default asset on the chip";
    EXPECT_FALSE(button("Confirm")->isEnabled());

    field()->typeForTesting("12.5");
    EXPECT_TRUE(button("Confirm")->isEnabled());
    tap("Confirm");
    EXPECT_FALSE(button("Confirm")->isEnabled()) << "while the verification runs";
    const auto transfers = answered(kTransfer);
    answerPrompt();
    ASSERT_TRUE(waitForAnswers(kTransfer, transfers + 1));
    drain();
    const auto sent = requestsTo(kTransfer);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].field("account"), std::to_string(bobId));
    EXPECT_EQ(sent[0].field("fromAmount"), "12.5");
    EXPECT_EQ(sent[0].field("fromAssetId"), "1");

    ASSERT_TRUE(std::dynamic_pointer_cast<ResultViewController>(top()));
    // The payee step and the confirmation are gone from under the result, so going back cannot
    // reach a form already paid.
    EXPECT_EQ(stack(), (std::vector<std::string>{"wallet", "result"}));
    auto result = std::dynamic_pointer_cast<ResultViewController>(top());
    EXPECT_EQ(result->imageView()->image()->name(), "icon_success");
    EXPECT_NE(findLabel(result->view(), "Success"), nullptr);
    EXPECT_NE(findLabel(result->view(), "Has been transfer to Bob"), nullptr);
    EXPECT_NE(findLabel(result->view(), "Transfer 12.5 USD"), nullptr);
    // 100.5 - 12.5 = 88 for the payer and 1 + 12.5 = 13.5 for the payee: the amount leaves one
    // account and reaches the other once.
    EXPECT_EQ(sandbox().assetBalance(kAnn, "USD"), "88");
    EXPECT_EQ(sandbox().assetBalance(kBob, "USD"), "13.5");

    ASSERT_TRUE(synthetic_touches::tap(result->doneButton()));
    drain();
    EXPECT_EQ(stack(), std::vector<std::string>{"wallet"});
    // The wallet reloads as it appears, so the label is polled until the answer has landed; the
    // tile list may be empty while it is rebuilt, hence the check before front().
    ASSERT_TRUE(waitFor([&] {
        const auto wallet = std::dynamic_pointer_cast<WalletViewController>(top());
        return wallet && !wallet->assetsViews().empty()
               && wallet->assetsViews().front()->amountView()->textL()->text() == "88";
    })) << "the wallet shows the lower balance, not "
        << std::dynamic_pointer_cast<WalletViewController>(top())->assetsViews().front()->amountView()->textL()->text().value_or("(none)");
}

TEST_F(TransferTest, NextFollowsTheTextAndAScanWritesThePayeeOfAReceiveCode)
{
    std::function<void(const std::string&)> scanResult;
    walletOpeners().scanWithResult = [&](const std::function<void(const std::string&)>& block) { scanResult = block; };
    openPayeeStep();
    struct Case {
        const char* typed;
        bool enabled;
    };
    // One character is enough, even a blank, since the text is not trimmed: " " enables Next and
    // "" does not.
    for (const Case c : {Case{" ", true}, Case{"a", true}, Case{"", false}}) {
        field()->setText("");
        if (*c.typed) {
            field()->typeForTesting(c.typed);
        } else {
            // An empty string cannot be typed, so a letter is typed and deleted; the field then
            // becomes empty through an edit, as it would under a person's finger.
            field()->typeForTesting("x");
            field()->deleteBackwardForTesting();
        }
        EXPECT_EQ(button("Next")->isEnabled(), c.enabled) << "'" << c.typed << "'";
    }

    field()->setText("");
    synthetic_touches::tap(find<UIButton>(top()->view(), [](const UIButton& b) {
        return b.currentImage() && b.currentImage()->name() == "icon_wallet_scan";
    }));
    ASSERT_TRUE(scanResult);
    // The code carries payee 77, an amount of 5 and USD, and of these the field takes the payee,
    // "77". A text that is no receive code is written whole, as the e-mail below shows.
    scanResult(*ReceiveCode::write(77, "5", "USD"));
    EXPECT_EQ(field()->text(), "77");
    EXPECT_TRUE(button("Next")->isEnabled()) << "a scan enables Next";
    scanResult("anyone@x.test");
    EXPECT_EQ(field()->text(), "anyone@x.test");
}

TEST_F(TransferTest, ADoubleTapVerifiesAndSendsOnceAndARefusalKeepsTheForm)
{
    openConfirmation();
    // 50 passes the form's own check, which goes by the 100.5 read when the confirmation appeared;
    // the peer then holds 10, so the refusal has to come from the server.
    field()->typeForTesting("50");
    // The balance falls at the peer meanwhile (another device spent it).
    ASSERT_TRUE(sandbox().setAssets(kAnn, R"([{"assetId":1,"balance":"10","currency":"USD","decimalPlaces":2}])"));
    tap("Confirm");
    // The second tap lands while the first is still being verified. tap() asks no more than that
    // the touch lands, so the proof is in the counts: one prompt here, one transfer further down.
    tap("Confirm");
    EXPECT_EQ(LAContext::evaluatedReasons().size(), 1u);
    const auto transfers = answered(kTransfer);
    answerPrompt();
    ASSERT_TRUE(waitForAnswers(kTransfer, transfers + 1));
    drain();
    EXPECT_EQ(requestsTo(kTransfer).size(), 1u);
    EXPECT_EQ(toasts(), std::vector<std::string>{"Insufficient balance"});
    EXPECT_EQ(field()->text(), "50");
    EXPECT_TRUE(button("Confirm")->isEnabled());
    EXPECT_EQ(stack(), (std::vector<std::string>{"wallet", "payee", "confirm"}));
    EXPECT_EQ(sandbox().assetBalance(kAnn, "USD"), "10");
}

// The device's clock and the peer's more than the stamp span apart, either way: the peer refuses
// the transfer as too old, and the confirmation says why, in the app's language, keeping the
// form; nothing moves.
TEST_F(TransferTest, AStaleTransferIsToldOnTheConfirmationInTheAppsLanguage)
{
    openConfirmation();
    field()->typeForTesting("12.5");
    PeerClock peer(sandbox());
    // In seconds, as advance() takes them. Each case goes one second beyond the span, one with the
    // peer ahead and one with it behind.
    const double span = devserver::Sandbox::kStampSpanMilliseconds / 1000.0;
    const struct {
        double peerAhead; // seconds
        const char* locale;
        const char* told;
    } cases[] = {
        {span + 1, "en", "The device's clock is wrong, or the request is too old: set the clock and try again"},
        {-span - 1, "zh-Hans", "设备时间不准确或请求已过期，请校准时间后重试"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        peer.advance(c.peerAhead);
        DeviceInfo::sharedInfo().setInfo("locale", c.locale);
        // The whole list is compared below, so the first round's toast would fail the second.
        forgetToasts();
        confirmTransfer();
        EXPECT_EQ(toasts(), std::vector<std::string>{c.told});
        EXPECT_EQ(stack(), (std::vector<std::string>{"wallet", "payee", "confirm"}));
        EXPECT_EQ(field()->text(), "12.5");
        EXPECT_TRUE(button("Confirm")->isEnabled());
        EXPECT_EQ(sandbox().assetBalance(kAnn, "USD"), "100.5");
        // Takes this round's shift back. Without it the second shift would add to the first, (span
        // + 1) + (-span - 1) = 0, the clocks would agree and the transfer would go through.
        peer.advance(-c.peerAhead);
    }
}

TEST_F(TransferTest, TheResultPageTrustsOnlyAnExactSuccess)
{
    struct Case {
        const char* status;
        const char* image;
        const char* title;
        const char* subtitle;
    };
    // The match is exact and by case: "SUCCESS" and "FAILURE" have pages of their own, and the
    // rest, an empty status and a lower-case "pending" included, is shown as pending. An unknown
    // word thus claims neither that the money moved nor that it did not.
    for (const Case c : {Case{"SUCCESS", "icon_success", "Success", "Has been transfer to Bob"},
                         Case{"PENDING", "icon_pending", "Pending", "Pending"},
                         Case{"FAILURE", "icon_failure", "Failure", "Failure"},
                         Case{"", "icon_pending", "Pending", "Pending"},
                         Case{"pending", "icon_pending", "Pending", "Pending"},
                         Case{"REJECTED", "icon_pending", "Pending", "Pending"}}) {
        SCOPED_TRACE(c.status);
        auto result = transferResult(CardResponseModel{.amount = "7", .currency = "USDT", .status = c.status}, "Bob");
        result->view()->layoutIfNeeded();
        EXPECT_EQ(result->imageView()->image()->name(), c.image);
        EXPECT_EQ(result->titleLabel()->text(), c.title);
        EXPECT_EQ(result->subtitleLabel()->text(), c.subtitle);
        EXPECT_NE(findLabel(result->view(), "Transfer 7 USDT"), nullptr);
    }
}

TEST_F(TransferTest, AStripPayeeOpensTheConfirmationWhereAGivenUpVerificationEnablesConfirmAgain)
{
    TransferModel bob;
    bob.userId = bobId;
    bob.nickname = "Bob";
    openEntry(walletOpeners().transferConfirm, bob);
    drain();
    ASSERT_TRUE(std::dynamic_pointer_cast<TransferConfirmViewController>(top()));
    // With biometry gone the verification falls back to the code sheet; closing that sheet is the
    // given-up case.
    LAContext::setBiometryStateForTesting(LABiometryState::notAvailable);
    field()->typeForTesting("1");
    tap("Confirm");
    EXPECT_FALSE(button("Confirm")->isEnabled());
    EXPECT_EQ(toasts(), std::vector<std::string>{"Face ID is not supported on this device"});
    synthetic_touches::tapAt(keyWindow(), {10, 20}); // the code sheet closed
    drain();
    // Moves the run loop's time on by a second, so that what the closing sheet has put off has run
    // before Confirm is read.
    RunLoop::main().advance(1);
    drain();
    EXPECT_TRUE(button("Confirm")->isEnabled());
    EXPECT_TRUE(requestsTo(kTransfer).empty());

    LAContext::setBiometryStateForTesting(LABiometryState::available);
    // The same form is used again, its "1" still typed. An ASSERT inside a helper ends the helper
    // and not the test, so the macro is what stops the test here.
    ASSERT_NO_FATAL_FAILURE(confirmTransfer());
    EXPECT_EQ(stack(), (std::vector<std::string>{"wallet", "result"}));
}

} // namespace

namespace {

TEST_F(TransferTest, APresetAmountOrCurrencyIsTakenOnlyAsACodeMayCarryIt)
{
    struct Case {
        std::optional<std::string> amount, currency;
        const char* field;
        bool enabled;
        const char* chip;
        bool red = false; // the entry tells an amount the server would refuse
    };
    // The rows run in order against one account and the first one pays, so moving it changes the
    // balance the later ones are judged by. A text that is not a plain amount is dropped and
    // leaves the field empty, while an amount above the balance or too finely divided is kept and
    // marked.
    const Case cases[] = {
        {"25", "USDT", "25", true, "USDT"}, // not held at the balance
        {"300", "USDT", "300", false, "USDT", true}, // above the 225.13 left: told, and Confirm stays off
        {"1.005", "USDT", "1.005", false, "USDT", true}, // more places than USDT keeps
        {"100abc", {}, "", false, "USD"},
        {"-5", {}, "", false, "USD"},
        {" 5", {}, "", false, "USD"},
        {"5", "usdt", "5", false, "USD"}, // no such asset: the chip stays, nothing to pay from
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount.value_or("") + " " + c.currency.value_or(""));
        auto confirm = make<TransferConfirmViewController>();
        confirm->transfer = TransferModel{.nickname = "Bob", .userId = bobId};
        confirm->amount = c.amount;
        confirm->currency = c.currency;
        navigation->pushViewController(confirm, false);
        drain();
        ASSERT_TRUE(field()) << "the confirmation is on top";
        EXPECT_EQ(field()->text().value_or(""), c.field);
        EXPECT_EQ(button("Confirm")->isEnabled(), c.enabled);
        EXPECT_NE(findLabel(top()->view(), c.chip), nullptr);
        EXPECT_EQ(field()->superview()->layer()->borderColor == Color::systemRed(), c.red);
        // Tapped in every round, also where Confirm is off, so that the totals after the loop show
        // that those taps led nowhere.
        tap("Confirm");
        answerPrompt();
        drain();
        // The first case's transfer is answered (its result page pushed) and the wallet reloaded
        // before the next case: a late answer would land on that case's screen.
        ASSERT_TRUE(waitFor([] { return HTTPClient::shared().requestsInFlight() == 0; }));
        drain();
        navigation->popToRootViewController(false);
        drain();
        ASSERT_TRUE(waitFor([] { return HTTPClient::shared().requestsInFlight() == 0; }));
        drain();
    }
    EXPECT_EQ(LAContext::evaluatedReasons().size(), 1u) << "only the first case has something to pay with";
    EXPECT_EQ(requestsTo(kTransfer).size(), 1u);
    // 250.13 less the single 25; a second payment would have left 200.13.
    EXPECT_EQ(sandbox().assetBalance(kAnn, "USDT"), "225.13");
}

// After a currency the payer does not hold, a pick with the chip, of the very asset it showed,
// is what the transfer pays from.
TEST_F(TransferTest, APickWithTheChipPaysFromTheAssetAPresetCurrencyMissed)
{
    auto confirm = make<TransferConfirmViewController>();
    confirm->transfer = TransferModel{.nickname = "Bob", .userId = bobId};
    confirm->amount = "5";
    // Lower case matches no asset held, so the chip shows USD while nothing is chosen to pay from:
    // what is shown and what is chosen differ until the pick.
    confirm->currency = "usdt";
    navigation->pushViewController(confirm, false);
    drain();
    EXPECT_NE(findLabel(top()->view(), "USD"), nullptr);
    EXPECT_FALSE(button("Confirm")->isEnabled()) << "nothing to pay from yet";

    ASSERT_TRUE(synthetic_touches::tap(find<DepositAmountSelectAssetView>(top()->view())));
    drain();
    const auto popups = BasePopupViewGroup::shared().views();
    ASSERT_FALSE(popups.empty());
    auto table = find<UITableView>(popups.front());
    ASSERT_TRUE(table);
    // -1 stands for not found. The row is sought by its label, so the test does not lean on the
    // order of the assets, and the loop ends at the first match.
    int usd = -1;
    for (int row = 0; row < table->numberOfRows(0) && usd < 0; ++row) {
        if (findLabel(table->cellForRow({0, row}), "USD")) {
            usd = row;
        }
    }
    ASSERT_GE(usd, 0);
    list_drivers::tapRow(table, {.section = 0, .row = usd});
    drain();
    EXPECT_TRUE(button("Confirm")->isEnabled());

    ASSERT_NO_FATAL_FAILURE(confirmTransfer());
    ASSERT_EQ(requestsTo(kTransfer).size(), 1u);
    EXPECT_EQ(requestsTo(kTransfer)[0].field("fromAssetId"), "1");
    EXPECT_EQ(requestsTo(kTransfer)[0].field("fromAmount"), "5");
}

// Next looks up one payee at a time: a double tap pushes one confirmation, and the result of the
// transfer goes back to the wallet, with no confirmation left behind to pay again.
TEST_F(TransferTest, ADoubleTapOnNextPushesOneConfirmationAndTheResultLeadsBackToTheStart)
{
    openPayeeStep();
    field()->typeForTesting(kBob);
    top()->view()->endEditing(true);
    // The answer is held back so that the look-up is still open during the second tap. It carries
    // Bob's real id because the transfer later in the test goes to the peer unscripted.
    server.script("GET", kPayeeProfile, Answer::envelope(200, "", R"({"id":)" + std::to_string(bobId) +
                                                               R"(,"nickname":"Bob","email":"bob@x.test"})")
                                       .held());
    ASSERT_TRUE(synthetic_touches::tap(button("Next")));
    EXPECT_FALSE(button("Next")->isEnabled()) << "while the look-up runs";
    synthetic_touches::tap(button("Next"));
    // Calls the button's action without a touch, so the single request below does not hang on how
    // a disabled button treats fingers.
    button("Next")->sendActions(UIControlEvents::touchUpInside);
    // The request must have arrived before the release, or there would be no held answer to let
    // go.
    ASSERT_TRUE(waitFor([&] { return requestsTo(kPayeeProfile).size() == 1; }));
    server.releaseHeld();
    ASSERT_TRUE(waitFor([] { return HTTPClient::shared().requestsInFlight() == 0; }));
    drain();
    // Counted once more now that all is quiet: the wait above was content with the first request,
    // and a second one could have followed.
    EXPECT_EQ(requestsTo(kPayeeProfile).size(), 1u);
    EXPECT_EQ(stack(), (std::vector<std::string>{"wallet", "payee", "confirm"}));

    field()->typeForTesting("2");
    ASSERT_NO_FATAL_FAILURE(confirmTransfer());
    EXPECT_EQ(stack(), (std::vector<std::string>{"wallet", "result"}));
    ASSERT_TRUE(synthetic_touches::tap(std::dynamic_pointer_cast<ResultViewController>(top())->doneButton()));
    drain();
    EXPECT_EQ(stack(), std::vector<std::string>{"wallet"});
}

TEST_F(TransferTest, APayeeWhoIsTheUserIsToldAtThePayeeStepByEMailAndByNumber)
{
    const std::string annId = std::to_string(sandbox().accountId(kAnn));
    for (const std::string& payee : {std::string(kAnn), annId}) {
        SCOPED_TRACE(payee);
        openPayeeStep();
        field()->typeForTesting(payee);
        const auto before = answered(kPayeeProfile);
        ToastCenter::shared().clearRecords();
        tap("Next");
        ASSERT_TRUE(waitForAnswers(kPayeeProfile, before + 1));
        drain();
        EXPECT_EQ(stack(), (std::vector<std::string>{"wallet", "payee"})) << "no confirmation to pay oneself";
        EXPECT_EQ(toasts(), std::vector<std::string>{"You cannot transfer to yourself"});
        navigation->popViewController(false);
        drain();
    }
    EXPECT_TRUE(LAContext::evaluatedReasons().empty()) << "no e-mail code asked for a refused payee";
    EXPECT_TRUE(requestsTo(kTransfer).empty());
}

TEST_F(TransferTest, APayeeWithoutAnIdIsNoPayee)
{
    // A 200 with a nickname and an e-mail but no id: the success code alone does not open the
    // confirmation.
    server.script("GET", kPayeeProfile, Answer::envelope(200, "", R"({"nickname":"Nobody","email":"n@x.test"})"));
    openPayeeStep();
    field()->typeForTesting("n@x.test");
    const auto before = answered(kPayeeProfile);
    tap("Next");
    ASSERT_TRUE(waitForAnswers(kPayeeProfile, before + 1));
    drain();
    EXPECT_EQ(stack(), (std::vector<std::string>{"wallet", "payee"}));

    // Opens the confirmation directly with a payee that has no id, passing by the payee step's own
    // check; Confirm then stops before the prompt.
    openEntry(walletOpeners().transferConfirm, TransferModel{.nickname = "Nobody"});
    drain();
    field()->typeForTesting("1");
    tap("Confirm");
    EXPECT_TRUE(LAContext::evaluatedReasons().empty());
}

} // namespace

namespace {

// Whatever the server or the network does to the look-up or to the transfer, the step ends in a
// state the person understands.
class TransferFaultTest : public FaultTest<TransferTest> {};

// Runs once for each fault of the table. checkRule() is given the request to disturb, the answer
// that would be good, the way to the screen, the tap under test and a reading of the screen:
// usable means the form is still there, filled and ready to try again, succeeded that the next
// screen is on top.
TEST_P(TransferFaultTest, NextEndsInAStateThePersonUnderstands)
{
    if (GetParam().name == "Drop") {
        GTEST_SKIP() << "the transport sends a GET whose connection was dropped once more, so the look-up "
                        "reaches the peer twice and finds the payee (HTTPClient.hpp)";
    }
    checkRule({
        .method = "GET",
        .path = kPayeeProfile,
        .good =
            [&] {
                return Answer::envelope(200, "", R"({"id":)" + std::to_string(bobId) + R"(,"nickname":"Bob","email":"bob@x.test"})");
            },
        .setUp =
            [&] {
                openPayeeStep();
                field()->typeForTesting(kBob);
                top()->view()->endEditing(true);
            },
        .tap = [&] { ASSERT_TRUE(synthetic_touches::tap(button("Next"))); },
        .state =
            [&] {
                const bool onStep = std::dynamic_pointer_cast<TransferViewController>(top()) != nullptr;
                // onStep comes first in the chain: on another screen there may be no Next, and
                // button() would give null to call through.
                return ScreenState{.usable = onStep && button("Next")->isEnabled() && field()->text() == kBob,
                                   .succeeded = std::dynamic_pointer_cast<TransferConfirmViewController>(top()) != nullptr};
            },
    });
}

TEST_P(TransferFaultTest, ConfirmEndsInAStateThePersonUnderstands)
{
    checkRule({
        .method = "POST",
        .path = kTransfer,
        .good = [] { return Answer::envelope(200, "", R"({"amount":"1","currency":"USD","status":"SUCCESS"})"); },
        .setUp =
            [&] {
                openConfirmation();
                field()->typeForTesting("1");
                top()->view()->endEditing(true);
            },
        .tap =
            [&] {
                ASSERT_TRUE(synthetic_touches::tap(button("Confirm")));
                // The transfer leaves after the prompt's answer, so answering belongs to the tap:
                // without it no request would meet the fault.
                answerPrompt();
            },
        .state =
            [&] {
                const bool onConfirmation = std::dynamic_pointer_cast<TransferConfirmViewController>(top()) != nullptr;
                return ScreenState{.usable = onConfirmation && button("Confirm")->isEnabled() && field()->text() == "1",
                                   .succeeded = std::dynamic_pointer_cast<ResultViewController>(top()) != nullptr};
            },
    });
}
VORLIX_FAULT_TABLE(TransferFaultTest);

} // namespace

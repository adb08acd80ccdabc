// The PIN change sheet against the server peer: what the field takes, when Continue may send, the
// one request a tap sends and what each answer leaves on screen, its shape, and the PIN route
// that leads to it behind the e-mail code.
#include "app/card/CardsManager.hpp"
#include "app/card/security/CvvCodeSheet.hpp"
#include "app/card/security/PINSheet.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/shell/router/Router.hpp"
#include "app/tools/CommonTitleFieldView.hpp"
#include "devserver/service/Sandbox.hpp"
#include "platform/device/LAContext.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/net/HTTPClient.hpp"
#include "platform/ui/controllers/PopupPresentationController.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/CAShapeLayer.hpp"
#include "platform/ui/core/CGPath.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/input/UITextField.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/support/DelegateWindow.hpp"
#include "tests/app/support/FaultTable.hpp"
#include "tests/app/support/ScreenTest.hpp"
#include "tests/app/support/ToastTexts.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The sheet's request for the change; scripts and counts name it by this path.
constexpr const char* kPINChange = "/card/changePIN";

// Signs in a user with an active and a locked card before each test. show() opens the sheet
// directly, past the route; tapContinue() taps and lets the main loop catch up, and settle() then
// waits for the answer. Keeping the two apart is what lets a test look at the sheet while its
// request is still held.
class PINSheetTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        delegateWindow = std::make_unique<DelegateWindow>(window);
        // Card 12 is active and serves nearly all the tests; card 7 is locked and is there for the
        // link that must be turned down.
        ASSERT_TRUE(server.sandbox().setCards(email, R"([{"cardId":12,"cardAssetId":112,"status":"ACTIVE"},)"
                                                     R"({"cardId":7,"cardAssetId":107,"status":"LOCKED"}])"));
        ASSERT_NO_FATAL_FAILURE(signInAs(email));
        // Drops whatever toasts the sign-in left, so that a test can compare the whole list with
        // what it expects.
        ToastCenter::shared().clearRecords();
    }

    std::shared_ptr<PINSheet> show(std::int64_t cardId = 12)
    {
        CardModel card;
        // The id is the only thing set on the card; it is what the request carries beside the PIN.
        card.cardId = cardId;
        proveSignInAtPeer(); // the PIN route proves the user before it shows the sheet
        auto sheet = make<PINSheet>(card);
        sheet->showPopup(BasePopupView::Style::actionSheet);
        drain();
        return sheet;
    }
    std::shared_ptr<PINSheet> sheetOnScreen() const
    {
        // Null when nothing is presented and also when the popup is of another kind, such as the
        // code sheet, so a non-null result means that a PIN sheet is up.
        auto controller = std::dynamic_pointer_cast<PopupPresentationController>(root->presentedViewController());
        return controller ? std::dynamic_pointer_cast<PINSheet>(controller->popupView()) : nullptr;
    }
    static std::shared_ptr<UITextField> field(const std::shared_ptr<PINSheet>& sheet) { return find<UITextField>(sheet); }
    static std::shared_ptr<UIButton> continueButton(const std::shared_ptr<PINSheet>& sheet)
    {
        return findButton(sheet, "Continue");
    }
    // The taps follow one another without a drain between them, like a quick double tap. This does
    // not wait for the answer.
    void tapContinue(const std::shared_ptr<PINSheet>& sheet, int taps = 1)
    {
        for (int i = 0; i < taps; ++i) {
            synthetic_touches::tap(continueButton(sheet));
        }
        drain();
    }
    void settle()
    {
        // Nothing in flight any more, then a drain, so that the sheet has also handled the last
        // answer before a test looks at it.
        EXPECT_TRUE(waitFor([] { return HTTPClient::shared().requestsInFlight() == 0; }));
        drain();
    }
    bool indicatorShows() const { return ToastCenter::shared().toastActivityView(*window) != nullptr; }
    void TearDown() override
    {
        // Released before the base takes down the window it was made from.
        delegateWindow.reset();
        ScreenTest::TearDown();
    }

    std::string email = "ann@example.com";
    std::unique_ptr<DelegateWindow> delegateWindow;
};

TEST_F(PINSheetTest, TheFieldTakesSixAsciiDigitsAtMostAndContinueWantsExactlySix)
{
    auto sheet = show();
    auto pin = field(sheet);
    ASSERT_TRUE(pin);
    EXPECT_TRUE(pin->isSecureTextEntry()) << "secure from the start";
    EXPECT_EQ(pin->keyboardType, UIKeyboardType::numberPad);
    EXPECT_FALSE(pin->isFirstResponder()) << "not focused when it shows";

    enum class Edit { type, paste, deleteOne, clear };
    struct Step {
        Edit edit;
        const char* text;
        const char* shown;
        bool enabled;
    };
    // The field keeps its text from one row to the next, so the order of the rows matters. A
    // seventh digit typed after 123456 is dropped and the six stay. A paste is taken whole or not
    // at all: 12ab56 leaves the field empty and is not cut down to 1256, and 1234567 is not cut to
    // six.
    const Step steps[] = {
        {Edit::clear, "", "", false},
        {Edit::type, "12345", "12345", false},
        {Edit::type, "6", "123456", true},
        {Edit::type, "7", "123456", true},
        {Edit::deleteOne, "", "12345", false},
        {Edit::type, "6", "123456", true},
        {Edit::clear, "", "", false},
        {Edit::paste, "12ab56", "", false},
        {Edit::paste, "1&pin=", "", false},
        {Edit::paste, "１２３４５６", "", false},
        {Edit::paste, "1234567", "", false},
        {Edit::paste, "123456", "123456", true},
        {Edit::clear, "", "", false},
        {Edit::type, "a&", "", false},
        {Edit::type, "24", "24", false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.text) + " -> " + step.shown);
        switch (step.edit) {
        case Edit::type: pin->typeForTesting(step.text); break;
        case Edit::paste: pin->pasteForTesting(step.text); break;
        case Edit::deleteOne: pin->deleteBackwardForTesting(); break;
        case Edit::clear:
            // One deletion at a time until nothing is left; on an empty field, as in the first
            // row, it does nothing.
            while (!pin->text().value_or("").empty()) {
                pin->deleteBackwardForTesting();
            }
            break;
        }
        drain();
        EXPECT_EQ(pin->text().value_or(""), step.shown);
        EXPECT_EQ(continueButton(sheet)->isEnabled(), step.enabled);
    }
}

TEST_F(PINSheetTest, OtherTitledFieldsKeepTakingAnyText)
{
    auto row = make<CommonTitleFieldView>("Code", "Code");
    root->view()->addSubview(row);
    // Zero means no limit, and no rule about digits either: the eleven characters pasted next all
    // stay, letters and sign included.
    EXPECT_EQ(row->maxDigits, 0u);
    row->textField->pasteForTesting("ab&12345678");
    EXPECT_EQ(row->textField->text(), "ab&12345678");
    EXPECT_FALSE(row->textField->isSecureTextEntry());
}

TEST_F(PINSheetTest, AConfirmedChangeSaysSoThenTheSheetGoes)
{
    auto sheet = show();
    field(sheet)->typeForTesting("246810");
    // The indicator's record, not its being on screen: a quick loopback answer may already have
    // taken it away by the time the tap returns.
    const auto indicatorsBefore = ToastCenter::shared().activities().size();
    // Tapped directly and not through tapContinue(), whose drain would come before the indicator's
    // record is looked at.
    synthetic_touches::tap(continueButton(sheet));
    EXPECT_GT(ToastCenter::shared().activities().size(), indicatorsBefore) << "the indicator shows for the request";
    settle();

    const auto sent = requestsTo(kPINChange);
    ASSERT_EQ(sent.size(), 1u);
    // Compares the whole list of pairs, so a further field in the request would fail here too.
    EXPECT_EQ(sent[0].fields, (ReceivedRequest::Pairs{{"cardId", "12"}, {"pin", "246810"}}));
    EXPECT_FALSE(indicatorShows());
    EXPECT_EQ(toastTexts(), std::vector<std::string>{"Successful"});
    EXPECT_FALSE(sheetOnScreen());
    // Asks the peer's own state, since the toast alone would not show that the PIN was stored for
    // this card.
    EXPECT_TRUE(server.sandbox().isCardPIN(email, 12, "246810"));
    EXPECT_TRUE(requestsTo("/card/all/list").empty()) << "nothing reloads";
}

TEST_F(PINSheetTest, ARefusedChangeLeavesTheSheetWithItsTextAndContinueEnabled)
{
    server.script("POST", kPINChange, Answer::envelope(1001, "not now"));
    auto sheet = show();
    field(sheet)->typeForTesting("246810");
    tapContinue(sheet);
    settle();
    // The very same sheet and not a new one in its place.
    EXPECT_EQ(sheetOnScreen(), sheet);
    EXPECT_EQ(field(sheet)->text(), "246810");
    EXPECT_TRUE(continueButton(sheet)->isEnabled());
    EXPECT_TRUE(toastTexts().empty()) << "a code left to the sheet: it says nothing of its own";
    EXPECT_FALSE(indicatorShows());
    // The scripted refusal was the answer, so the card's PIN at the peer is not the one typed.
    EXPECT_FALSE(server.sandbox().isCardPIN(email, 12, "246810"));
}

TEST_F(PINSheetTest, ContinueWaitsForTheAnswerWhateverIsTypedMeanwhile)
{
    // A refusal, so that the sheet is still there after the answer and Continue can be looked at
    // again; held, so that the taps and edits below come before it.
    server.script("POST", kPINChange, Answer::envelope(1001, "not now").held());
    auto sheet = show();
    field(sheet)->typeForTesting("246810");
    tapContinue(sheet, 2);
    ASSERT_TRUE(waitFor([&] { return requestsTo(kPINChange).size() == 1; }));
    drain();
    EXPECT_FALSE(continueButton(sheet)->isEnabled());
    field(sheet)->deleteBackwardForTesting();
    // The text is now 246812, again six digits, so by the length alone Continue would be on; only
    // the running request keeps it off.
    field(sheet)->typeForTesting("2");
    drain();
    EXPECT_FALSE(continueButton(sheet)->isEnabled()) << "edits wait for the answer";
    // A third tap, now with the changed text; the count below shows that it sent nothing either.
    tapContinue(sheet);

    server.releaseHeld();
    settle();
    EXPECT_EQ(requestsTo(kPINChange).size(), 1u) << "one request for every tap made while it ran";
    EXPECT_TRUE(continueButton(sheet)->isEnabled()) << "the rule again, for the text now";
    // Five digits are left, so Continue goes off at once: after the answer, edits decide again.
    field(sheet)->deleteBackwardForTesting();
    drain();
    EXPECT_FALSE(continueButton(sheet)->isEnabled());
}

TEST_F(PINSheetTest, ASheetClosedBeforeTheAnswerStillHearsOfTheChange)
{
    server.script("POST", kPINChange, Answer::envelope(200, "ok").held());
    auto sheet = show();
    field(sheet)->typeForTesting("246810");
    tapContinue(sheet);
    ASSERT_TRUE(waitFor([&] { return requestsTo(kPINChange).size() == 1; }));
    // A tap on the background, outside the sheet, closes it while the request is still held.
    synthetic_touches::tapAt(window, {10, 20});
    drain();
    EXPECT_FALSE(sheetOnScreen());
    // Drops the test's own reference too, so that the toast below cannot depend on the test
    // keeping the sheet alive.
    sheet.reset();
    server.releaseHeld();
    settle();
    EXPECT_EQ(toastTexts(), std::vector<std::string>{"Successful"});
    EXPECT_FALSE(indicatorShows());
    EXPECT_FALSE(root->presentedViewController());

    // A background tap before Continue sends nothing.
    auto another = show();
    field(another)->typeForTesting("135790");
    synthetic_touches::tapAt(window, {10, 20});
    drain();
    // Still the one from the first sheet, although the second held a full PIN when it was closed.
    EXPECT_EQ(requestsTo(kPINChange).size(), 1u);
}

TEST_F(PINSheetTest, AScreenWideSheetWithRoundedTopCorners)
{
    auto sheet = show();
    const CGRect frame = sheet->frame();
    EXPECT_DOUBLE_EQ(frame.width(), 375);
    EXPECT_DOUBLE_EQ(bottomSafeAreaHeight(), 34);
    const CGFloat title = findLabel(sheet, "Modify PIN")->frame().height();
    const CGFloat row = field(sheet)->superview()->frame().height();
    // The fixed parts come to 224, the last 34 of them the bottom safe area checked above. The
    // title and the row are measured, as their heights come from their own layout.
    EXPECT_DOUBLE_EQ(frame.height(), 12 + 6 + 24 + title + 36 + row + 36 + 56 + 20 + 34);
    // Takes the bounds to compare with as an argument, so that after the change of size the mask
    // is held against the stated 375 by 500.
    const auto topRounded = [&](const CGRect& bounds) {
        auto mask = std::dynamic_pointer_cast<CAShapeLayer>(sheet->layer()->mask);
        return mask && mask->path == CGPath::roundedRect(bounds, 24, UIRectCorner::topLeft | UIRectCorner::topRight);
    };
    EXPECT_TRUE(topRounded(sheet->bounds()));
    // The frame alone does not renew the mask; the layout pass on the next line does.
    sheet->setFrame({0, 0, 375, 500});
    sheet->layoutIfNeeded();
    EXPECT_TRUE(topRounded({0, 0, 375, 500})) << "the mask follows the size";
}

// The same fixture on a wider phone, to show that the width comes from the screen and is not fixed
// at 375.
class LargePhonePINSheetTest : public PINSheetTest {
protected:
    DeviceProfile device() const override { return DeviceProfile::largePhone(); }
};

TEST_F(LargePhonePINSheetTest, ItIsAsWideAsTheLargerScreen)
{
    EXPECT_DOUBLE_EQ(show()->frame().width(), 414);
}

// The PIN link behind the e-mail code: the code sheet first, then the PIN sheet.
TEST_F(PINSheetTest, ThePINLinkOpensTheSheetOnlyAfterTheCodeAndOnlyForAnActiveCard)
{
    DispatchQueue::setManualGlobalExecutionForTesting(true);
    // Without biometry the route turns to the e-mail code, which the test can answer by itself.
    LAContext::setBiometryStateForTesting(LABiometryState::notAvailable);
    bool loaded = false;
    // The link carries only an id, so the cards are loaded first; the status of card 7 has to be
    // known for the link to be turned down.
    CardsManager::updateCards([&] { loaded = true; });
    ASSERT_TRUE(waitFor([&] { return loaded; }));

    Router::router("zimbrook://vip.route/zimbrook/card/update/pin?cardId=7");
    settle();
    EXPECT_EQ(toastTexts(), std::vector<std::string>{"Card is locked"});
    // The locked card is turned down before the person is asked to prove anything.
    EXPECT_TRUE(LAContext::evaluatedReasons().empty());
    EXPECT_FALSE(root->presentedViewController());

    Router::router("zimbrook://vip.route/zimbrook/card/update/pin?cardId=12");
    settle();
    // The last toast only, because the one about the locked card is still in the list.
    EXPECT_EQ(toastTexts().back(), "Face ID is not supported on this device");
    auto controller = std::dynamic_pointer_cast<PopupPresentationController>(root->presentedViewController());
    auto codeSheet = controller ? std::dynamic_pointer_cast<CvvCodeSheet>(controller->popupView()) : nullptr;
    ASSERT_TRUE(codeSheet);
    // One send for both links, so the one for the locked card asked for no code.
    EXPECT_EQ(requestsTo("/user/vcode/sendToCurrentUser").size(), 1u);
    // Nothing is scripted in this test, so the peer really checks the code and only the one it
    // made will do.
    find<UITextField>(codeSheet)->pasteForTesting(server.sandbox().lastCode(email));
    synthetic_touches::tap(findButton(codeSheet, "Continue"));
    settle();
    EXPECT_EQ(requestsTo("/user/vcode/verify").size(), 1u);

    auto sheet = sheetOnScreen();
    ASSERT_TRUE(sheet) << "after the code sheet has gone";
    // The card named in the link comes through the code step to the PIN sheet.
    EXPECT_EQ(sheet->card().cardId, 12);
    field(sheet)->typeForTesting("246810");
    tapContinue(sheet);
    settle();
    EXPECT_TRUE(server.sandbox().isCardPIN(email, 12, "246810"));
    EXPECT_FALSE(sheetOnScreen());
}

// Whatever the server or the network does to the change, the sheet ends in a state the person
// understands: its text kept and Continue enabled, or "Successful" and gone.
class PINSheetFaultTest : public FaultTest<PINSheetTest> {};

TEST_P(PINSheetFaultTest, ContinueEndsInAStateThePersonUnderstands)
{
    // Both variables are set in setUp and read by the later lambdas through references, so they
    // live outside the rule.
    std::shared_ptr<PINSheet> sheet;
    std::size_t toastsBefore = 0;
    checkRule({
        .method = "POST",
        .path = kPINChange,
        .good = [] { return Answer::envelope(200, "success"); },
        .setUp =
            [&] {
                sheet = show();
                field(sheet)->typeForTesting("246810");
                // Counted once the sheet is up, so that a "Successful" from before cannot pass for
                // this change's.
                toastsBefore = toastTexts().size();
            },
        .tap = [&] { tapContinue(sheet); },
        .state =
            [&] {
                const auto all = toastTexts();
                // Needs a new toast as well as the right words in the last one; either alone could
                // come from something earlier.
                const bool said = all.size() > toastsBefore && all.back() == "Successful";
                // Usable means the same sheet with its six digits kept and Continue on, so one
                // more tap tries again. Success needs both the toast and the sheet gone; a sheet
                // that vanished without a word is neither.
                return ScreenState{.usable = sheetOnScreen() == sheet && field(sheet)->text() == "246810" &&
                                             continueButton(sheet)->isEnabled(),
                                   .succeeded = said && !sheetOnScreen()};
            },
        .leavesFailuresToTheRequestLayer = true,
        .doneToast = "Successful",
    });
}
VORLIX_FAULT_TABLE(PINSheetFaultTest);

} // namespace

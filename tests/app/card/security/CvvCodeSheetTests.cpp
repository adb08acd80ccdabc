// The e-mail code sheet against the server peer: the code it asks for, the countdown on the
// virtual clock, Continue in both modes, the keyboard, and taps while the peer is slow.
#include "app/account/UserManager.hpp"
#include "app/card/security/CvvCodeSheet.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/login/InviteCodeSheet.hpp"
#include "app/resources/Localized.hpp"
#include "app/resources/R.hpp"
#include "devserver/service/Sandbox.hpp"
#include "platform/foundation/ConsoleLogger.hpp"
#include "platform/foundation/LiveObjects.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/net/HTTPClient.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/input/KeyboardHost.hpp"
#include "platform/ui/input/UITextField.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/base/GalleryPicture.hpp"
#include "tests/app/support/FaultTable.hpp"
#include "tests/app/support/ScreenTest.hpp"
#include "tests/app/support/PeerClock.hpp"
#include "tests/app/support/ToastTexts.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

// Both paths are used to script answers and to count requests; in the scripts below a send is a
// POST and a verification a PUT.
constexpr const char* kCvvSend = "/user/vcode/sendToCurrentUser";
constexpr const char* kCvvVerify = "/user/vcode/verify";

// Signs a user in before each test, so that the peer has an address to make codes for. shown()
// brings up a sheet with its first send answered, and type() and tapContinue() drive it from
// there. Each call of the continue block adds one entry to received and one to
// onScreenWhenHandedOn, so the same index in both speaks of the same call.
class CvvCodeSheetTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // A fatal failure inside a helper returns only from that helper. The wrapper ends SetUp as
        // well, and GoogleTest then leaves out the test body, which could do nothing useful
        // without a user.
        ASSERT_NO_FATAL_FAILURE(signInAs(email));
    }

    // A sheet shown over the plain screen, whose first code has been answered.
    std::shared_ptr<CvvCodeSheet> shown(bool verify)
    {
        // With verify on, Continue has the peer check the code before the block runs; with it off,
        // the block gets the code at once.
        auto sheet = make<CvvCodeSheet>(verify);
        // The sheet holds this block, so the block holds the sheet only weakly. A strong capture
        // would be a cycle: the sheet would never be released, and the timer count at the end of
        // AReleasedSheetLeavesNoTimerOnTheRunLoop would not go back.
        sheet->continueBlock = [this, weak = std::weak_ptr<CvvCodeSheet>(sheet)](const std::string& code) {
            received.push_back(code);
            auto sheet = weak.lock();
            // Taken at the moment of the call: false when the sheet has already left the window or
            // is gone, true while it is still up.
            onScreenWhenHandedOn.push_back(sheet && sheet->window());
        };
        // Read before the showing, because a test may show several sheets. Waiting for a fixed
        // count of 1 would be satisfied by the first sheet's answer and return too early for the
        // second.
        const auto sent = answered(kCvvSend);
        sheet->showPopup(BasePopupView::Style::actionSheet);
        EXPECT_TRUE(waitForAnswers(kCvvSend, sent + 1));
        // That the peer has answered does not mean the sheet has handled the answer. Tests that
        // look at the countdown right after shown() depend on this drain.
        drain();
        return sheet;
    }
    static std::shared_ptr<UITextField> fieldOf(const std::shared_ptr<CvvCodeSheet>& sheet) { return find<UITextField>(sheet); }
    // The button at the field's right: "Get Code", or the countdown.
    static std::shared_ptr<UIButton> getCode(const std::shared_ptr<CvvCodeSheet>& sheet)
    {
        // Reached through the field and not by its title, since the title changes with every
        // second of the countdown.
        return std::dynamic_pointer_cast<UIButton>(fieldOf(sheet)->rightView());
    }
    static std::shared_ptr<UIButton> continueButton(const std::shared_ptr<CvvCodeSheet>& sheet)
    {
        // The localized title is looked up at each call, so the gallery tests find the button
        // after a change of language too.
        return findButton(sheet, RS::btn_Continue()); // "Continue" in English
    }
    // Replaces the whole text: single deletions until the field is empty, then one paste. The new
    // text arrives as one edit, which is what lets a test put in white space or seven digits at
    // once.
    static void type(const std::shared_ptr<CvvCodeSheet>& sheet, const std::string& text)
    {
        auto field = fieldOf(sheet);
        while (!field->text().value_or("").empty()) {
            field->deleteBackwardForTesting();
        }
        field->pasteForTesting(text);
    }
    // Taps Continue and waits until the verifications sent so far have been answered.
    void tapContinue(const std::shared_ptr<CvvCodeSheet>& sheet)
    {
        synthetic_touches::tap(continueButton(sheet));
        // Waits for nothing in flight and not for a number of answers, so it also returns when the
        // tap sent no request.
        EXPECT_TRUE(waitFor([] { return HTTPClient::shared().requestsInFlight() == 0; }));
        drain();
    }
    bool indicatorShows() const { return ToastCenter::shared().toastActivityView(*window) != nullptr; }
    // Asks the peer anew at each call, so after a further send it gives the newer code. A test
    // that needs the earlier one has to keep a copy.
    std::string code() { return server.sandbox().lastCode(email); }

    std::string email = "ann@example.com";
    std::vector<std::string> received;
    std::vector<bool> onScreenWhenHandedOn;
};

TEST_F(CvvCodeSheetTest, ShowingSendsOneCodeToTheUsersAddressAlsoWhileQueued)
{
    // Another popup already on screen makes the code sheet wait in the queue; the invite sheet
    // serves no other purpose here.
    auto first = make<InviteCodeSheet>();
    first->showPopup(BasePopupView::Style::actionSheet);
    drain();
    auto sheet = make<CvvCodeSheet>(true);
    sheet->showPopup(BasePopupView::Style::actionSheet);
    // The answer comes while the sheet is still queued, so the send belongs to the call of
    // showPopup and not to the sheet's coming on screen.
    ASSERT_TRUE(waitForAnswers(kCvvSend, 1));
    drain();
    EXPECT_FALSE(sheet->window()) << "it waits behind the first popup";
    EXPECT_EQ(code().size(), 6u);
    first->dismiss();
    drain();
    EXPECT_TRUE(sheet->window());
    EXPECT_FALSE(indicatorShows());
    // Counted after the sheet has come on screen: still one, so its appearing sends no second
    // code.
    const auto sent = requestsTo(kCvvSend);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].field("type"), "EMAIL");
    EXPECT_TRUE(findLabel(sheet, "Enter Verification Code"));
    EXPECT_TRUE(findLabel(sheet, "Verification Code"));
    EXPECT_EQ(fieldOf(sheet)->keyboardType, UIKeyboardType::numberPad);
}

TEST_F(CvvCodeSheetTest, GetCodeCountsDownSixtySecondsAfterEachSentCode)
{
    auto sheet = shown(true);
    auto button = getCode(sheet);
    struct Moment {
        double seconds; // since the code was sent
        bool enabled;
        const char* title;
    };
    // The loop advances by the difference to the moment before, here 0, 1, 58 and 1 seconds. The
    // title starts at 59s and not 60s, and at 59 seconds it reads 0s with the button still off;
    // only the sixtieth second gives the button back.
    const Moment moments[] = {{0, false, "59s"}, {1, false, "58s"}, {59, false, "0s"}, {60, true, "Get Code"}};
    // The run loop and the peer keep separate clocks. Without moving the peer's as well, it would
    // refuse the next code as asked for within the minute.
    PeerClock peer(server.sandbox());
    for (int round = 0; round < 2; ++round) {
        double now = 0;
        for (const auto& m : moments) {
            RunLoop::main().advance(m.seconds - now);
            drain();
            now = m.seconds;
            EXPECT_EQ(button->isEnabled(), m.enabled) << "round " << round << ", t = " << m.seconds;
            EXPECT_EQ(button->currentTitle(), m.title) << "round " << round << ", t = " << m.seconds;
        }
        // A second code counts again from 59s; the minute waited is the peer's too.
        peer.advance(60);
        synthetic_touches::tap(button);
        // The showing made the first answer, so round 0 waits for the second and round 1 for the
        // third.
        ASSERT_TRUE(waitForAnswers(kCvvSend, 2 + round));
        drain();
    }

    // A refused send leaves the button working, with no countdown, and says why in the server's
    // words.
    RunLoop::main().advance(60);
    drain();
    // Only the toasts from here on count for the comparison below.
    ToastCenter::shared().clearRecords();
    server.script("POST", kCvvSend, Answer::envelope(631, "too many codes"));
    synthetic_touches::tap(button);
    // The fourth send: one at the showing, two from the rounds, and this refused one.
    ASSERT_TRUE(waitForAnswers(kCvvSend, 4));
    drain();
    // Two seconds more, so that a countdown started by the refusal would have shown itself in the
    // title and the disabled button.
    RunLoop::main().advance(2);
    drain();
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->currentTitle(), "Get Code");
    EXPECT_EQ(toastTexts(), std::vector<std::string>{"too many codes"});
    EXPECT_FALSE(indicatorShows());
}

// A second sheet within a minute of the first: the peer refuses a new code (632) while the one
// it sent still works. The sheet says so once, in the app's language, counts down the seconds
// the peer named, gives "Get Code" back when they have passed, and the code sent before goes
// through. The peer's clock stands still unless the test moves it.
TEST_F(CvvCodeSheetTest, ASecondSheetWithinAMinuteCountsDownThePeersWaitAndSaysTheCodeStillWorks)
{
    // The peer's time in milliseconds, shared by the test and the closure that the sandbox keeps.
    // It is atomic so that the test can move it while the peer reads it, whichever threads they
    // run on.
    auto peerNow = std::make_shared<std::atomic<std::int64_t>>(1'767'225'600'000);
    server.sandbox().setClockForTesting([peerNow] { return peerNow->load(); });
    {
        auto first = shown(true);
        synthetic_touches::tapAt(window, {10, 20}); // the background closes it
        drain();
        ASSERT_FALSE(first->window());
    }
    // Kept now, because a new code would replace the one that code() returns and the comparison
    // below would prove nothing.
    const std::string sent = code();
    *peerNow += 20'000;
    // The run loop moves the same 20 seconds as the peer. Of the peer's minute 40 seconds are
    // left.
    RunLoop::main().advance(20);
    forgetToasts();

    // A refusal is an answer too, so shown() returns here just as it does after a code was sent.
    auto sheet = shown(true);
    EXPECT_EQ(requestsTo(kCvvSend).size(), 2u);
    EXPECT_EQ(code(), sent) << "the peer sent no new code";
    const std::vector<std::string> told = {RS::verify_Code_Still_Valid()};
    EXPECT_EQ(toastTexts(), told);
    auto button = getCode(sheet);
    struct Moment {
        double seconds; // since the refusal
        bool enabled;
        const char* title;
    };
    // The wait is 60 - 20 = 40 seconds, so the title starts at 39s, just as a full minute starts
    // at 59s. It reads 0s at 39 seconds and the button comes back at 40.
    const Moment moments[] = {{0, false, "39s"}, {1, false, "38s"}, {39, false, "0s"}, {40, true, "Get Code"}};
    double now = 0;
    for (const auto& m : moments) {
        RunLoop::main().advance(m.seconds - now);
        drain();
        now = m.seconds;
        EXPECT_EQ(button->isEnabled(), m.enabled) << "t = " << m.seconds;
        EXPECT_EQ(button->currentTitle(), m.title) << "t = " << m.seconds;
    }
    // Looked at again after the countdown has run out: its end neither repeats the toast nor asks
    // for another code.
    EXPECT_EQ(toastTexts(), told) << "told once";
    EXPECT_EQ(requestsTo(kCvvSend).size(), 2u);

    type(sheet, sent);
    tapContinue(sheet);
    EXPECT_EQ(received, std::vector<std::string>{sent});
    server.sandbox().setClockForTesting(nullptr);
}

// Pictures of a second sheet within a minute: the countdown of the peer's wait and the word that
// the code sent still works; in English and Chinese.
TEST_F(CvvCodeSheetTest, GalleryOfASecondSheetWithinAMinute)
{
    auto peerNow = std::make_shared<std::atomic<std::int64_t>>(1'767'225'600'000);
    server.sandbox().setClockForTesting([peerNow] { return peerNow->load(); });
    // Each round moves the peer by 60 and then by 20 seconds. When the second language begins, the
    // last code is 20 + 60 = 80 seconds old, so its first sheet gets a new one and its second
    // sheet is again the one refused.
    for (const char* language : {"en", "zh-Hans"}) {
        SCOPED_TRACE(language);
        // Set before the sheets are made, so that they take their texts in this language.
        Localized::manager().setLanguage(language);
        *peerNow += 60'000; // a new code for the first sheet
        auto first = shown(true);
        first->dismiss();
        drain();
        *peerNow += 20'000;
        RunLoop::main().advance(20);
        forgetToasts();
        auto sheet = shown(true);
        ASSERT_EQ(toastTexts(), std::vector<std::string>{RS::verify_Code_Still_Valid()});
        ASSERT_FALSE(getCode(sheet)->isEnabled());
        galleryPicture(*window, home(), std::string("code-sheet-second-within-a-minute-") + language);
        sheet->dismiss();
        // One second more than a toast lasts, so that this round's toast does not stand in the
        // next picture.
        RunLoop::main().advance(ToastCenter::defaultDuration + 1);
        drain();
        ASSERT_FALSE(sheet->window());
    }
    // The language belongs to the shared manager and would otherwise stay Chinese for whatever
    // runs next in this process.
    Localized::manager().setLanguage("en");
    server.sandbox().setClockForTesting(nullptr);
}

TEST_F(CvvCodeSheetTest, WithVerificationOnOnlyTheServersCodeClosesTheSheetThenReachesTheCaller)
{
    auto sheet = shown(true);
    auto button = continueButton(sheet);
    EXPECT_FALSE(button->isEnabled());
    fieldOf(sheet)->typeForTesting("12345");
    EXPECT_FALSE(button->isEnabled()) << "five digits are no code yet";
    fieldOf(sheet)->typeForTesting("6");
    EXPECT_TRUE(button->isEnabled());
    fieldOf(sheet)->deleteBackwardForTesting();
    EXPECT_FALSE(button->isEnabled());

    // Text that is no code keeps Continue off; a tap all the same sends nothing and keeps it.
    for (const char* text : {"1&dest=x", "12345 6", "1234567", "１２３４５６"}) {
        // In turn: a code with more fields tacked on, a space inside the digits, one digit too
        // many, and full-width digits, which are six characters but not ASCII. White space is
        // forgiven only around a code, not within it.
        type(sheet, text);
        EXPECT_FALSE(button->isEnabled()) << text;
        // Fires the button's action without a touch, so that the sheet's own check of the text is
        // tried even though the button is off.
        button->sendActions(UIControlEvents::touchUpInside);
        drain();
        EXPECT_TRUE(requestsTo(kCvvVerify).empty()) << text;
        EXPECT_EQ(fieldOf(sheet)->text(), text);
    }

    // A wrong code is told once and cleared; Continue waits for the next one.
    ToastCenter::shared().clearRecords();
    // The peer's code may itself be 000000; then 000001 is the wrong one, so this step cannot hit
    // the right code by chance.
    const std::string wrong = code() == "000000" ? "000001" : "000000";
    type(sheet, wrong);
    tapContinue(sheet);
    ASSERT_EQ(requestsTo(kCvvVerify).size(), 1u);
    EXPECT_TRUE(sheet->window());
    EXPECT_EQ(toastTexts(), std::vector<std::string>{"Verification code error"});
    EXPECT_EQ(fieldOf(sheet)->text().value_or(""), "");
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(received.empty());
    EXPECT_FALSE(indicatorShows());

    // A pasted code with white space or a line break around it is the code.
    type(sheet, "\u00a0" + code() + " \n");
    EXPECT_TRUE(button->isEnabled());
    tapContinue(sheet);
    const auto sent = requestsTo(kCvvVerify);
    // The wrong code was the first verification, so this one is at index 1.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].field("dest"), email);
    EXPECT_EQ(sent[1].field("type"), "EMAIL");
    // Only the six digits go out: the no-break space in front and the space and line feed behind
    // are cut off before sending.
    EXPECT_EQ(sent[1].field("verificationCode"), code());
    EXPECT_FALSE(sheet->window());
    EXPECT_EQ(received, std::vector<std::string>{code()});
    EXPECT_EQ(onScreenWhenHandedOn, std::vector<bool>{false}) << "the caller hears after the dismissal";
}

TEST_F(CvvCodeSheetTest, WithVerificationOffEveryTapHandsTheCodeOnAndTheSheetStays)
{
    auto sheet = shown(false);
    type(sheet, "123456");
    synthetic_touches::tap(continueButton(sheet));
    // There is no check to wait for in this mode, so the first tap does not switch Continue off
    // and the second one counts as well.
    synthetic_touches::tap(continueButton(sheet));
    drain();
    EXPECT_EQ(received, (std::vector<std::string>{"123456", "123456"}));
    EXPECT_EQ(onScreenWhenHandedOn, (std::vector<bool>{true, true}));
    EXPECT_TRUE(requestsTo(kCvvVerify).empty());

    type(sheet, "1&x=y");
    synthetic_touches::tap(continueButton(sheet));
    drain();
    // Still the two from above. The form of the text is checked in this mode too, though the peer
    // is never asked.
    EXPECT_EQ(received.size(), 2u) << "no code, nothing handed on";

    // With no user record, Continue only closes the keyboard, in both modes.
    auto checked = shown(true);
    // The record goes only now, after both sheets have had their sends answered.
    UserManager::manager().update(std::optional<UserModel>{});
    for (const auto& s : {sheet, checked}) {
        // The text has the form of a code, so it is not the text that keeps Continue from going
        // on.
        type(s, "123456");
        synthetic_touches::tap(continueButton(s));
    }
    drain();
    EXPECT_EQ(received.size(), 2u);
    EXPECT_TRUE(requestsTo(kCvvVerify).empty());
}

TEST_F(CvvCodeSheetTest, TheSheetRisesAboveTheKeyboardAndReturns)
{
    auto sheet = shown(true);
    // The sheet's lower edge in window coordinates, measured anew at each call, so it follows the
    // sheet as it moves.
    const auto bottom = [&] { return sheet->convertRect(sheet->bounds(), window.get()).maxY(); };
    const CGFloat height = screenHeight();
    EXPECT_DOUBLE_EQ(bottom(), height);
    struct Case {
        const char* name;
        std::optional<CGRect> end;
        CGFloat raised;
    };
    // The rise is the screen height less the top of the end frame: height - (height - 300) = 300.
    // The closed keyboard is still 300 high, but its top is at height, which gives 0, so the
    // frame's height alone would not do. The case without a frame follows a raised one on purpose:
    // the sheet has to come down again.
    const Case cases[] = {
        {"a keyboard 300 high", CGRect{{0, height - 300}, {screenWidth(), 300}}, 300},
        {"no end frame", std::nullopt, 0},
        {"a keyboard 216 high", CGRect{{0, height - 216}, {screenWidth(), 216}}, 216},
        {"closed, below the screen", CGRect{{0, height}, {screenWidth(), 300}}, 0},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so that the count below is of this notification's messages.
        ConsoleLogCapture log;
        Notification notification{UIKeyboardWillChangeFrameNotification, nullptr, {}};
        if (c.end) {
            // Without an end frame the key is left out altogether, and not set to an empty value.
            notification.userInfo[UIKeyboardFrameEndUserInfoKey] = *c.end;
        }
        NotificationCenter::defaultCenter().post(notification);
        drain();
        EXPECT_DOUBLE_EQ(bottom(), height - c.raised) << c.name;
        const auto messages = log.messages();
        // This name hides the screen height from here to the end of the loop body. The cast to int
        // matters: to_string of the floating value would give 300.000000, where the message has
        // 300 and a closing bracket.
        const std::string height = std::to_string(static_cast<int>(c.raised)) + "]";
        EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                                [&](const std::string& line) {
                                    return line.find("Keyboard height: ") != std::string::npos &&
                                           line.find(height) != std::string::npos;
                                }),
                  1)
            << c.name << ": " << testing::PrintToString(messages);
    }
}

TEST_F(CvvCodeSheetTest, DoubleTapsWhileThePeerIsSlowSendOneRequestAndCallTheCallerOnce)
{
    auto sheet = shown(true);
    // One second past the minute, so the countdown from the showing is over and Get Code can be
    // tapped.
    RunLoop::main().advance(61);
    drain();
    // A held answer waits for releaseHeld(), so both taps surely fall while the send is running.
    server.script("POST", kCvvSend, Answer::envelope(200, "").held());
    synthetic_touches::tap(getCode(sheet));
    synthetic_touches::tap(getCode(sheet));
    EXPECT_TRUE(getCode(sheet)->isEnabled()) << "the button keeps its look while the send runs";
    // The answer is released only when the peer has the request; the showing made the first, so
    // this is the second.
    ASSERT_TRUE(waitFor([&] { return requestsTo(kCvvSend).size() == 2; }));
    server.releaseHeld();
    ASSERT_TRUE(waitForAnswers(kCvvSend, 2));
    drain();
    EXPECT_EQ(requestsTo(kCvvSend).size(), 2u) << "one at the showing, one for the two taps";
    // The countdown starts from the answer and not from the tap.
    EXPECT_EQ(getCode(sheet)->currentTitle(), "59s");

    // The scripted answer accepts whatever is sent, so 123456 need not be the peer's code.
    server.script("PUT", kCvvVerify, Answer::envelope(200, "").held());
    type(sheet, "123456");
    synthetic_touches::tap(continueButton(sheet));
    // Unlike Get Code, Continue is switched off as soon as its request starts.
    EXPECT_FALSE(continueButton(sheet)->isEnabled());
    // Down to five digits and back to six, an edit that would otherwise turn Continue off and on
    // again.
    fieldOf(sheet)->deleteBackwardForTesting();
    fieldOf(sheet)->typeForTesting("6");
    EXPECT_FALSE(continueButton(sheet)->isEnabled()) << "typing does not enable it while the check runs";
    synthetic_touches::tap(continueButton(sheet));
    ASSERT_TRUE(waitFor([&] { return requestsTo(kCvvVerify).size() == 1; }));
    server.releaseHeld();
    ASSERT_TRUE(waitForAnswers(kCvvVerify, 1));
    drain();
    EXPECT_EQ(requestsTo(kCvvVerify).size(), 1u);
    EXPECT_EQ(received, std::vector<std::string>{"123456"});
    EXPECT_FALSE(sheet->window());
    EXPECT_FALSE(indicatorShows());
}

TEST_F(CvvCodeSheetTest, AReleasedSheetLeavesNoTimerOnTheRunLoop)
{
    // Taken before the sheet exists, since other timers may be alive; only the difference counts.
    const auto timers = live_objects::count(LiveKind::timer);
    {
        // The inner scope drops the test's own reference to the sheet, so that after the closing
        // nothing here keeps it alive.
        auto sheet = shown(true);
        // The one more is the countdown, which runs from the answer to the first send.
        EXPECT_EQ(live_objects::count(LiveKind::timer), timers + 1);
        synthetic_touches::tapAt(window, {10, 20}); // the background closes it
        drain();
        EXPECT_FALSE(sheet->window());
    }
    drain();
    EXPECT_TRUE(received.empty()) << "a closed sheet hands nothing on";
    EXPECT_EQ(live_objects::count(LiveKind::timer), timers);
}

// Pictures of the sheet just after a wrong code: the server's word, the field cleared, Continue
// off; in English and Chinese.
TEST_F(CvvCodeSheetTest, GalleryOfTheSheetAfterAWrongCode)
{
    for (const char* language : {"en", "zh-Hans"}) {
        SCOPED_TRACE(language);
        Localized::manager().setLanguage(language);
        auto sheet = shown(true);
        type(sheet, code() == "000000" ? "000001" : "000000");
        window->endEditing(true); // the keyboard down, as Continue leaves it
        drain();
        tapContinue(sheet);
        // Fatal, like the next one, so that no picture is taken of a sheet in another state.
        ASSERT_TRUE(sheet->window());
        ASSERT_EQ(fieldOf(sheet)->text().value_or(""), "");
        galleryPicture(*window, home(), std::string("code-sheet-wrong-code-") + language);
        sheet->dismiss();
        RunLoop::main().advance(ToastCenter::defaultDuration + 1);
        drain();
        ASSERT_FALSE(sheet->window());
    }
    Localized::manager().setLanguage("en");
}

// The fixture with a parameter on top: the test below runs once for each entry of the table named
// after it.
class CvvCodeSheetFaultTest : public FaultTest<CvvCodeSheetTest> {};

TEST_P(CvvCodeSheetFaultTest, ContinueEndsInAStateThePersonUnderstands)
{
    // Set in setUp and read in tap and state. The lambdas hold it by reference, so it is declared
    // out here, where it outlives them.
    std::shared_ptr<CvvCodeSheet> sheet;
    checkRule({.method = "PUT",
               .path = kCvvVerify,
               .good = [] { return Answer::envelope(200, "success"); },
               .setUp =
                   [&] {
                       sheet = shown(true);
                       type(sheet, "123456");
                   },
               .tap = [&] { synthetic_touches::tap(continueButton(sheet)); },
               .state = [&] {
                   const bool done = !received.empty();
                   EXPECT_LE(received.size(), 1u);
                   // Both directions at once: a sheet still open has handed nothing on, and a
                   // closed one has.
                   EXPECT_EQ(done, !sheet->window()) << "the caller hears of confirmed codes only";
                   // A code the server refused is cleared for the next one; one without an
                   // answer stays for another try.
                   const auto text = fieldOf(sheet)->text().value_or("");
                   // The text alone is not enough: with Continue off, the person could not try
                   // again.
                   const bool kept = text == "123456" && continueButton(sheet)->isEnabled();
                   return ScreenState{.usable = sheet->window() && (kept || text.empty()), .succeeded = done};
               }});
}
VORLIX_FAULT_TABLE(CvvCodeSheetFaultTest);

} // namespace

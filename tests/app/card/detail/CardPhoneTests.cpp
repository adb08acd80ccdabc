// The card's phone page against the peer: the Continue rule, the two requests in order with the
// values read at the tap, digits-only rows, failures that keep the page and are told once, one
// verification per tap, the page gone while the verification runs, and the fault table.
#include "app/account/UserManager.hpp"
#include "app/account/kyc/view/KycCell.hpp"
#include "app/account/kyc/view/KycPhoneCell.hpp"
#include "app/card/detail/CardPhoneViewController.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/CountryViewController.hpp"
#include "devserver/service/Sandbox.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/net/HTTPClient.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/support/FaultTable.hpp"
#include "tests/app/support/HeldAddress.hpp"
#include "tests/app/support/RegionPicking.hpp"
#include "tests/app/support/StoreTest.hpp"
#include "tests/app/support/ToastTexts.hpp"
#include "tests/support/ui/ViewQueries.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char* const kVerify = "/user/vcode/verify";
const char* const kChange = "/card/changePhone";
const char* const kRegions = "/user/info/identity/region/list";
// Region and number joined by a hyphen, the form in which the send and verify requests carry them;
// the change request sends the two parts separately.
const char* const kDest = "+86-13800000000";

class CardPhoneTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // The card with id 7 is the one open() hands to the page and the one whose phone is read
        // back from the peer at the end.
        ASSERT_TRUE(sandbox().setCards(email, R"([{"cardId":7,"cardAssetId":17,"currency":"USD","status":"ACTIVE"}])"));
        signIn(email);
    }
    // Runs what is ready on the main loop but does not wait for the network. Helpers that start
    // requests therefore wait for the answers first and then drain, so that the page has handled
    // them.
    static void drain() { RunLoop::main().runUntilIdle(); }

    // The page as the phone route opens it, once the user has been proven (the e-mail code its
    // sheet verifies at the peer).
    std::shared_ptr<CardPhoneViewController> open(bool withCard = true)
    {
        proveSignInAtPeer();
        page = make<CardPhoneViewController>();
        // Without a card the page keeps its card unset, which is the case of the test where
        // Continue only closes the keyboard.
        if (withCard) {
            CardModel card;
            card.cardId = 7;
            page->card = card;
        }
        navigation->pushViewController(page, false);
        drain();
        page->view()->layoutIfNeeded();
        return page;
    }
    // Row 0 holds the region and number, row 1 the code. Both are looked up through `page` at each
    // call, so after another open() they refer to the new page.
    std::shared_ptr<KycPhoneCell> phoneRow() const { return std::dynamic_pointer_cast<KycPhoneCell>(page->table()->cellForRow({0, 0})); }
    std::shared_ptr<KycCell> codeRow() const { return std::dynamic_pointer_cast<KycCell>(page->table()->cellForRow({0, 1})); }
    std::shared_ptr<UIButton> continueButton() const { return findButton(page->view(), "Continue"); }

    void pickRegion(const std::string& code)
    {
        // Counted before the tap, since the list may have been answered earlier in the same test;
        // the wait is for one answer more than that.
        const std::size_t before = answered(kRegions);
        synthetic_touches::tap(find<UIButton>(phoneRow()->field()->leftView()));
        drain();
        ASSERT_TRUE(waitForAnswers(kRegions, before + 1));
        drain();
        ASSERT_TRUE(pickRegionInPicker(*navigation, code)) << code;
        drain();
    }
    // The user empties the row's field, types (or pastes) the text and closes the keyboard.
    static void enter(const std::shared_ptr<KycCell>& row, const std::string& text, bool paste = false)
    {
        auto field = row->field();
        field->becomeFirstResponder();
        // The length is in bytes, which equals the number of characters for the digits the rows
        // keep.
        const std::size_t length = field->text().value_or("").size();
        field->selectForTesting({0, length});
        // The old text is selected and deleted the way a person does it, and the new one typed or
        // pasted, so the row's own filtering and reporting run. Assigning the text directly would
        // not show that they work. An empty text just leaves the field cleared.
        if (length > 0) {
            field->deleteBackwardForTesting();
        }
        if (!text.empty()) {
            paste ? field->pasteForTesting(text) : field->typeForTesting(text);
        }
        field->resignFirstResponder();
        drain();
    }
    // The form filled: +86, the number and the code the peer issued for it.
    void fill()
    {
        // The order matters: without a region Get Code sends nothing, and the code can be read
        // from the peer only once it has been issued. A failed ASSERT in a helper returns from
        // that helper alone, so the wrapping macro is what stops this function too.
        ASSERT_NO_FATAL_FAILURE(pickRegion("+86"));
        enter(phoneRow(), "13800000000");
        ASSERT_NO_FATAL_FAILURE(askForCode());
        enter(codeRow(), sandbox().lastCode(kDest, "PHONE"));
    }
    void askForCode()
    {
        const auto before = requestsTo("/user/vcode/send").size();
        synthetic_touches::tap(find<UIButton>(phoneRow()->field()->rightView()));
        // The request having arrived is not enough, as its answer may still be on the way; the
        // second condition waits until nothing is in flight. Comparing with the earlier count lets
        // a test ask for a code more than once.
        ASSERT_TRUE(waitFor([&] {
            return requestsTo("/user/vcode/send").size() > before && HTTPClient::shared().requestsInFlight() == 0;
        }));
        drain();
    }
    // The page open and filled, Continue tapped, and the good answer of the verification held.
    void continueWhileTheVerificationIsHeld()
    {
        open();
        ASSERT_NO_FATAL_FAILURE(fill());
        server.script("PUT", kVerify, Answer::envelope(200, "").held());
        synthetic_touches::tap(continueButton());
        // Waits for the arrival of the request only. With the answer held, a wait for nothing in
        // flight would not end until releaseHeld().
        ASSERT_TRUE(waitFor([&] { return requestsTo(kVerify).size() == 1; }));
        drain();
    }
    // Continue, then every request it started answered.
    void tapContinue()
    {
        synthetic_touches::tap(continueButton());
        ASSERT_TRUE(waitFor([] { return HTTPClient::shared().requestsInFlight() == 0; }));
        drain();
    }
    // Region, number and code in that order; the digits test picks the number as [1] and the code
    // as [2].
    std::vector<std::string> values() const
    {
        return {phoneRow()->region(), phoneRow()->field()->text().value_or(""), codeRow()->field()->text().value_or("")};
    }
    // Looks through all recorded toasts, so it tells that a text was shown but not how often.
    // Tests that need "once" compare toastTexts() after clearing the records.
    bool sawToast(const std::string& text) const
    {
        for (const auto& toast : ToastCenter::shared().toasts()) {
            if (toast.text == text) {
                return true;
            }
        }
        return false;
    }

    // This reference keeps the page alive even after it is popped, so a test that needs the page
    // gone has to reset it as well.
    std::shared_ptr<CardPhoneViewController> page;
};

// The whole path against the peer: ask for a code, verify the number with it, change the card's
// phone, then close the page. Each request is checked for its fields and for being sent exactly
// once.
TEST_F(CardPhoneTest, VerifiesTheNewNumberThenChangesItAndCloses)
{
    open();
    EXPECT_EQ(page->title(), "Modify mobile number");
    EXPECT_FALSE(continueButton()->isEnabled()) << "nothing reported yet";
    ASSERT_NO_FATAL_FAILURE(fill());
    const auto sent = requestsTo("/user/vcode/send");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].field("dest"), kDest);
    EXPECT_EQ(sent[0].field("type"), "PHONE");
    EXPECT_TRUE(continueButton()->isEnabled());

    tapContinue();
    const auto verified = requestsTo(kVerify);
    ASSERT_EQ(verified.size(), 1u);
    EXPECT_EQ(verified[0].field("dest"), kDest);
    EXPECT_EQ(verified[0].field("type"), "PHONE");
    EXPECT_EQ(verified[0].field("verificationCode"), sandbox().lastCode(kDest, "PHONE"));
    const auto changed = requestsTo(kChange);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].field("cardId"), "7");
    EXPECT_EQ(changed[0].field("countryCode"), "+86");
    EXPECT_EQ(changed[0].field("mobilePhone"), "13800000000");
    EXPECT_TRUE(sawToast("Successful"));
    EXPECT_EQ(navigation->topViewController(), screen) << "the page is popped";
    EXPECT_FALSE(anIndicatorShows());
    // Read back from the peer, so the change is known to have been stored and not merely sent.
    EXPECT_EQ(sandbox().cardPhone(email, 7), (std::pair<std::string, std::string>{"+86", "13800000000"}));
}

// The page starts with the region of the account's own number, so Get Code asks for a code at
// once; an account without a number (a new one) starts with none, its button shows the marker
// alone, and Get Code sends nothing and asks the person to select the area code, until one is
// picked.
TEST_F(CardPhoneTest, TheRegionStartsAsTheAccountsOwnOrThePersonIsAskedToSelectOne)
{
    // The row's error label is found by its red text colour among the visible labels; an empty
    // result means no error is on show.
    const auto errorLine = [this] {
        for (const auto& child : phoneRow()->contentView()->subviews()) {
            if (auto label = std::dynamic_pointer_cast<UILabel>(child); label && !label->isHidden() && label->textColor() == Color::systemRed()) {
                return label->text().value_or("");
            }
        }
        return std::string();
    };
    // A function rather than a stored button, because the test opens a second page halfway.
    const auto countryButton = [this] { return find<UIButton>(phoneRow()->field()->leftView()); };
    open();
    EXPECT_EQ(phoneRow()->region(), "");
    EXPECT_EQ(countryButton()->currentTitle(), "⌵");
    // With a number in place, the missing region is the only reason left for Get Code to refuse.
    enter(phoneRow(), "13800000000");
    synthetic_touches::tap(find<UIButton>(phoneRow()->field()->rightView()));
    drain();
    EXPECT_EQ(errorLine(), "Please select the area code");
    EXPECT_TRUE(requestsTo("/user/vcode/send").empty());
    ASSERT_NO_FATAL_FAILURE(pickRegion("+86"));
    ASSERT_NO_FATAL_FAILURE(askForCode());
    ASSERT_EQ(requestsTo("/user/vcode/send").size(), 1u);
    EXPECT_EQ(requestsTo("/user/vcode/send").back().field("dest"), kDest);
    // The starting region is looked at when a page opens, so the account's number is checked on a
    // second page and the first one goes away.
    navigation->popViewController(false);
    drain();

    sandbox().setMobile(email, "+44-7400123456");
    UserManager::updateUserInfo(); // the profile read again, as the app does at its next start
    // The user is already there from the sign-in, so waiting for a user alone would end too early;
    // the wait is for the mobile to be filled in.
    ASSERT_TRUE(waitFor([] { return UserManager::manager().user() && !UserManager::manager().user()->mobile.empty(); }));
    ASSERT_TRUE(waitFor([] { return HTTPClient::shared().requestsInFlight() == 0; }));
    open();
    EXPECT_EQ(phoneRow()->region(), "+44");
    EXPECT_EQ(countryButton()->currentTitle(), "+44 ⌵");
    // Differs from the account's own number in the last digit: only the region is taken over, and
    // the number is still the person's to enter.
    enter(phoneRow(), "7400123457");
    ASSERT_NO_FATAL_FAILURE(askForCode());
    EXPECT_EQ(errorLine(), "");
    // The count covers the whole test, so it includes the request made from the first page.
    ASSERT_EQ(requestsTo("/user/vcode/send").size(), 2u);
    EXPECT_EQ(requestsTo("/user/vcode/send").back().field("dest"), "+44-7400123457");
    enter(codeRow(), sandbox().lastCode("+44-7400123457", "PHONE"));
    tapContinue();
    EXPECT_EQ(sandbox().cardPhone(email, 7), (std::optional<std::pair<std::string, std::string>>{{"+44", "7400123457"}}));
}

TEST_F(CardPhoneTest, ContinueIsEnabledOnlyWithRegionNumberAndCodeAndNoChangeRunning)
{
    open();
    struct Case {
        bool region;
        const char* number;
        const char* code;
        bool enabled;
    };
    // The cases share one page and a region is not taken back once picked, so the case without a
    // region has to come first. Each later case empties or fills just the two fields.
    for (const Case& c : std::vector<Case>{{false, "138", "1234", false},
                                           {true, "", "1234", false},
                                           {true, "138", "", false},
                                           {true, "138", "1234", true}}) {
        SCOPED_TRACE(std::string(c.region ? "region, " : "no region, ") + c.number + ", " + c.code);
        if (c.region && phoneRow()->region().empty()) {
            ASSERT_NO_FATAL_FAILURE(pickRegion("+86"));
        }
        enter(phoneRow(), c.number);
        enter(codeRow(), c.code);
        EXPECT_EQ(continueButton()->isEnabled(), c.enabled);
        if (!c.enabled) {
            // Sends the action directly, past the disabled button, to show that the page's handler
            // refuses an incomplete form too.
            continueButton()->sendActions(UIControlEvents::touchUpInside); // the action checks for itself
            drain();
        }
    }
    EXPECT_TRUE(requestsTo(kVerify).empty()) << "no region: nothing sent";

    // While the change runs, nothing a row reports gives Continue back.
    server.script("PUT", kVerify, Answer::envelope(630, "Verification code error").held());
    synthetic_touches::tap(continueButton());
    ASSERT_TRUE(waitFor([&] { return requestsTo(kVerify).size() == 1; }));
    drain();
    EXPECT_FALSE(continueButton()->isEnabled());
    // The form is complete again after this edit, so only the running change can be what keeps the
    // button disabled.
    enter(codeRow(), "12345");
    EXPECT_FALSE(continueButton()->isEnabled());
    // A second Continue forced during the first must not start another verification; the count
    // after the release shows it.
    continueButton()->sendActions(UIControlEvents::touchUpInside);
    drain();
    server.releaseHeld();
    ASSERT_TRUE(waitFor([] { return HTTPClient::shared().requestsInFlight() == 0; }));
    drain();
    EXPECT_EQ(requestsTo(kVerify).size(), 1u) << "one verification for the taps";
    EXPECT_TRUE(requestsTo(kChange).empty()) << "no change after a refused code";
    // The code edited during the request survives the refusal: the fields show what the person
    // typed last, not what was sent.
    EXPECT_EQ(values(), (std::vector<std::string>{"+86", "138", "12345"}));
    EXPECT_TRUE(continueButton()->isEnabled());
    EXPECT_FALSE(anIndicatorShows());
}

TEST_F(CardPhoneTest, ARefusedChangeKeepsTheValuesAndTheNextContinueRepeatsBothSteps)
{
    open();
    ASSERT_NO_FATAL_FAILURE(fill());
    const auto filled = values();
    // Only the change is scripted, and for one request; the verification goes to the peer. The
    // next Continue therefore meets the peer's own answer and succeeds.
    server.script("POST", kChange, Answer::envelope(401, "No such card"));
    tapContinue();
    EXPECT_EQ(requestsTo(kChange).size(), 1u);
    EXPECT_EQ(navigation->topViewController(), page);
    EXPECT_EQ(values(), filled);
    EXPECT_FALSE(sawToast("Successful"));
    EXPECT_TRUE(continueButton()->isEnabled());

    tapContinue();
    // Two verifications for two taps: an earlier success is not remembered, so a retry starts
    // again from the first step.
    EXPECT_EQ(requestsTo(kVerify).size(), 2u);
    EXPECT_EQ(requestsTo(kChange).size(), 2u);
    EXPECT_TRUE(sawToast("Successful"));
}

TEST_F(CardPhoneTest, TheChangeCarriesTheVerifiedNumberEvenWhenItIsEditedMeanwhile)
{
    ASSERT_NO_FATAL_FAILURE(continueWhileTheVerificationIsHeld());
    // Edited between the two requests. Reading the field again for the change would send
    // 13900000000, a number nobody verified, so the values taken at the tap have to be carried
    // through.
    enter(phoneRow(), "13900000000");
    server.releaseHeld();
    ASSERT_TRUE(waitFor([&] { return requestsTo(kChange).size() == 1 && HTTPClient::shared().requestsInFlight() == 0; }));
    drain();
    EXPECT_EQ(requestsTo(kChange)[0].field("mobilePhone"), "13800000000");
    EXPECT_EQ(requestsTo(kChange)[0].field("countryCode"), "+86");
}

// A number typed or pasted the way people write one keeps its digits, so the code goes to the
// number that Continue verifies and changes.
TEST_F(CardPhoneTest, TheRowsKeepOnlyDigitsSoAWrittenNumberIsChangedEndToEnd)
{
    open();
    ASSERT_NO_FATAL_FAILURE(pickRegion("+86"));
    struct Case {
        const char* typed;
        bool paste;
        const char* kept;
    };
    // Each text replaces the one before, so what is kept comes from that text alone.
    // "138&type=EMAIL" loses all but 138, and the full-width digits leave nothing, since only
    // ASCII digits count. The last case types the text that the first one pastes.
    for (const Case& c : std::vector<Case>{{"138 0000 0000", true, "13800000000"},
                                           {"138-0000-0000\n", true, "13800000000"},
                                           {"138&type=EMAIL", true, "138"},
                                           {"１３８", true, ""},
                                           {"138 0000 0000", false, "13800000000"}}) {
        SCOPED_TRACE(c.typed);
        enter(phoneRow(), c.typed, c.paste);
        EXPECT_EQ(values()[1], c.kept);
    }
    enter(codeRow(), " 12=34 ", true);
    EXPECT_EQ(values()[2], "1234");

    enter(phoneRow(), "138 0000 0000", true);
    ASSERT_NO_FATAL_FAILURE(askForCode());
    ASSERT_EQ(requestsTo("/user/vcode/send").size(), 1u);
    EXPECT_EQ(requestsTo("/user/vcode/send")[0].field("dest"), kDest);
    // Pasted with a space and a line break around it; the peer accepts it only if the row strips
    // both.
    enter(codeRow(), " " + sandbox().lastCode(kDest, "PHONE") + "\n", true);
    ASSERT_TRUE(continueButton()->isEnabled());
    tapContinue();
    ASSERT_EQ(requestsTo(kChange).size(), 1u);
    EXPECT_EQ(requestsTo(kChange)[0].field("mobilePhone"), "13800000000");
    EXPECT_TRUE(sawToast("Successful"));
    EXPECT_EQ(sandbox().cardPhone(email, 7), (std::pair<std::string, std::string>{"+86", "13800000000"}));
}

TEST_F(CardPhoneTest, AWrongCodeIsToldOnceAndARefusedCodeRequestToo)
{
    open();
    ASSERT_NO_FATAL_FAILURE(fill());
    const std::string issued = sandbox().lastCode(kDest, "PHONE");
    // A code certain to be wrong: six zeros, unless that is the very code issued, in which case
    // the last digit becomes 1.
    enter(codeRow(), issued == "000000" ? "000001" : "000000");
    // Cleared so that the exact comparison below sees only what this Continue reports; a message
    // told twice would give two entries.
    ToastCenter::shared().clearRecords();
    tapContinue();
    EXPECT_EQ(toastTexts(), std::vector<std::string>{"Verification code error"});
    EXPECT_TRUE(requestsTo(kChange).empty());
    EXPECT_EQ(navigation->topViewController(), page);
    EXPECT_TRUE(continueButton()->isEnabled());

    // "Get Code" refused with a code the request layer leaves to the screen.
    RunLoop::main().advance(61);
    // fill() already used Get Code on this page, so the clock is moved on by 61 to have the button
    // ready for a second request.
    drain();
    ToastCenter::shared().clearRecords();
    server.script("POST", "/user/vcode/send", Answer::envelope(513, "Too many codes"));
    ASSERT_NO_FATAL_FAILURE(askForCode());
    EXPECT_EQ(toastTexts(), std::vector<std::string>{"Too many codes"});
    EXPECT_TRUE(find<UIButton>(phoneRow()->field()->rightView())->isEnabled());
}

// After ten wrong codes the peer holds the number (631): each "Get Code" tells the peer's words
// and the button stays usable, with no countdown.
TEST_F(CardPhoneTest, AHeldNumberIsToldInThePeersWordsAndStartsNoCountdown)
{
    // The number is put on hold before the page opens, so the very first Get Code meets the
    // refusal.
    HeldAddress held(sandbox(), kDest, SendCodeType::phone);
    ASSERT_TRUE(held.hold());
    open();
    ASSERT_NO_FATAL_FAILURE(pickRegion("+86"));
    enter(phoneRow(), "13800000000");
    forgetToasts();
    for (int tap = 1; tap <= 2; ++tap) {
        ASSERT_NO_FATAL_FAILURE(askForCode());
        // The toasts are not cleared between the taps, so the expected list grows with them: one
        // entry after the first tap, two after the second.
        EXPECT_EQ(toastTexts(), std::vector<std::string>(tap, HeldAddress::words("en")));
        // Time is moved on by one step, so a countdown, had one started, would show in the title
        // or in the disabled button.
        RunLoop::main().advance(1);
        drain();
        auto get = find<UIButton>(phoneRow()->field()->rightView());
        EXPECT_TRUE(get->isEnabled()) << "no countdown";
        EXPECT_EQ(get->currentTitle(), "Get Code");
    }
}

TEST_F(CardPhoneTest, WithoutACardContinueOnlyClosesTheKeyboard)
{
    // The form is filled in completely, which leaves the missing card as the only reason for
    // Continue to send nothing.
    open(false);
    ASSERT_NO_FATAL_FAILURE(pickRegion("+86"));
    enter(phoneRow(), "138");
    enter(codeRow(), "1234");
    // enter() closes the keyboard when it is done, so the field is focused again to give Continue
    // something to close.
    phoneRow()->field()->becomeFirstResponder();
    drain();
    ASSERT_TRUE(phoneRow()->field()->isFirstResponder());
    continueButton()->sendActions(UIControlEvents::touchUpInside); // the keyboard may cover the button
    drain();
    EXPECT_FALSE(phoneRow()->field()->isFirstResponder()) << "the keyboard closes";
    EXPECT_TRUE(requestsTo(kVerify).empty());
    EXPECT_FALSE(anIndicatorShows());
}

TEST_F(CardPhoneTest, ThePageGoneWhileTheVerificationRunsSendsNothingFurtherAndLeavesNoIndicator)
{
    ASSERT_NO_FATAL_FAILURE(continueWhileTheVerificationIsHeld());
    EXPECT_TRUE(anIndicatorShows());
    navigation->popViewController(false);
    // Popping alone would leave the page alive through the test's own reference, and the answer
    // would still find it. With both gone, the good answer arrives for a page that no longer
    // exists.
    page.reset();
    drain();
    server.releaseHeld();
    ASSERT_TRUE(waitFor([] { return HTTPClient::shared().requestsInFlight() == 0; }));
    drain();
    EXPECT_TRUE(requestsTo(kChange).empty());
    // The indicator was up while the verification ran, so it must be taken down even though the
    // page is gone by the time the answer comes.
    EXPECT_FALSE(anIndicatorShows());
}

// Adds the shared fault cases to the fixture above, so its helpers for opening and filling the
// page serve here too.
class CardPhoneFaultTest : public FaultTest<CardPhoneTest> {};

TEST_P(CardPhoneFaultTest, EndsInAStateThePersonUnderstands)
{
    // Describes one request to the shared check: which one is disturbed, its good answer, how to
    // reach the tap, and how to read the screen afterwards. The fault itself comes from the test's
    // parameter.
    checkRule({
        .method = "PUT",
        .path = kVerify,
        .good = [] { return Answer::envelope(200, ""); },
        .setUp =
            [&] {
                // Goes back to the root first, so that a page left from an earlier run is not
                // under the new one.
                navigation->popToRootViewController(false);
                drain();
                open();
                ASSERT_NO_FATAL_FAILURE(pickRegion("+86"));
                enter(phoneRow(), "13800000000");
                // A fixed code will do, as no code was requested and the verification's answer is
                // scripted.
                enter(codeRow(), "123456");
                // The verification is scripted: the peer takes the number only once verified.
                sandbox().setPhoneVerified(email, kDest);
            },
        .tap = [&] { synthetic_touches::tap(continueButton()); },
        .state =
            [&] {
                // Success is judged by the page having closed. Still open, it counts as usable
                // only if Continue can be tapped again and all three values are intact. The test
                // for the page comes first, so a popped page's rows are not read.
                const bool onPage = navigation->topViewController() == page;
                return ScreenState{
                    .usable = onPage && continueButton()->isEnabled() &&
                              values() == std::vector<std::string>{"+86", "13800000000", "123456"},
                    .succeeded = !onPage,
                };
            },
        .doneToast = "Successful",
    });
}
VORLIX_FAULT_TABLE(CardPhoneFaultTest);

} // namespace

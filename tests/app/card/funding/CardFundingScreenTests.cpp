// The deposit and withdraw pages against the peer over loopback: the card they use, the values
// one Confirm sends, the result page by the answer's status, failures that keep the page, one
// request per operation however often Confirm is tapped, and the fault table.
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/base/view/EdgeLabel.hpp"
#include "app/card/CardsManager.hpp"
#include "app/card/funding/CardDepositViewController.hpp"
#include "app/card/funding/CardWithdrawViewController.hpp"
#include "app/card/funding/DepositAmountSelectAssetView.hpp"
#include "app/card/funding/DepositAmountView.hpp"
#include "app/card/funding/DepositCardSheet.hpp"
#include "app/card/funding/DepositCardView.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/ResultViewController.hpp"
#include "app/wallet/AssetsManager.hpp"
#include "app/account/UserManager.hpp"
#include "devserver/service/Sandbox.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/CALayer.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/support/FaultTable.hpp"
#include "tests/app/support/FundingTest.hpp"

#include <gtest/gtest.h>

namespace {

// c1 LOCKED comes first; c2 and c3 are ACTIVE.
const char* kCards =
    R"([{"cardId":1,"cardAssetId":11,"cardNumber":"5288001122330001","currency":"USD","decimalPlaces":2,"balance":"40","status":"LOCKED"},)"
    R"({"cardId":2,"cardAssetId":12,"cardNumber":"5288001122334321","currency":"USD","decimalPlaces":2,"balance":"5","status":"ACTIVE"},)"
    R"({"cardId":3,"cardAssetId":13,"cardNumber":"5288001122339999","currency":"EUR","decimalPlaces":2,"balance":"100","status":"ACTIVE"}])";

const char* kDeposit = "/cardAsset/deposit";
const char* kWithdraw = "/cardAsset/withdraw";

// Signs in with three cards at the peer and in the app's cache, then opens either page above an
// opener. A test types an amount, taps Confirm and waits with settle() before it reads the stack.
// The first card is there to be skipped, and the other two differ in balance and currency, so a
// mix-up between cards shows in the values.
class FundingScreenTest : public FundingTest {
protected:
    void SetUp() override
    {
        FundingTest::SetUp();
        // This changes the peer alone; the app's cache learns of the cards through the update that
        // follows.
        ASSERT_TRUE(server.sandbox().setCards(email, kCards));
        bool loaded = false;
        CardsManager::updateCards([&] { loaded = true; });
        // The cache must be full before a page opens, since a deposit page without a given card
        // chooses one from it.
        ASSERT_TRUE(waitFor([&] { return loaded; }));
        // The sign-in filled the asset cache already: this reload is answered before a test
        // counts the loads.
        const auto assetLoads = answered("/asset/list");
        AssetsManager::getAssets();
        ASSERT_TRUE(waitForAnswers("/asset/list", assetLoads + 1));
        opener = make<UIViewController>();
        navigation = make<BaseNavigationViewController>(opener);
        window->setRootViewController(navigation);
        drain();
    }

    // The page on top of the opener, as the routes and the wallet push it, once the reload of
    // the balances it asks for as it appears has been answered.
    template <class Screen>
    std::shared_ptr<Screen> open(const std::optional<CardModel>& card = std::nullopt)
    {
        auto screen = make<Screen>();
        if (card) {
            // The card is set before the push, so the page appears with it. Without a card the
            // setter is left alone and the page makes its own choice.
            screen->setCard(card);
        }
        // Counted before the push, because appearing is what starts the reload. A count taken
        // later might already include it.
        const auto assetLoads = answered("/asset/list");
        navigation->pushViewController(screen, false);
        drain();
        // Without this wait the "Available" text and the cap could still come from the balances of
        // an earlier load.
        EXPECT_TRUE(waitForAnswers("/asset/list", assetLoads + 1));
        drain();
        screen->view()->layoutIfNeeded();
        return screen;
    }
    // The withdraw page for the card c2, or the deposit page, which takes c2 itself.
    std::shared_ptr<UIViewController> openPage(bool withdrawing)
    {
        // The withdraw page is given its card. The deposit page arrives at the same one because c2
        // is the first ACTIVE card, which lets one test body serve both pages.
        if (withdrawing) {
            return open<CardWithdrawViewController>(cached(2));
        }
        return open<CardDepositViewController>();
    }
    static CardModel cached(std::int64_t cardId)
    {
        for (const auto& card : CardsManager::manager().cards) {
            if (card.cardId == cardId) {
                return card;
            }
        }
        // An id that is not in the cache gives a default card instead of an error.
        return {};
    }
    static std::shared_ptr<DepositAmountView> entry(const std::shared_ptr<UIViewController>& screen)
    {
        return find<DepositAmountView>(screen->view());
    }
    static std::string amount(const std::shared_ptr<UIViewController>& screen)
    {
        // Needs a page that has an amount entry; a field without text reads as an empty string.
        return entry(screen)->field->text().value_or("");
    }
    static std::string chip(const std::shared_ptr<UIViewController>& screen)
    {
        const auto& asset = entry(screen)->selectAssetView->asset();
        // Empty when no asset is chosen, so comparing with a currency fails instead of reading a
        // missing value.
        return asset ? asset->currency : "";
    }
    // The last four digits the card row shows.
    static std::string rowNumber(const std::shared_ptr<UIViewController>& screen)
    {
        auto row = find<DepositCardView>(screen->view());
        // The digits are recognised by their length of exactly four, so no other label of that
        // length may come before them in the row. A match is known to have text, which is why the
        // next line can read it directly.
        auto label = row ? find<UILabel>(row, [](const UILabel& l) { return l.text().value_or("").size() == 4; }) : nullptr;
        return label ? *label->text() : "";
    }
    // Searches the whole window, so it returns the Confirm of whichever page is showing, the
    // result page's included.
    std::shared_ptr<UIButton> confirmButton() const { return findButton(window, "Confirm"); }
    // The user empties the field, types `text` and closes the keyboard.
    void type(const std::shared_ptr<UIViewController>& screen, const std::string& text)
    {
        auto field = entry(screen)->field;
        const std::size_t length = field->text().value_or("").size();
        // The whole text is selected first, so one deletion empties the field whatever its length.
        // Amounts are plain digits and points, so the byte count equals the number of characters.
        field->selectForTesting({0, length});
        if (length > 0) {
            field->deleteBackwardForTesting();
        }
        if (!text.empty()) {
            field->typeForTesting(text);
        }
        // Editing is ended as a user would end it, so that what the page does on leaving the field
        // has happened before a test reads it.
        field->resignFirstResponder();
        drain();
    }
    void pickAsset(const std::shared_ptr<UIViewController>& screen, int row)
    {
        synthetic_touches::tap(entry(screen)->selectAssetView);
        drain();
        // Rows count from 0. With the assets of a new user, 0 is USDT and 2 is USD, while EUR is
        // the one chosen at the start.
        pickRow(row);
    }
    void tapConfirm()
    {
        // A real touch, which a disabled button ignores. Tests that want to reach the action
        // behind a disabled button call sendActions instead.
        synthetic_touches::tap(confirmButton());
        drain();
    }
    // Waits until every answer of `path` has been handled.
    void settle(const std::string& path, std::size_t answers)
    {
        // The number is the total for the path since the test began, so callers that use a path
        // more than once add to a count taken before the tap.
        ASSERT_TRUE(waitForAnswers(path, answers));
        drain();
    }
    std::shared_ptr<ResultViewController> resultOnTop() const
    {
        return std::dynamic_pointer_cast<ResultViewController>(navigation->topViewController());
    }
    std::vector<std::string> resultTexts() const
    {
        auto result = resultOnTop();
        if (!result) {
            // No result page gives an empty list, which differs from any expected triple. Callers
            // that index into it must check the size first.
            return {};
        }
        const auto image = result->imageView()->image();
        return {image ? image->name() : "", result->titleLabel()->text().value_or(""),
                result->subtitleLabel()->text().value_or("")};
    }
    std::size_t resultPages() const
    {
        // Looks through the whole stack and not just at its top, so a second result page hidden
        // under the first is counted too.
        std::size_t pages = 0;
        for (const auto& screen : navigation->viewControllers()) {
            pages += std::dynamic_pointer_cast<ResultViewController>(screen) ? 1 : 0;
        }
        return pages;
    }
    // Holds the toasts of the whole test so far; a caller interested in the latest ones must clear
    // the list or remember its earlier length.
    static std::vector<std::string> toastTexts()
    {
        std::vector<std::string> texts;
        for (const auto& toast : ToastCenter::shared().toasts()) {
            texts.push_back(toast.text);
        }
        return texts;
    }

    std::shared_ptr<UIViewController> opener;
    std::shared_ptr<BaseNavigationViewController> navigation;
};

TEST_F(FundingScreenTest, DepositWithoutACardTakesTheFirstActiveOneAndMovesTheMoneyOnTheChosenAsset)
{
    auto deposit = open<CardDepositViewController>();
    ASSERT_TRUE(deposit->card());
    EXPECT_EQ(deposit->card()->cardId, 2) << "the LOCKED card that comes first is skipped";
    EXPECT_EQ(rowNumber(deposit), "4321");
    EXPECT_EQ(chip(deposit), "EUR") << "the default asset";
    EXPECT_TRUE(findLabel(deposit->view(), "Received Card"));
    EXPECT_EQ(deposit->title(), "Deposit");

    // The wallet holds 12.5 EUR, so 20 is cut down to that. The same 20 stands once USDT is
    // chosen, of which there is enough.
    type(deposit, "20");
    EXPECT_EQ(amount(deposit), "12.5") << "capped at the EUR balance";
    pickAsset(deposit, 0);
    EXPECT_EQ(chip(deposit), "USDT");
    type(deposit, "20");
    EXPECT_EQ(amount(deposit), "20");
    EXPECT_TRUE(confirmButton()->isEnabled());

    const auto answers = requestsTo(kDeposit).size();
    tapConfirm();
    ASSERT_NO_FATAL_FAILURE(settle(kDeposit, answers + 1));
    const auto sent = requestsTo(kDeposit);
    ASSERT_EQ(sent.size(), answers + 1);
    // The request names the card's asset, 12, and not the card's id, which is 2.
    EXPECT_EQ(sent.back().field("cardAssetId"), "12");
    EXPECT_EQ(sent.back().field("fromAmount"), "20");
    EXPECT_EQ(sent.back().field("fromAssetId"), "1");

    EXPECT_EQ(resultTexts(), (std::vector<std::string>{"icon_success", "Success", "Deposit has been successful"}));
    // Two pages, the opener and the result: the deposit page was replaced, so going back cannot
    // lead to a form already sent.
    ASSERT_EQ(navigation->viewControllers().size(), 2u) << "the result page takes the deposit page's place";
    EXPECT_EQ(navigation->viewControllers().front(), opener);
    // USDT to USD at 1.0002: 20.004, rounded to the card's 2 places.
    EXPECT_EQ(server.sandbox().assetBalance(email, "USDT"), "230.126");
    // The card held 5 and receives 20.00, the rounded value, which makes 25.
    EXPECT_EQ(server.sandbox().cardBalance(email, 12), "25");
    EXPECT_EQ(server.sandbox().conservationProblems(), std::vector<std::string>{});

    // This Confirm belongs to the result page, as the deposit page has left the window by now.
    synthetic_touches::tap(findButton(window, "Confirm"));
    drain();
    EXPECT_EQ(navigation->topViewController(), opener) << "the result page's Confirm leads back to the opener";
}

TEST_F(FundingScreenTest, DepositKeepsAGivenCardAndAPickChangesOnlyTheCard)
{
    // c2 comes before c3 in the cache, so a page that ignored the given card would show 4321.
    auto deposit = open<CardDepositViewController>(cached(3));
    EXPECT_EQ(rowNumber(deposit), "9999") << "the card given, whatever the cache holds first";
    // USD is not the default, so the check after the pick can tell an asset that was kept from one
    // that was reset.
    pickAsset(deposit, 2);
    type(deposit, "7");
    synthetic_touches::tap(find<DepositCardView>(deposit->view()));
    drain();
    ASSERT_TRUE(std::dynamic_pointer_cast<DepositCardSheet>(popupOnScreen())) << (popupOnScreen() ? "another popup" : "no popup");
    EXPECT_EQ(markedRow(), std::nullopt) << "the first showing marks no row";
    // The first row of the sheet is c2: the LOCKED c1 is not offered.
    pickRow(0);
    EXPECT_EQ(deposit->card()->cardId, 2);
    EXPECT_EQ(rowNumber(deposit), "4321");
    // The amount survives because a deposit is capped by the wallet's asset, which the pick of
    // another card leaves alone.
    EXPECT_EQ(amount(deposit), "7");
    EXPECT_EQ(chip(deposit), "USD");

    synthetic_touches::tap(find<DepositCardView>(deposit->view()));
    drain();
    EXPECT_EQ(markedRow(), 0) << "the card picked last";
    // Closes the sheet without a choice.
    tapBackdrop();
}

TEST_F(FundingScreenTest, DepositConfirmIsEnabledOnlyForAnAmountAboveZeroAndWithoutACardSendsNothing)
{
    auto deposit = open<CardDepositViewController>();
    // Texts a user can leave in the field that hold no amount above zero, among them a lone point
    // and a row of zeros.
    for (const char* text : {"", "0", "0.00", ".", "000"}) {
        SCOPED_TRACE(std::string("\"") + text + "\"");
        type(deposit, text);
        EXPECT_FALSE(confirmButton()->isEnabled());
        confirmButton()->sendActions(UIControlEvents::touchUpInside); // confirm() checks for itself
        drain();
    }
    type(deposit, "0.5");
    EXPECT_TRUE(confirmButton()->isEnabled());
    // The button was enabled for 0.5 but not pressed, so even now nothing may have been sent.
    EXPECT_TRUE(requestsTo(kDeposit).empty());

    // Within one currency nothing is converted: a card of whole euros cannot take 533.3 EUR from
    // the wallet, which the server would refuse as well (it once credited 533).
    auto whole = cached(3);
    // Changes a copy; the card in the cache keeps its 2 places. Card and default asset are both in
    // EUR, which makes this a transfer without conversion.
    whole.decimalPlaces = 0;
    auto euros = open<CardDepositViewController>(whole);
    // 0.5 was accepted above for a card with 2 places and is refused by this one with none, while
    // the whole 5 passes.
    for (const auto& [text, enabled] : {std::pair{"533.3", false}, std::pair{"0.5", false}, std::pair{"5", true}}) {
        SCOPED_TRACE(text);
        type(euros, text);
        EXPECT_EQ(confirmButton()->isEnabled(), enabled);
        if (!enabled) {
            confirmButton()->sendActions(UIControlEvents::touchUpInside);
            drain();
        }
    }
    EXPECT_TRUE(requestsTo(kDeposit).empty());
    // Leaves both pages behind before the cards in the cache are replaced.
    navigation->popToRootViewController(false);
    drain();

    // No active card in the cache: the row stays empty and Confirm sends nothing.
    ASSERT_TRUE(server.sandbox().setCards(email, R"([{"cardId":1,"cardAssetId":11,"status":"LOCKED"}])"));
    bool loaded = false;
    CardsManager::updateCards([&] { loaded = true; });
    ASSERT_TRUE(waitFor([&] { return loaded; }));
    auto empty = open<CardDepositViewController>();
    // The one card left is LOCKED, and a page does not fall back to it.
    EXPECT_FALSE(empty->card());
    // The amount is a good one, so it can only be the missing card that holds the request back.
    type(empty, "1");
    tapConfirm();
    EXPECT_TRUE(requestsTo(kDeposit).empty());
    EXPECT_EQ(navigation->topViewController(), empty);
}

TEST_F(FundingScreenTest, AfterADepositEveryPageOffersTheBalancesAsTheyAreNow)
{
    // A withdraw page left on the stack under the deposit, capped at the card's 5.
    auto withdraw = open<CardWithdrawViewController>(cached(2));
    // A withdrawal is capped by the card's balance, a deposit by that of the wallet's asset, hence
    // 5 here and 12.5 below.
    EXPECT_EQ(entry(withdraw)->field->placeholder(), "Available 5");
    auto deposit = open<CardDepositViewController>(cached(2));
    EXPECT_EQ(entry(deposit)->field->placeholder(), "Available 12.5") << "EUR, the default asset";
    type(deposit, "10");
    // Counted after both pages have appeared, so their own reloads are not taken for the one that
    // follows the deposit.
    const auto cardLoads = answered("/card/all/list"), assetLoads = answered("/asset/list");
    tapConfirm();
    ASSERT_NO_FATAL_FAILURE(settle(kDeposit, 1));
    ASSERT_TRUE(resultOnTop());
    // 10 EUR at 1.08 reach the card as 10.8 USD; the one reload after the deposit brings both.
    ASSERT_TRUE(waitFor([&] { return answered("/card/all/list") > cardLoads && answered("/asset/list") > assetLoads; }))
        << "the assets and the cards are loaded again after the deposit";
    // Checked before the result page is closed, because a page that appears again asks for the
    // assets by itself.
    EXPECT_EQ(answered("/card/all/list"), cardLoads + 1);
    EXPECT_EQ(answered("/asset/list"), assetLoads + 1);
    drain();
    synthetic_touches::tap(findButton(window, "Confirm"));
    drain();
    ASSERT_EQ(navigation->topViewController(), withdraw);
    // The page was opened with 5 and stayed on the stack: 5 + 10.8 = 15.8. It must follow the
    // refreshed cache and not the card it was given.
    EXPECT_EQ(entry(withdraw)->field->placeholder(), "Available 15.8") << "the cap is the card's new balance";
    // Under the old cap this amount would have been cut to 5.
    type(withdraw, "15.8");
    EXPECT_EQ(amount(withdraw), "15.8");

    // The next deposit page offers what the wallet holds now, and "All" fills it.
    auto again = open<CardDepositViewController>(cached(2));
    // 12.5 less the 10 deposited.
    EXPECT_EQ(entry(again)->field->placeholder(), "Available 2.5");
    // The label inside the entry is the "All" control, which is tapped here in place of typing.
    synthetic_touches::tap(find<EdgeLabel>(entry(again)));
    drain();
    EXPECT_EQ(amount(again), "2.5");
    EXPECT_TRUE(confirmButton()->isEnabled());
}

// Money that reached the wallet from outside the app (a deposit the app did not make) is offered
// by the next page that appears, without a visit to the wallet tab.
TEST_F(FundingScreenTest, APageReadsTheBalancesAsItAppears)
{
    auto deposit = open<CardDepositViewController>(cached(2));
    EXPECT_EQ(entry(deposit)->field->placeholder(), "Available 12.5");
    navigation->popViewController(false);
    drain();
    ASSERT_TRUE(server.sandbox().setAssets(
        email, R"([{"assetId":2,"balance":"20.5","currency":"EUR","decimalPlaces":2,"defaultAsset":true,"type":"FIAT_CURRENCY"}])"));
    // The new balances were set at the peer alone, so 20.5 can reach this page only through the
    // reload made as it appears.
    auto again = open<CardDepositViewController>(cached(2));
    EXPECT_EQ(entry(again)->field->placeholder(), "Available 20.5");
}

TEST_F(FundingScreenTest, TheAmountTakesNoMorePlacesThanItsAssetOrCardKeeps)
{
    ASSERT_TRUE(server.sandbox().setAssets(
        email, R"([{"assetId":2,"balance":"12.5","currency":"EUR","decimalPlaces":2,"defaultAsset":true},)"
               R"({"assetId":4,"balance":"3","currency":"USDT","decimalPlaces":6}])"));
    bool loaded = false;
    // The assets were changed at the peer after the fixture's load, so the cache is filled again
    // before the page picks its default.
    AssetsManager::getAssets([&] { loaded = true; });
    ASSERT_TRUE(waitFor([&] { return loaded; }));
    auto deposit = open<CardDepositViewController>(cached(2));
    // Digits beyond the limit are dropped and not rounded. The USDT case below shows the
    // difference: 1.1234567 becomes 1.123456, where rounding would give 1.123457.
    type(deposit, "1.2345");
    EXPECT_EQ(amount(deposit), "1.23") << "EUR keeps 2 places";
    pickAsset(deposit, 1);
    type(deposit, "1.1234567");
    EXPECT_EQ(amount(deposit), "1.123456") << "USDT keeps 6";
    EXPECT_TRUE(confirmButton()->isEnabled());
    // Back to EUR with an amount of 6 places: told at the entry, and Confirm stays off.
    pickAsset(deposit, 0);
    // Changing the asset does not rewrite what the user typed, so the amount is now too fine for
    // EUR.
    EXPECT_EQ(amount(deposit), "1.123456");
    // The frame around the field carries the warning, so the colour is read from the field's
    // superview.
    EXPECT_EQ(entry(deposit)->field->superview()->layer()->borderColor, Color::systemRed());
    EXPECT_FALSE(confirmButton()->isEnabled());
    // Goes past the disabled button to show that the action refuses the amount as well.
    confirmButton()->sendActions(UIControlEvents::touchUpInside);
    drain();
    EXPECT_TRUE(requestsTo(kDeposit).empty());
    type(deposit, "1.12");
    EXPECT_NE(entry(deposit)->field->superview()->layer()->borderColor, Color::systemRed());
    EXPECT_TRUE(confirmButton()->isEnabled());

    auto withdraw = open<CardWithdrawViewController>(cached(2));
    // For a withdrawal the card decides how many places count, as the money leaves the card.
    type(withdraw, "1.239");
    EXPECT_EQ(amount(withdraw), "1.23") << "the card keeps 2 places";
}

TEST_F(FundingScreenTest, WithdrawShowsTheEstimateAndMovesTheMoneyBack)
{
    auto withdraw = open<CardWithdrawViewController>(cached(2));
    EXPECT_EQ(withdraw->title(), "Withdraw");
    EXPECT_TRUE(findLabel(withdraw->view(), "Withdraw card"));
    EXPECT_EQ(chip(withdraw), "EUR");
    // c2 holds 5, so 9 is cut to that.
    type(withdraw, "9");
    EXPECT_EQ(amount(withdraw), "5") << "capped at the card's balance";
    type(withdraw, "4");
    // The rate comes from the server after the amount is typed, so the label is waited for. At
    // 0.92, 4 USD give 3.68 EUR.
    ASSERT_TRUE(waitFor([&] { return findLabel(withdraw->view(), "1 USD = 0.92 EUR Estimateed recharge 3.68 EUR") != nullptr; }))
        << "the rate and what the EUR asset receives";

    for (const char* text : {"", "0", "0.000"}) {
        type(withdraw, text);
        EXPECT_FALSE(confirmButton()->isEnabled()) << "no amount, no Confirm: " << text;
        confirmButton()->sendActions(UIControlEvents::touchUpInside); // the tap checks for itself
        drain();
    }
    // Covers the direct calls in the loop too: an empty or zero amount is dropped in silence, with
    // neither a request nor a toast.
    EXPECT_TRUE(requestsTo(kWithdraw).empty()) << "nothing above zero, nothing sent";
    EXPECT_TRUE(toastTexts().empty());
    type(withdraw, "0.5");
    EXPECT_TRUE(confirmButton()->isEnabled());

    type(withdraw, "4");
    tapConfirm();
    ASSERT_NO_FATAL_FAILURE(settle(kWithdraw, 1));
    const auto sent = requestsTo(kWithdraw);
    ASSERT_EQ(sent.size(), 1u);
    // The direction is in the field names: the card's asset gives, and the wallet's asset 2, EUR,
    // receives.
    EXPECT_EQ(sent.back().field("cardAssetId"), "12");
    EXPECT_EQ(sent.back().field("fromAmount"), "4");
    EXPECT_EQ(sent.back().field("toAssetId"), "2");
    EXPECT_EQ(resultTexts(), (std::vector<std::string>{"icon_success", "Success", "Withdraw has been successful"}));
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    // 5 - 4 leaves 1 on the card, and the wallet's EUR grow by the estimate shown before: 12.5 +
    // 3.68 = 16.18.
    EXPECT_EQ(server.sandbox().cardBalance(email, 12), "1");
    EXPECT_EQ(server.sandbox().assetBalance(email, "EUR"), "16.18");
    EXPECT_EQ(server.sandbox().conservationProblems(), std::vector<std::string>{});
}

// The counterpart of the deposit test, where a card pick left the amount alone: here the cap
// belongs to the card. 50 fits the 100 on c3, but c2 holds only 5.
TEST_F(FundingScreenTest, WithdrawPickOfACardWithASmallerBalanceRecapsTheAmount)
{
    auto withdraw = open<CardWithdrawViewController>(cached(3));
    type(withdraw, "50");
    EXPECT_EQ(amount(withdraw), "50");
    synthetic_touches::tap(find<DepositCardView>(withdraw->view()));
    drain();
    EXPECT_TRUE(findLabel(popupOnScreen(), "Received Card")) << "the sheet keeps its own title";
    pickRow(0);
    EXPECT_EQ(rowNumber(withdraw), "4321");
    EXPECT_EQ(amount(withdraw), "5");
}

// Only the server's "SUCCESS" reads as done; every answer with a record takes the page's place.
TEST_F(FundingScreenTest, TheResultPageFollowsOnlyTheStatusTheServerGave)
{
    struct Case {
        const char* data; // the answer's data
        std::vector<std::string> deposit;
    };
    // The expected page for any status that is neither exactly "SUCCESS" nor exactly "FAILURE".
    // The comparison minds case, so a lower-case "success" ends here as well, and so does an
    // answer without a status.
    const std::vector<std::string> pending = {"icon_pending", "Pending", "Pending"};
    const std::vector<Case> cases = {
        {R"({"amount":"1","currency":"USD","status":"SUCCESS"})", {"icon_success", "Success", "Deposit has been successful"}},
        {R"({"amount":"1","currency":"USD","status":"FAILURE"})", {"icon_failure", "Failure", "Failure"}},
        {R"({"amount":"1","currency":"USD","status":"PENDING"})", pending},
        {R"({"amount":"1","currency":"USD","status":"PROCESSING"})", pending},
        {R"({"amount":"1","currency":"USD","status":"success"})", pending},
        {R"({"amount":"1","currency":"USD","status":""})", pending},
        {R"({"amount":"1","currency":"USD"})", pending},
    };
    for (bool withdrawing : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(withdrawing ? "withdraw " : "deposit ") + c.data);
            const char* path = withdrawing ? kWithdraw : kDeposit;
            auto screen = openPage(withdrawing);
            type(screen, "1");
            server.script("POST", path, Answer::envelope(200, "", c.data));
            // The paths are used again for case after case, so the wait is for one answer more
            // than before.
            const auto answers = requestsTo(path).size();
            tapConfirm();
            ASSERT_NO_FATAL_FAILURE(settle(path, answers + 1));
            // A copy, because withdrawing differs from the table in one text alone, the subtitle
            // of a success.
            auto expected = c.deposit;
            if (withdrawing && expected[0] == "icon_success") {
                expected[2] = "Withdraw has been successful";
            }
            EXPECT_EQ(resultTexts(), expected);
            EXPECT_EQ(navigation->viewControllers().size(), 2u) << "the money page has left the stack";
            // Clears the result page away, so the next case again starts from the opener.
            navigation->popToRootViewController(false);
            drain();
        }
    }
}

// Each failure must leave the user able to try again: the same page on top, with amount, asset and
// card as they were and Confirm enabled.
TEST_F(FundingScreenTest, AFailureKeepsThePageItsValuesAndConfirm)
{
    struct Case {
        const char* name;
        Answer answer;
        std::vector<std::string> toasts;
    };
    // A message from the server is shown as it came; failures without one show the general network
    // text. A success without a record counts as a failure too, and stays silent unless it brings
    // a message.
    const std::vector<Case> cases = {
        {"803 with a message", Answer::envelope(803, "Insufficient balance"), {"Insufficient balance"}},
        {"803 without a message", Answer::envelope(803, ""), {RS::net_Error()}},
        {"200 without a record", Answer::envelope(200, "", "null"), {}},
        {"200 without a record, with a message", Answer::envelope(200, "Card under review", "null"), {"Card under review"}},
        {"dropped", Answer::dropped(), {RS::net_Error()}},
        {"an HTML page with 502", Answer::raw(502, "<html><body>Bad Gateway</body></html>"), {RS::net_Error()}},
    };
    for (bool withdrawing : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(withdrawing ? "withdraw, " : "deposit, ") + c.name);
            const char* path = withdrawing ? kWithdraw : kDeposit;
            auto screen = openPage(withdrawing);
            // Moves off the default EUR, so that a page which reset itself would be noticed by its
            // chip.
            pickAsset(screen, 2);
            type(screen, "3");
            // Toasts of earlier cases stay in the list; the comparison below starts at this
            // position.
            const auto toastsBefore = toastTexts().size();
            server.script("POST", path, c.answer);
            const auto sent = requestsTo(path).size();
            tapConfirm();
            // Waits for the request to finish and not for an answer, since a dropped connection
            // brings none. The first half matters as well: before the request has started, nothing
            // is in flight either.
            ASSERT_TRUE(waitFor([&] { return requestsTo(path).size() > sent && HTTPClient::shared().requestsInFlight() == 0; }));
            drain();
            EXPECT_EQ(navigation->topViewController(), screen);
            const auto toasts = toastTexts();
            EXPECT_EQ(std::vector<std::string>(toasts.begin() + static_cast<std::ptrdiff_t>(toastsBefore), toasts.end()), c.toasts);
            EXPECT_EQ(amount(screen), "3");
            EXPECT_EQ(chip(screen), "USD");
            EXPECT_EQ(rowNumber(screen), "4321");
            EXPECT_TRUE(confirmButton()->isEnabled());
            navigation->popToRootViewController(false);
            drain();
        }
    }
    EXPECT_EQ(server.sandbox().cardBalance(email, 12), "5") << "no money moved";
}

TEST_F(FundingScreenTest, A402SignsOutWithTheServersOneMessageAndKeepsThePage)
{
    auto deposit = open<CardDepositViewController>();
    type(deposit, "3");
    // Drops earlier toasts, so that a second message for the same failure would show up in the
    // comparison.
    ToastCenter::shared().clearRecords();
    server.script("POST", kDeposit, Answer::envelope(402, "Token invalid"));
    tapConfirm();
    ASSERT_NO_FATAL_FAILURE(settle(kDeposit, 1));
    EXPECT_FALSE(UserManager::isLogin());
    EXPECT_EQ(toastTexts(), std::vector<std::string>{"Token invalid"}) << "one message, the server's";
    // Signing out does not take the page away or empty it; the user still sees what was typed.
    EXPECT_EQ(navigation->topViewController(), deposit);
    EXPECT_EQ(amount(deposit), "3");
}

// While the answer is held, taps and edits send nothing more; the one answer shows one page.
TEST_F(FundingScreenTest, OneOperationPerAnswerHoweverOftenConfirmIsTapped)
{
    for (bool withdrawing : {false, true}) {
        SCOPED_TRACE(withdrawing ? "withdraw" : "deposit");
        const char* path = withdrawing ? kWithdraw : kDeposit;
        auto screen = openPage(withdrawing);
        type(screen, "2");
        // Held, so that the taps and edits below surely happen while the request is running.
        server.script("POST", path, Answer::envelope(200, "", R"({"amount":"2","currency":"USD","status":"SUCCESS"})").held());
        const auto sent = requestsTo(path).size();
        tapConfirm();
        // The button is looked at only after the request has reached the server, so its disabled
        // state belongs to a running request.
        ASSERT_TRUE(waitFor([&] { return requestsTo(path).size() == sent + 1; }));
        EXPECT_FALSE(confirmButton()->isEnabled()) << "disabled while the request runs";
        tapConfirm();
        type(screen, "3"); // the amount callback must not give Confirm back
        EXPECT_FALSE(confirmButton()->isEnabled());
        // Calls the action directly, past the disabled button, so that the page's own guard is
        // tested and not just the look of the button.
        confirmButton()->sendActions(UIControlEvents::touchUpInside);
        drain();
        server.releaseHeld();
        ASSERT_NO_FATAL_FAILURE(settle(path, sent + 1));
        EXPECT_EQ(requestsTo(path).size(), sent + 1);
        // The 3 typed while waiting must not show in what was sent.
        EXPECT_EQ(requestsTo(path).back().field("fromAmount"), "2") << "the values read at the tap";
        EXPECT_EQ(resultPages(), 1u);
        navigation->popToRootViewController(false);
        drain();
    }
}

TEST_F(FundingScreenTest, ASuccessAfterTheUserLeftStillShowsTheOutcome)
{
    auto deposit = open<CardDepositViewController>();
    type(deposit, "2");
    server.script("POST", kDeposit, Answer::envelope(200, "", R"({"amount":"2","currency":"USD","status":"SUCCESS"})").held());
    tapConfirm();
    // The request has to be out before the page is left; otherwise the test would not cover an
    // answer that comes late.
    ASSERT_TRUE(waitFor([&] { return requestsTo(kDeposit).size() == 1; }));
    navigation->popViewController(false);
    drain();
    // Gives up the test's own reference after the pop, so that nothing here keeps the page alive.
    // The result must then appear without relying on the test to hold the page.
    deposit.reset();
    server.releaseHeld();
    ASSERT_NO_FATAL_FAILURE(settle(kDeposit, 1));
    ASSERT_TRUE(resultOnTop());
    // The result is placed above the opener, so the user still has a way back.
    EXPECT_EQ(navigation->viewControllers().front(), opener);
}

// Joins the funding fixture to the table of faults, which is why the test below can use
// openPage(), type() and resultTexts().
class FundingFaultTest : public FaultTest<FundingScreenTest> {};

// Runs both pages under one fault in turn. The rule gets the steps as functions and judges the
// state they end in.
TEST_P(FundingFaultTest, EachPageEndsInAStateThePersonUnderstands)
{
    for (bool withdrawing : {false, true}) {
        SCOPED_TRACE(withdrawing ? "withdraw" : "deposit");
        if (!UserManager::isLogin()) {
            break; // the deposit's 402 has signed the user out
        }
        const char* path = withdrawing ? kWithdraw : kDeposit;
        // Declared outside the functions because the set-up assigns it and the state function
        // reads it; both capture it by reference.
        std::shared_ptr<UIViewController> screen;
        checkRule({
            .method = "POST",
            .path = path,
            .good = [] { return Answer::envelope(200, "", R"({"amount":"1","currency":"USD","status":"SUCCESS"})"); },
            .setUp =
                [&] {
                    // Clears whatever the run before left on the stack, be it the page itself or a
                    // result.
                    navigation->popToRootViewController(false);
                    drain();
                    screen = openPage(withdrawing);
                    type(screen, "1");
                },
            .tap = [&] { synthetic_touches::tap(confirmButton()); },
            .state =
                [&] {
                    const bool onPage = navigation->topViewController() == screen;
                    // Usable asks for more than the page being there: the amount must have
                    // survived and Confirm must be enabled. The size is tested before the title is
                    // read, since without a result page the list is empty.
                    return ScreenState{.usable = onPage && amount(screen) == "1" && confirmButton()->isEnabled(),
                                       .succeeded = resultTexts().size() == 3 && resultTexts()[1] == "Success"};
                },
        });
    }
}
VORLIX_FAULT_TABLE(FundingFaultTest);

} // namespace

// The card routes, driven through real links against the server peer: the signed-in user's
// cards (one in each status) in the card list at the root of the card tab.
#include "app/account/UserManager.hpp"
#include "app/card/CardsManager.hpp"
#include "app/card/detail/CardDetailViewController.hpp"
#include "app/card/detail/CardPhoneViewController.hpp"
#include "app/card/funding/CardDepositViewController.hpp"
#include "app/card/funding/CardWithdrawViewController.hpp"
#include "app/card/funding/DepositAmountView.hpp"
#include "app/card/funding/DepositAmountSelectAssetView.hpp"
#include "app/card/home/CardViewController.hpp"
#include "app/card/security/CvvCodeSheet.hpp"
#include "app/card/security/CvvSheet.hpp"
#include "app/card/security/PINSheet.hpp"
#include "app/extensions/CommonNavigation.hpp"
#include "app/popup/AlertActionPopupView.hpp"
#include "app/shell/BaseTabBarController.hpp"
#include "app/shell/SplashViewController.hpp"
#include "app/shell/router/CardCancelReasonType.hpp"
#include "app/shell/router/Router.hpp"
#include "app/wallet/AssetsManager.hpp"
#include "platform/device/LAContext.hpp"
#include "platform/foundation/Decimal.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/net/HTTPClient.hpp"
#include "platform/net/NetworkReachabilityManager.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/controllers/UIAlertAction.hpp"
#include "platform/ui/controllers/UIAlertController.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/shell/ShellTest.hpp"
#include "tests/app/support/FaultTable.hpp"
#include "tests/support/ui/ViewQueries.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// One card per status; the card id is its place in this list.
constexpr const char* kCards = R"([
    {"cardId":1,"cardAssetId":101,"status":"ACTIVE"},
    {"cardId":2,"cardAssetId":102,"status":"PENDING_ISSUE"},
    {"cardId":3,"cardAssetId":103,"status":"PENDING_DELIVERY"},
    {"cardId":4,"cardAssetId":104,"status":"DELIVERING"},
    {"cardId":5,"cardAssetId":105,"status":"ARRIVED"},
    {"cardId":6,"cardAssetId":106,"status":"PENDING_ACTIVATION"},
    {"cardId":7,"cardAssetId":107,"status":"LOCKED"},
    {"cardId":8,"cardAssetId":108,"status":"SUSPENDED"},
    {"cardId":9,"cardAssetId":109,"status":"CANCELED"}
])";

// Joins the id on as text, unescaped and unchecked: "42" gives a link ending in "?cardId=42", and
// "005" keeps its zeros. A link without any id is made by calling routerLink directly.
std::string cardLink(RouterType type, const std::string& cardId)
{
    return routerLink(type) + "?cardId=" + cardId;
}

// Each test starts signed in, with the card list on screen and no toast or indicator on record.
// The usual course of a test is to route a link, take a count of answers, tap in the popup, wait
// for the count to rise, then drain and compare.
class CardRoutesTest : public ShellTest {
protected:
    // The order matters. The testing switches and the cards are in place before sign-in and
    // launch, so the first loads already meet them; the list controller can be fetched only after
    // the tab has changed. A failed assertion here keeps the test body from running, so tests use
    // tabBar and list without checking them.
    void SetUp() override
    {
        ShellTest::SetUp();
        NetworkReachabilityManager::setAbsentForTesting(true);
        DispatchQueue::setManualGlobalExecutionForTesting(true); // the biometric prompt answers when told
        LAContext::setBiometryStateForTesting(LABiometryState::available);
        ASSERT_TRUE(sandbox().setCards("ann@example.com", kCards));
        signIn();
        launch();
        drain();
        tabBar = std::dynamic_pointer_cast<BaseTabBarController>(rootScreen());
        ASSERT_TRUE(tabBar);
        ASSERT_TRUE(cardsLoaded());
        // Hands the tab the cards that cardsLoaded has just put in the manager's cache, so the
        // load has to come first.
        tabBar->changeToCard(CardsManager::manager().cards);
        drain();
        list = std::dynamic_pointer_cast<CardViewController>(Common::currentViewController());
        ASSERT_TRUE(list);
        // The launch's loads (the card tab's first screen, the new list's own, the other tabs')
        // land before a test counts requests, answers or indicators.
        ASSERT_TRUE(waitFor([] { return HTTPClient::shared().requestsInFlight() == 0; }));
        drain();
        // Comes last, because tests compare whole records: an indicator pair of 1 and false, or a
        // toast list with exactly one entry, holds only if nothing from the launch is left in
        // them.
        ToastCenter::shared().clearRecords();
    }

    // The count is taken before the request goes out, so an answer to an earlier load cannot end
    // the wait: with 3 answers so far it waits for the fourth. It gives false when that answer
    // does not come.
    bool cardsLoaded()
    {
        const auto before = answered("/card/all/list");
        CardsManager::updateCards();
        return waitForAnswers("/card/all/list", before + 1);
    }

    // The person answers the biometric prompt (as scripted; a pass by default). A pass stands for
    // the e-mail code the sheet verifies at the peer, which every operation behind the prompt
    // needs there.
    void answerPrompt()
    {
        // Has to precede the queued work, because the operation that follows a passed prompt may
        // reach the peer as soon as that work runs. SetUp made global execution manual, so the
        // prompt's answer stays queued until the next line.
        proveSignInAtPeer();
        DispatchQueue::runPendingGlobalWorkForTesting();
        drain();
    }
    // The first drain lets the link get as far as its prompt, if it has one; the prompt is then
    // answered whether or not it appeared, so routes without a check can use this too. Tests that
    // look at the state in between call Router::router themselves.
    void route(const std::string& link)
    {
        Router::router(link);
        drain();
        answerPrompt();
    }

    // Sees only what the root screen presents. A page pushed on a navigation stack does not show
    // up here; tests find that through Common::currentViewController.
    std::shared_ptr<UIViewController> presented() const { return rootScreen()->presentedViewController(); }
    std::shared_ptr<UIView> popupOnScreen() const
    {
        auto controller = std::dynamic_pointer_cast<PopupPresentationController>(presented());
        // An alert controller is turned away even if it passes the first cast, so that one
        // presented controller is never reported both here and by sheet(). The result is null when
        // nothing, or something other than a popup, is presented.
        return controller && !std::dynamic_pointer_cast<UIAlertController>(controller) ? controller->popupView() : nullptr;
    }
    std::shared_ptr<UIAlertController> sheet() const { return std::dynamic_pointer_cast<UIAlertController>(presented()); }
    // The message of the confirmation on screen, or "".
    std::string confirmation() const
    {
        auto popup = std::dynamic_pointer_cast<AlertActionPopupView>(popupOnScreen());
        // The message is told from the popup's other labels by its line limit of 0, which stands
        // for no limit. The result is also "" when another kind of popup is up or the label has no
        // text, so an empty string alone does not prove that the screen is clear.
        auto content = popup ? find<UILabel>(popup, [](const UILabel& label) { return label.numberOfLines() == 0; }) : nullptr;
        return content ? content->text().value_or("") : "";
    }
    void tapInPopup(const std::string& title)
    {
        auto button = findButton(popupOnScreen(), title);
        // A fatal assertion leaves only this helper. The calling test is marked as failed but runs
        // on, so tests still assert what the tap should have led to.
        ASSERT_TRUE(button) << title;
        synthetic_touches::tap(button);
        drain();
    }
    void tapBackdrop()
    {
        // The point lies near the top left corner of the window, where the tests count on the
        // dimmed background and not on the popup's own content.
        synthetic_touches::tapAt(keyWindow(), {10, 20});
        drain();
    }

    // Gives the texts in the order of the records. Callers rely on this when they remember the
    // size and later take everything past it as new; a remembered size is of no use once
    // clearRecords has run.
    std::vector<std::string> toastTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& toast : ToastCenter::shared().toasts()) {
            texts.push_back(toast.text);
        }
        return texts;
    }
    // How often the view showed an activity indicator, and whether one still shows.
    static std::pair<std::size_t, bool> indicatorsOn(const std::shared_ptr<UIView>& view)
    {
        std::size_t shown = 0;
        bool showing = false;
        for (const auto& record : ToastCenter::shared().activities()) {
            // The record holds its view weakly, so a record whose view is gone locks to null and
            // does not match a live view.
            if (record.view.lock() == view) {
                ++shown;
                showing = showing || record.showing;
            }
        }
        // The pair 1 and false means shown once and gone again. Two records of which one is still
        // up give 2 and true.
        return {shown, showing};
    }
    // Reloads the cards first, so the answer is the peer's and not a stale cache entry. That
    // reload adds a request to /card/all/list and replaces the cache, so call this after comparing
    // counts of that path. The assertion sits in a lambda because it returns void, which a
    // function returning a string cannot do.
    std::string peerStatus(std::int64_t cardId)
    {
        ([&] { ASSERT_TRUE(cardsLoaded()); })();
        for (const auto& card : CardsManager::manager().cards) {
            if (card.cardId == cardId) {
                return card.status;
            }
        }
        return "none";
    }
    std::shared_ptr<UINavigationController> cardStack() const { return list->navigationController(); }

    std::shared_ptr<BaseTabBarController> tabBar;
    // Fetched once in SetUp and kept. Tests compare the current screen with this pointer to tell
    // that no page was pushed over the list, and read its cards separately from the manager's
    // cache.
    std::shared_ptr<CardViewController> list;
};

// What a link led to: new toasts, a biometric prompt, the popup or sheet on screen, the screen
// pushed (with its card's id).
struct Outcome {
    std::vector<std::string> toasts;
    // Set when the prompt was asked at all during the link, whatever its answer.
    bool verified = false;
    // Stays empty when the card list is still on top with nothing presented.
    std::string shown;
};

TEST_F(CardRoutesTest, EachRouteTestsTheCardsStatusThenVerifiesConfirmsOrOpensItsScreen)
{
    const std::string lockText = "Are you sure you want to lock this card?";
    const std::string activeHint = "The card is not activated, please recharge to complete the activation";
    struct Case {
        RouterType route;
        const char* cardId;
        std::vector<std::string> toasts;
        bool verified;
        std::string shown;
    };
    // The id is the card's place in kCards, so 7 is LOCKED and 8 is SUSPENDED. Lock on 7 therefore
    // offers to unlock, while lock on 8 ends in a toast with verified false: the status is tested
    // before the prompt. The active route shows its hint even for 42, which no card has, but then
    // opens no page.
    const Case cases[] = {
        {RouterType::lock, "1", {}, true, "popup " + lockText},
        {RouterType::lock, "7", {}, true, "popup Are you sure you want to unlock this card?"},
        {RouterType::lock, "8", {"Card is suspended"}, false, ""},
        {RouterType::suspend, "1", {}, true, "popup Are you sure you want to suspend this card?"},
        {RouterType::suspend, "8", {}, true, "popup Are you sure you want to unsuspend this card?"},
        {RouterType::suspend, "7", {"Card is locked"}, false, ""},
        {RouterType::cancel, "1", {}, true, "popup Are you sure you want to cancel this card?"},
        {RouterType::cancel, "7", {"Card is locked"}, false, ""},
        {RouterType::cvv, "1", {}, true, "card data"},
        {RouterType::cvv, "7", {}, true, "card data"},
        {RouterType::cvv, "8", {}, true, "card data"},
        {RouterType::cvv, "3", {"The card is finished, please wait for the delivery"}, false, ""},
        {RouterType::pin, "1", {}, true, "PIN sheet 1 at the bottom"},
        {RouterType::pin, "5", {"The card has been delivered, please sign for it"}, false, ""},
        {RouterType::phone, "1", {}, true, "phone page 1"},
        {RouterType::phone, "9", {"Card has been canceled"}, false, ""},
        {RouterType::deposit, "1", {}, false, "deposit page 1"},
        {RouterType::deposit, "6", {"Pending"}, false, ""},
        {RouterType::withdraw, "4", {"The card is delivering, please wait"}, false, ""},
        {RouterType::withdraw, "2", {"Pending"}, false, ""},
        {RouterType::detail, "9", {}, false, "detail page 9"},
        {RouterType::detail, "3", {}, false, "detail page 3"},
        {RouterType::active, "9", {activeHint}, false, "deposit page 9"},
        {RouterType::active, "1", {activeHint}, false, "deposit page 1"},
        {RouterType::active, "42", {activeHint}, false, ""},
    };
    // Only the cards whose cvv rows expect the data sheet get data. Card 3 is refused by its
    // status before any request, so it needs none.
    for (const char* cardId : {"1", "7", "8"}) {
        ASSERT_TRUE(sandbox().setCardData("ann@example.com", std::stoi(cardId), R"({"cardNumber":"4000","cardCvv":"1"})"));
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.route)) + " card " + c.cardId);
        // Prompts, toasts and answers pile up over the rows, so each row remembers where it began
        // and judges only what was added.
        const auto prompts = LAContext::evaluatedReasons().size();
        const auto toastsBefore = toastTexts().size();
        const auto cardData = answered("/card/cvv");
        proveSignInAtPeer(); // the prompt passes
        route(cardLink(c.route, c.cardId));
        // The data sheet needs one more answer from the peer after the prompt. A refused card
        // sends no such request, so waiting in that row would fail it.
        if (c.route == RouterType::cvv && c.verified) {
            ASSERT_TRUE(waitForAnswers("/card/cvv", cardData + 1));
            drain();
        }

        Outcome outcome;
        const auto toasts = toastTexts();
        // Keeps only this row's toasts: with 2 before and 3 now, the third alone is compared.
        outcome.toasts.assign(toasts.begin() + static_cast<std::ptrdiff_t>(toastsBefore), toasts.end());
        outcome.verified = LAContext::evaluatedReasons().size() > prompts;
        auto top = Common::currentViewController();
        // The two particular sheets are tried before the general popup branch, which would
        // otherwise take them, and popups come before pages because a popup can lie over any page.
        if (auto pin = std::dynamic_pointer_cast<PINSheet>(popupOnScreen())) {
            auto controller = PopupPresentationController::presenting(*pin);
            const bool sheet = controller && controller->style() == BasePopupView::Style::actionSheet;
            outcome.shown = "PIN sheet " + std::to_string(pin->card().cardId) + (sheet ? " at the bottom" : "");
        } else if (std::dynamic_pointer_cast<CvvSheet>(popupOnScreen())) {
            outcome.shown = "card data";
        } else if (popupOnScreen()) {
            outcome.shown = "popup " + confirmation();
        } else if (auto detail = std::dynamic_pointer_cast<CardDetailViewController>(top)) {
            outcome.shown = "detail page " + std::to_string(detail->model.cardId);
        } else if (auto deposit = std::dynamic_pointer_cast<CardDepositViewController>(top)) {
            // A page without a card gives 0 here and -1 for the phone page below, ids that no row
            // expects, so the row fails on the comparison and not on a null pointer.
            outcome.shown = "deposit page " + std::to_string(deposit->card() ? deposit->card()->cardId : 0);
        } else if (auto phone = std::dynamic_pointer_cast<CardPhoneViewController>(top)) {
            outcome.shown = "phone page " + std::to_string(phone->card ? phone->card->cardId : -1);
        } else if (top != list) {
            outcome.shown = "another screen";
        }
        EXPECT_EQ(outcome.toasts, c.toasts);
        EXPECT_EQ(outcome.verified, c.verified);
        EXPECT_EQ(outcome.shown, c.shown);

        // Puts the list back for the next row: the popup is dismissed without confirming, then any
        // pushed page is popped. As nothing is confirmed, the cards keep the statuses of kCards
        // through the whole table.
        if (popupOnScreen()) {
            tapBackdrop();
        }
        cardStack()->popToRootViewController(false);
        drain();
    }
    EXPECT_EQ(LAContext::evaluatedReasons().back(), "请使用Face ID进行身份验证");
    // Every popup above was closed by its background, so none of the four changing requests may
    // have gone out. This also shows that opening a confirmation does not send its request early.
    for (const char* path : {"/card/updateLockStatus", "/card/updaSuspendStatus", "/card/cancelCard", "/card/deliverySign"}) {
        EXPECT_TRUE(requestsTo(path).empty()) << path << ": nothing confirmed, nothing sent";
    }
}

// A card the operator has delivered: the person signs for it, then its activation hint opens the
// deposit page, whose first top-up makes it ACTIVE on the peer and in the reloaded list.
TEST_F(CardRoutesTest, ADeliveredCardIsSignedForThenActivatedByItsFirstTopUp)
{
    ASSERT_TRUE(sandbox().setAssets("ann@example.com", R"([{"assetId":1,"currency":"USD","decimalPlaces":2,"balance":"50","defaultAsset":true}])"));
    // Replaces the nine cards by a single one, so index 0 of the list is card 5 from here on.
    ASSERT_TRUE(sandbox().setCards(
        "ann@example.com", R"([{"cardId":5,"cardAssetId":105,"currency":"USD","decimalPlaces":2,"balance":"0","status":"PENDING_ISSUE"}])"));
    // A search that starts and ends at position 0 tests for a prefix, so the reply may go on after
    // the card's number. The next reply is compared whole.
    ASSERT_EQ(sandbox().operatorCommand("issue ann@example.com").rfind("issued card 5", 0), 0u);
    ASSERT_EQ(sandbox().operatorCommand("deliver ann@example.com"), "delivered card 5 of ann@example.com: ARRIVED");
    const auto assetLoads = answered("/asset/list");
    AssetsManager::getAssets();
    ASSERT_TRUE(waitForAnswers("/asset/list", assetLoads + 1)) << "the cache holds the 50 USD set above";
    EXPECT_EQ(peerStatus(5), "ARRIVED");

    route(cardLink(RouterType::sign, "5"));
    // Taken after the link and before the tap, so the wait below can be ended only by the reload
    // that follows the signing.
    const auto lists = answered("/card/all/list");
    tapInPopup("Sign For");
    ASSERT_TRUE(waitForAnswers("/card/all/list", lists + 1));
    drain();
    EXPECT_EQ(list->cards().at(0).u_status, CardStatus::pending_avtivation) << "the list shows the signed card";

    route(cardLink(RouterType::active, "5"));
    auto deposit = std::dynamic_pointer_cast<CardDepositViewController>(Common::currentViewController());
    ASSERT_TRUE(deposit);
    deposit->view()->layoutIfNeeded();
    auto entry = find<DepositAmountView>(deposit->view());
    ASSERT_TRUE(entry);
    entry->field->typeForTesting("20");
    entry->field->resignFirstResponder();
    drain();
    const auto deposits = answered("/cardAsset/deposit");
    // The deposit page is pushed, not presented, so its button is looked for in the window;
    // tapInPopup would not reach it.
    synthetic_touches::tap(findButton(keyWindow(), "Confirm"));
    ASSERT_TRUE(waitForAnswers("/cardAsset/deposit", deposits + 1));
    drain();

    // The deposit names the card's asset, 105, and not the card id 5 that the link carried.
    EXPECT_EQ(requestsTo("/cardAsset/deposit").at(0).field("cardAssetId"), "105");
    EXPECT_EQ(peerStatus(5), "ACTIVE");
    // The top-up moves 20 from the wallet to the card: the card goes from 0 to 20 and the wallet
    // from 50 to 30.
    EXPECT_EQ(sandbox().cardBalance("ann@example.com", 105), "20");
    EXPECT_EQ(sandbox().assetBalance("ann@example.com", "USD"), "30");
}

TEST_F(CardRoutesTest, LockFromTheCardListLocksThePeersCardAndReloadsTheListWithItsOverlay)
{
    route(cardLink(RouterType::lock, "1"));
    ASSERT_EQ(confirmation(), "Are you sure you want to lock this card?");
    // Counted while the confirmation is still open, so that only a reload caused by the tap can
    // satisfy the wait.
    const auto lists = answered("/card/all/list");
    tapInPopup("Confirm");
    ASSERT_TRUE(waitForAnswers("/card/all/list", lists + 1));
    drain();

    auto sent = requestsTo("/card/updateLockStatus");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].field("cardId"), "1");
    EXPECT_EQ(sent[0].field("locked"), "true");
    ASSERT_FALSE(list->cards().empty());
    EXPECT_EQ(list->cards()[0].u_status, CardStatus::locked) << "the list shows the reloaded cards";
    EXPECT_EQ(indicatorsOn(list->view()), std::make_pair(std::size_t{1}, false)) << "the list's own overlay";
    EXPECT_EQ(indicatorsOn(keyWindow()), std::make_pair(std::size_t{1}, false)) << "one window indicator for the request";

    // The same link now unlocks.
    route(cardLink(RouterType::lock, "1"));
    ASSERT_EQ(confirmation(), "Are you sure you want to unlock this card?");
    tapInPopup("Confirm");
    // Still measured from the count taken before the first tap: the lock's reload made it lists +
    // 1, so the unlock's reload is lists + 2.
    ASSERT_TRUE(waitForAnswers("/card/all/list", lists + 2));
    drain();
    EXPECT_EQ(requestsTo("/card/updateLockStatus").back().field("locked"), "false");
    EXPECT_EQ(list->cards()[0].u_status, CardStatus::active);
}

// The counterpart of the test above: with a detail page on top, the same link renews the manager's
// cache but not the list underneath. The cache and the list's own cards are therefore read
// separately and are expected to differ.
TEST_F(CardRoutesTest, LockFromAPushedDetailPageRefreshesOnlyTheCardCache)
{
    route(cardLink(RouterType::detail, "1"));
    auto detail = std::dynamic_pointer_cast<CardDetailViewController>(Common::currentViewController());
    ASSERT_TRUE(detail);
    route(cardLink(RouterType::lock, "1"));
    const auto lists = answered("/card/all/list");
    tapInPopup("Confirm");
    ASSERT_TRUE(waitForAnswers("/card/all/list", lists + 1));
    drain();

    EXPECT_EQ(CardsManager::manager().cards[0].u_status, CardStatus::locked);
    EXPECT_EQ(list->cards()[0].u_status, CardStatus::active) << "the list below was not asked to reload";
    EXPECT_EQ(indicatorsOn(list->view()).first, 0u);
    EXPECT_EQ(Common::currentViewController(), detail);
}

// Cancelling takes two steps after the prompt: the confirmation popup, then an action sheet of
// reasons. Nothing is sent until a reason is tapped, so the test first backs out of the sheet and
// then goes through the whole link again.
TEST_F(CardRoutesTest, CancelAsksForAReasonAndSendsIt)
{
    route(cardLink(RouterType::cancel, "1"));
    tapInPopup("Confirm");
    auto reasons = sheet();
    ASSERT_TRUE(reasons);
    EXPECT_EQ(reasons->preferredStyle(), UIAlertControllerStyle::actionSheet);
    EXPECT_EQ(reasons->title(), "Please select a reason for cancellation");
    EXPECT_FALSE(reasons->message());
    std::vector<std::string> titles;
    for (const auto& action : reasons->actions()) {
        titles.push_back(action->title().value_or(""));
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Lost", "Stolen", "Damaged", "Expired", "Other", "Cancel"}));
    EXPECT_EQ(reasons->actions().back()->style(), UIAlertActionStyle::cancel);

    // The sheet's "Cancel" sends nothing.
    EXPECT_TRUE(reasons->tapActionForTesting("Cancel"));
    drain();
    EXPECT_TRUE(requestsTo("/card/cancelCard").empty());

    route(cardLink(RouterType::cancel, "1"));
    tapInPopup("Confirm");
    const auto lists = answered("/card/all/list");
    ASSERT_TRUE(sheet());
    EXPECT_TRUE(sheet()->tapActionForTesting("Stolen"));
    ASSERT_TRUE(waitForAnswers("/card/all/list", lists + 1));
    // The list's own reload, and the cache's after the money it moved.
    ASSERT_TRUE(waitFor([] { return HTTPClient::shared().requestsInFlight() == 0; }));
    drain();
    auto sent = requestsTo("/card/cancelCard");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].field("cardId"), "1");
    // The request carries the reason in capitals, not the title shown: "Stolen" is sent as
    // "STOLEN".
    EXPECT_EQ(sent[0].field("reason"), "STOLEN");
    EXPECT_EQ(list->cards()[0].u_status, CardStatus::canceled);
    // Asked last, because it reloads the cache and would hide a list that had not been renewed by
    // the cancellation itself.
    EXPECT_EQ(peerStatus(1), "CANCELED");
}

// A done cancellation says so, with what the card held when there was money on it; the peer
// gives that back to the wallet, and the wallet's cache shows it at once.
TEST_F(CardRoutesTest, ADoneCancellationIsToldAndTheRefundReachesTheWallet)
{
    ASSERT_TRUE(sandbox().setAssets("ann@example.com",
                                    R"([{"assetId":1,"currency":"USD","decimalPlaces":2,"balance":"50","defaultAsset":true}])"));
    ASSERT_TRUE(sandbox().setCards("ann@example.com", R"([
        {"cardId":1,"cardAssetId":101,"currency":"USD","decimalPlaces":2,"balance":"40","status":"ACTIVE"},
        {"cardId":2,"cardAssetId":102,"currency":"USD","decimalPlaces":2,"balance":"0","status":"ACTIVE"}])"));
    const auto assetLoads = answered("/asset/list");
    AssetsManager::getAssets();
    ASSERT_TRUE(waitForAnswers("/asset/list", assetLoads + 1));
    ASSERT_TRUE(cardsLoaded());
    ASSERT_EQ(AssetsManager::manager().assets.at(0).balance, "50");

    // The rows run in order on one wallet. Card 1 gives back its 40, so 50 becomes 90; card 2
    // holds 0, so the wallet stays at 90 and the toast names no amount.
    const struct {
        const char* cardId;
        const char* toast;
        const char* walletAfter;
    } cases[] = {
        {"1", "Card cancelled. Its balance of 40 USD has gone back to your wallet.", "90"},
        {"2", "Card cancelled", "90"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cardId);
        ToastCenter::shared().clearRecords();
        route(cardLink(RouterType::cancel, c.cardId));
        tapInPopup("Confirm");
        ASSERT_TRUE(sheet());
        const auto assets = answered("/asset/list");
        EXPECT_TRUE(sheet()->tapActionForTesting("Lost"));
        ASSERT_TRUE(waitForAnswers("/asset/list", assets + 1)) << "a cancellation moves money: the wallet reloads";
        ASSERT_TRUE(waitFor([] { return HTTPClient::shared().requestsInFlight() == 0; }));
        drain();
        ASSERT_FALSE(toastTexts().empty());
        EXPECT_EQ(toastTexts().back(), c.toast);
        EXPECT_EQ(peerStatus(std::stoll(c.cardId)), "CANCELED");
        // Both balances are turned into Decimal first, so the comparison is not one of their text.
        EXPECT_EQ(Decimal::fromString(AssetsManager::manager().assets.at(0).balance), Decimal::fromString(c.walletAfter));
    }
}

TEST_F(CardRoutesTest, AGivenUpStepSendsNothing)
{
    // The biometric check fails: its toast, then the e-mail code sheet, which the person closes.
    LAContext::scriptEvaluationForTesting(LAEvaluationOutcome::failure(LAError::userCancel));
    route(cardLink(RouterType::lock, "1"));
    EXPECT_TRUE(std::dynamic_pointer_cast<CvvCodeSheet>(popupOnScreen()));
    tapBackdrop();
    EXPECT_FALSE(presented());
    // "Cancel" in the confirmation, then a tap on the dimmed background.
    route(cardLink(RouterType::suspend, "1"));
    tapInPopup("Cancel");
    EXPECT_FALSE(presented());
    route(cardLink(RouterType::cancel, "1"));
    tapBackdrop();
    EXPECT_FALSE(presented());
    // Without "cardId" nothing is looked up.
    const auto lists = requestsTo("/card/all/list").size();
    route(routerLink(RouterType::lock));
    route(routerLink(RouterType::sign));
    EXPECT_FALSE(presented());
    EXPECT_EQ(requestsTo("/card/all/list").size(), lists);
    EXPECT_EQ(toastTexts(), std::vector<std::string>{"Canceled by user."}) << "the failed check's toast alone";

    for (const char* path : {"/card/updateLockStatus", "/card/updaSuspendStatus", "/card/cancelCard", "/card/deliverySign"}) {
        EXPECT_TRUE(requestsTo(path).empty()) << path;
    }
    // Stands after the request counts were compared, since it sends a card list request of its
    // own.
    EXPECT_EQ(peerStatus(1), "ACTIVE");
}

// No card has the id 42, so the link loads the list once more in case the cache is out of date,
// and gives up quietly when the card is still not there. The last check rules out a second try.
TEST_F(CardRoutesTest, AnUnknownCardReloadsTheListOnceUnderTheWindowIndicatorThenNothing)
{
    const auto lists = answered("/card/all/list");
    route(cardLink(RouterType::lock, "42"));
    ASSERT_TRUE(waitForAnswers("/card/all/list", lists + 1));
    drain();
    EXPECT_EQ(indicatorsOn(keyWindow()), std::make_pair(std::size_t{1}, false));
    EXPECT_FALSE(presented());
    EXPECT_TRUE(toastTexts().empty());
    EXPECT_TRUE(LAContext::evaluatedReasons().empty());
    EXPECT_EQ(answered("/card/all/list"), lists + 1);
}

// Lock and suspend reload only after success; cancel and sign whatever the answer.
TEST_F(CardRoutesTest, RefusedRequestsReloadOnlyForCancelAndSign)
{
    struct Case {
        RouterType route;
        const char* path;
        // Whether a refusal is still followed by a reload of the card list.
        bool reloads;
    };
    const Case cases[] = {
        {RouterType::lock, "/card/updateLockStatus", false},
        {RouterType::suspend, "/card/updaSuspendStatus", false},
        {RouterType::cancel, "/card/cancelCard", true},
        {RouterType::sign, "/card/deliverySign", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        server.script("POST", c.path, Answer::envelope(500, "refused"));
        // Requests and answers to the card list are counted apart: the answers tell when an
        // expected reload is done, the requests show that no unexpected one was sent.
        const auto lists = requestsTo("/card/all/list").size();
        const auto listAnswers = answered("/card/all/list");
        const auto answers = answered(c.path);
        ToastCenter::shared().clearRecords();
        const auto toasts = toastTexts().size();
        route(cardLink(c.route, "1"));
        tapInPopup(c.route == RouterType::sign ? "Sign For" : "Confirm");
        if (c.route == RouterType::cancel) {
            ASSERT_TRUE(sheet());
            sheet()->tapActionForTesting("Lost");
            drain();
        }
        ASSERT_TRUE(waitForAnswers(c.path, answers + 1));
        // Only the routes that reload are waited for; for lock and suspend the wait would run out,
        // as no answer is due.
        if (c.reloads) {
            ASSERT_TRUE(waitForAnswers("/card/all/list", listAnswers + 1));
        }
        drain();
        // With 4 list requests before, cancel and sign must end at 5, lock and suspend at 4.
        EXPECT_EQ(requestsTo("/card/all/list").size(), lists + (c.reloads ? 1 : 0));
        EXPECT_EQ(indicatorsOn(keyWindow()), std::make_pair(std::size_t{1}, false));
        EXPECT_EQ(toastTexts().size(), toasts + 1);
        EXPECT_EQ(toastTexts().back(), "refused") << "the request layer's toast alone";
    }
}

TEST_F(CardRoutesTest, SignSendsTheLinksCardIdWithoutLookingTheCardUp)
{
    const auto lists = requestsTo("/card/all/list").size();
    const auto listAnswers = answered("/card/all/list");
    // The leading zeros make the point: an id read as a number and written again would reach the
    // peer as "5", while the request is expected to carry "005" as the link had it.
    route(cardLink(RouterType::sign, "005"));
    EXPECT_EQ(requestsTo("/card/all/list").size(), lists) << "no lookup";
    EXPECT_EQ(confirmation(), "Please make sure to perform this action after receiving the card.");
    // This confirmation has a single button, so there is no "Cancel" to tap as in the other ones.
    EXPECT_EQ(findAll<UIButton>(popupOnScreen()).size(), 1u);
    tapInPopup("Sign For");
    ASSERT_TRUE(waitForAnswers("/card/deliverySign", 1));
    ASSERT_TRUE(waitForAnswers("/card/all/list", listAnswers + 1));
    EXPECT_EQ(requestsTo("/card/deliverySign")[0].field("cardId"), "005");

    route(cardLink(RouterType::sign, "5"));
    tapInPopup("Sign For");
    ASSERT_TRUE(waitForAnswers("/card/deliverySign", 2));
    ASSERT_TRUE(waitForAnswers("/card/all/list", listAnswers + 2));
    drain();
    // Ids start at 1 and positions at 0, so index 4 is card 5, the ARRIVED one.
    EXPECT_EQ(list->cards()[4].u_status, CardStatus::pending_avtivation);
}

TEST_F(CardRoutesTest, WithdrawWaitsForTheAssetsWhenNoneAreCachedEvenWhenTheyFail)
{
    ASSERT_TRUE(AssetsManager::manager().assets.empty());
    // The failing load goes first because the route waits only while no assets are cached; a
    // successful load would fill the cache and take that wait away.
    for (bool fails : {true, false}) {
        SCOPED_TRACE(fails ? "asset load fails" : "asset load succeeds");
        if (fails) {
            Answer down = Answer::envelope(500, "down");
            // The answer is held back until releaseHeld, which gives the test time to see that the
            // list is still on top and the window indicator still showing.
            down.hold = true;
            server.script("GET", "/asset/list", down);
        } else {
            ASSERT_TRUE(sandbox().setAssets("ann@example.com", R"([{"assetId":1,"balance":"5"}])"));
        }
        ToastCenter::shared().clearRecords();
        const auto assets = answered("/asset/list");
        Router::router(cardLink(RouterType::withdraw, "1"));
        drain();
        if (fails) {
            ASSERT_TRUE(waitFor([&] { return requestsTo("/asset/list").size() > assets; }));
            drain();
            EXPECT_EQ(Common::currentViewController(), list) << "not before the assets have come";
            EXPECT_EQ(indicatorsOn(keyWindow()).second, true);
            server.releaseHeld();
        }
        // The first answer is to the load the route waits for. The page sends a second one as it
        // appears, which is why the later wait is for assets + 2.
        ASSERT_TRUE(waitForAnswers("/asset/list", assets + 1));
        drain();
        auto page = std::dynamic_pointer_cast<CardWithdrawViewController>(Common::currentViewController());
        ASSERT_TRUE(page);
        ASSERT_TRUE(page->card());
        EXPECT_EQ(page->card()->cardId, 1);
        if (!fails) {
            // Made after the load: its chip holds the asset that came.
            auto chip = find<DepositAmountSelectAssetView>(page->view());
            ASSERT_TRUE(chip && chip->asset());
            EXPECT_EQ(chip->asset()->assetId, 1);
        }
        EXPECT_EQ(indicatorsOn(keyWindow()), std::make_pair(std::size_t{1}, false));
        // The page's own reload of the balances as it appears, answered before it goes.
        ASSERT_TRUE(waitForAnswers("/asset/list", assets + 2));
        drain();
        cardStack()->popToRootViewController(false);
        drain();
    }
    // Cached assets: the page at once; the route asks nothing, only the page as it appears.
    ASSERT_FALSE(AssetsManager::manager().assets.empty());
    const auto assets = requestsTo("/asset/list").size();
    const auto answers = answered("/asset/list");
    Router::router(cardLink(RouterType::withdraw, "1"));
    drain();
    EXPECT_TRUE(std::dynamic_pointer_cast<CardWithdrawViewController>(Common::currentViewController()));
    ASSERT_TRUE(waitForAnswers("/asset/list", answers + 1));
    drain();
    // Exactly one request more, the page's own. A second would mean that the route had loaded
    // assets although some were cached.
    EXPECT_EQ(requestsTo("/asset/list").size(), assets + 1);
}

TEST_F(CardRoutesTest, TwoLinksInARowShowTheirConfirmationsOneAfterTheOther)
{
    // Both links are sent before anything is drained, so both operations are under way when the
    // prompts are answered. The second confirmation must wait for the first to close: neither may
    // be lost or shown over the other.
    Router::router(cardLink(RouterType::lock, "1"));
    Router::router(cardLink(RouterType::lock, "7"));
    drain();
    answerPrompt();
    EXPECT_EQ(confirmation(), "Are you sure you want to lock this card?");
    tapInPopup("Cancel");
    EXPECT_EQ(confirmation(), "Are you sure you want to unlock this card?");
    tapInPopup("Cancel");
    EXPECT_FALSE(presented());
}

// Whatever the server or the network does to a card action's request, the card list ends in a
// state the person understands. The list reloading with no complaint is the action's success.
class CardRouteFaultTest : public FaultTest<CardRoutesTest> {};

TEST_P(CardRouteFaultTest, EachActionEndsInAStateThePersonUnderstands)
{
    struct Action {
        RouterType route;
        const char* path;
        const char* button; // the last tap: the confirmation's, or the reason for a cancellation
    };
    for (const auto& action : {Action{RouterType::lock, "/card/updateLockStatus", "Confirm"},
                               Action{RouterType::suspend, "/card/updaSuspendStatus", "Confirm"},
                               Action{RouterType::cancel, "/card/cancelCard", "Lost"},
                               Action{RouterType::sign, "/card/deliverySign", "Sign For"}}) {
        SCOPED_TRACE(action.path);
        if (!UserManager::isLogin()) {
            break; // the first action's 402 has signed the user out: the later ones need a session
        }
        // Declared outside the lambdas, which capture by reference: setUp writes both counts and
        // state reads them after the tap.
        std::size_t lists = 0;
        std::size_t toasts = 0;
        // A done cancellation says so (the card holds no money); the other actions tell nothing.
        const std::string done = action.route == RouterType::cancel ? "Card cancelled" : "";
        checkRule({
            .method = "POST",
            .path = action.path,
            .good = [] { return Answer::envelope(200, "success"); },
            .setUp =
                [&] {
                    // The list count is taken before the link and the toast count after it, so a
                    // toast shown while the popup was being opened is not held against the action.
                    lists = requestsTo("/card/all/list").size();
                    route(cardLink(action.route, "1"));
                    // For a cancellation the confirmation is tapped here already, so that in every
                    // action the tap step is the one that sends the request under test.
                    if (action.route == RouterType::cancel) {
                        tapInPopup("Confirm");
                    }
                    toasts = toastTexts().size();
                },
            .tap =
                [&] {
                    if (action.route == RouterType::cancel) {
                        ASSERT_TRUE(sheet());
                        sheet()->tapActionForTesting(action.button);
                    } else {
                        tapInPopup(action.button);
                    }
                },
            .state =
                [&] {
                    // Signed out by a 402, the person goes on from the welcome page, which has
                    // taken the tab bar's place.
                    const auto root = std::dynamic_pointer_cast<UINavigationController>(rootScreen());
                    // The checks run from left to right: the root must be a navigation stack, and
                    // not an empty one, before its first screen is read.
                    const bool welcome = !UserManager::isLogin() && root && !root->viewControllers().empty() &&
                                         std::dynamic_pointer_cast<SplashViewController>(root->viewControllers()[0]);
                    const auto told = toastTexts();
                    // The start is capped at the present size, so the range stays valid if there
                    // are fewer toasts than were counted. An empty range passes, which makes
                    // silence a success; for an action with no done text, any new toast counts as
                    // a complaint.
                    const bool onlyDone = std::all_of(told.begin() + std::min(toasts, told.size()), told.end(),
                                                      [&](const std::string& text) { return !done.empty() && text == done; });
                    // Both halves of succeeded are needed. A refused cancellation or signing
                    // reloads the list too, so the reload alone proves nothing, and the toast of
                    // the refusal is what makes it false.
                    return ScreenState{.usable = welcome || (Common::currentViewController() == list && !presented()),
                                       .succeeded = requestsTo("/card/all/list").size() > lists && onlyDone};
                },
            .doneToast = done,
        });
    }
}
// The card-data link after a passed check: the sheet shows the data, or nothing but the request
// layer's word.
TEST_P(CardRouteFaultTest, TheCardDataLinkEndsInAStateThePersonUnderstands)
{
    checkRule({
        .method = "GET",
        .path = "/card/cvv",
        .good = [] { return Answer::envelope(200, "success", R"({"balance":"5","cardNumber":"4000","cardCvv":"123"})"); },
        // The transport sends a GET again, on a new connection, when the kept connection it went
        // out on closes without an answer: the request goes out on a new connection here, so that
        // the dropped row drops the one request the tap sent.
        .setUp =
            [&] {
                const int port = server.port();
                server.stop();
                // Starts again on the same port, so the address the app already uses still reaches
                // the server.
                ASSERT_EQ(server.start(port), port);
            },
        .tap = [&] { route(cardLink(RouterType::cvv, "1")); },
        .state =
            [&] {
                const bool sheet = std::dynamic_pointer_cast<CvvSheet>(popupOnScreen()) != nullptr;
                // The two flags exclude each other by design: with the data sheet up, something is
                // presented and usable is false; after a failure nothing may be left on screen.
                return ScreenState{.usable = !presented(), .succeeded = sheet};
            },
        .leavesFailuresToTheRequestLayer = true,
    });
}
VORLIX_FAULT_TABLE(CardRouteFaultTest);

} // namespace

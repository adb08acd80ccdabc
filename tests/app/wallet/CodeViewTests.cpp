// The receive-code card, signed in as Alice (id 1024 at the peer) with the wallet of the funding
// fixture (USDT first, EUR the default): what it draws, read back from its image through the QR
// detector, as its buttons set an amount and a currency; and which image wins when rebuilds
// overlap. The global queue is manual, so each rebuild's background job runs when a test says.
#include "app/account/UserManager.hpp"
#include "protocol/AESEncryptor.hpp"
#include "app/popup/AlertTextFieldPopupView.hpp"
#include "app/tools/CommonTitleFieldView.hpp"
#include "app/wallet/AssetsManager.hpp"
#include "app/wallet/CodeView.hpp"
#include "app/wallet/ReceiveCode.hpp"
#include "app/wallet/WalletEntries.hpp"
#include "devserver/service/Sandbox.hpp"
#include "devserver/store/Statement.hpp"
#include "devserver/store/Store.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/graphics/QRCodeDetector.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/input/UITextField.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/support/FundingTest.hpp"
#include "tests/app/support/ReceiveCodeTestKey.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {

// Builds the receive-code card for a known user and reads the code back out of its picture.
// Placing the card, or setting an amount or a currency, queues a background job; finishRebuilds()
// runs the waiting jobs and then drains the main queue, where their images reach the card. Tests
// about overlap run single jobs by position instead, to choose which one finishes first. The test
// key and the fixed user id make the links predictable.
class CodeViewTest : public WithReceiveCodeTestKey<FundingTest> {
protected:
    void prepareAccount() override
    {
        server.sandbox().setNickname(email, "Alice");
        devserver::Store& store = server.sandbox().storeForTesting();
        // Written straight into the store because the expected payloads contain userId=1024. The
        // assertion in SetUp() makes sure the id has reached the signed-in user.
        ASSERT_TRUE(devserver::Statement(store.handle(), "UPDATE accounts SET id = 1024 WHERE email = ?", {email}).run());
    }
    void SetUp() override
    {
        WithReceiveCodeTestKey<FundingTest>::SetUp();
        ASSERT_EQ(UserManager::manager().user()->id, 1024);
        // Switched on after the base set-up, which therefore does not depend on a test to run its
        // background jobs.
        DispatchQueue::setManualGlobalExecutionForTesting(true);
    }

    // A card on the root screen, 24 from each side (327 wide on the 375-point phone).
    std::shared_ptr<CodeView> placeCard()
    {
        auto card = make<CodeView>();
        root->view()->addSubview(card);
        card->snp().makeConstraints([](ConstraintMaker& make) {
            make.left().equalToSuperview().offset(24);
            make.right().equalToSuperview().offset(-24);
            make.top().equalToSuperview().offset(100);
        });
        // Settles the main queue only. The job for the first image stays in the global queue until
        // a test runs it.
        drain();
        return card;
    }
    // Runs every background job, then hands their images to the main queue.
    static void finishRebuilds()
    {
        DispatchQueue::runPendingGlobalWorkForTesting();
        drain();
    }
    static std::shared_ptr<UIImageView> codeImageView(const std::shared_ptr<CodeView>& card)
    {
        // The picture is recognised by its size of 225 by 225, so the card must have been laid out
        // before this is called.
        return find<UIImageView>(card, [](const UIImageView& view) { return view.frame().size == CGSize{225, 225}; });
    }
    // The text the card's QR image holds, as a scanner reads it; nothing without a readable code.
    static std::optional<std::string> shownLink(const std::shared_ptr<CodeView>& card)
    {
        auto imageView = codeImageView(card);
        const auto codes = imageView && imageView->image() ? graphics::detectQRCodes(*imageView->image()) : std::nullopt;
        // A missing picture, a failed detection, no code and several codes all end here as
        // nothing, so a comparison with an expected text fails.
        if (!codes || codes->size() != 1) {
            return std::nullopt;
        }
        return codes->front().messageString;
    }
    // The payload inside the shown code.
    static std::optional<std::string> shownPayload(const std::shared_ptr<CodeView>& card)
    {
        const auto link = shownLink(card);
        const std::string start = Common::qrcodePrefix + "?t=";
        // Decrypts what follows "?t=". A link with any other beginning gives nothing.
        return link && link->starts_with(start) ? AESEncryptor::decrypt(link->substr(start.size())) : std::nullopt;
    }
    bool indicatorShown() const { return ToastCenter::shared().toastActivityView(*window) != nullptr; }

    // "Amount Setting", the text typed into the popup, "Confirm".
    void setAmount(const std::shared_ptr<CodeView>& card, const std::string& amount)
    {
        synthetic_touches::tap(findButton(card, "Amount Setting"));
        drain();
        auto popup = std::dynamic_pointer_cast<AlertTextFieldPopupView>(popupOnScreen());
        // A failed assertion leaves only this helper, and the calling test goes on with its next
        // statement.
        ASSERT_NE(popup, nullptr);
        popup->titleField->textField->typeForTesting(amount);
        synthetic_touches::tap(findButton(popup, "Confirm"));
        drain();
    }
    // "Currency Setting", then the row.
    void chooseRow(const std::shared_ptr<CodeView>& card, int row)
    {
        openSheet(card);
        pickRow(row);
    }
    void openSheet(const std::shared_ptr<CodeView>& card)
    {
        synthetic_touches::tap(findButton(card, "Currency Setting"));
        drain();
        ASSERT_NE(sheetTable(), nullptr);
    }
};

TEST_F(CodeViewTest, TheCardShowsTheNicknameAndTheUsersCodeOnceItsJobHasRun)
{
    auto card = placeCard();
    EXPECT_NE(findLabel(card, "Alice"), nullptr);
    EXPECT_NE(findLabel(card, "Scan it and pay me"), nullptr);
    EXPECT_NE(findLabel(card, "Scan Code"), nullptr);
    EXPECT_TRUE(indicatorShown());
    // Until the job has run, the card shows the indicator over an empty picture.
    EXPECT_EQ(codeImageView(card)->image(), nullptr);
    EXPECT_EQ(DispatchQueue::pendingGlobalWorkForTesting(), 1u);

    finishRebuilds();
    EXPECT_FALSE(indicatorShown());
    // A fixed text can be expected because key and user id are fixed and the same payload encrypts
    // to the same text here.
    EXPECT_EQ(shownLink(card), Common::qrcodePrefix + "?t=005274F717420CBB2523B0E9CF77BB17");

    // The nickname is read once, when the card is built.
    auto renamed = *UserManager::manager().user();
    renamed.nickname = "Bob";
    UserManager::manager().update(renamed);
    drain();
    EXPECT_NE(findLabel(card, "Alice"), nullptr);
    EXPECT_EQ(findLabel(card, "Bob"), nullptr);
}

TEST_F(CodeViewTest, TheCardLaysItsRowsOutOnA327PointCard)
{
    auto card = placeCard();
    finishRebuilds();
    const auto amount = findButton(card, "Amount Setting");
    const auto currency = findButton(card, "Currency Setting");
    const auto title = findLabel(card, "Alice")->superview();
    const auto code = codeImageView(card);
    ASSERT_TRUE(amount && currency && title && code);
    EXPECT_EQ(card->frame().width(), 327);
    EXPECT_EQ(findLabel(card, "Scan Code")->superview()->superview()->frame(), (CGRect{0, 0, 327, 66}));
    EXPECT_EQ(title->frame().minY(), 66 + 16);
    // Centred on the card: (327 - 225) / 2 = 51 on each side.
    EXPECT_EQ(code->frame(), (CGRect{51, title->frame().maxY() + 24, 225, 225}));
    // Three gaps of 24 leave 327 - 72 = 255 points, so each button is 127.5 wide and the second
    // starts at 24 + 127.5 + 24 = 175.5.
    EXPECT_EQ(amount->frame(), (CGRect{24, code->frame().maxY() + 22, 127.5, 18}));
    EXPECT_EQ(currency->frame(), (CGRect{175.5, amount->frame().minY(), 127.5, 18}));
    EXPECT_EQ(card->frame().height(), amount->frame().maxY() + 34);
}

TEST_F(CodeViewTest, AmountAndCurrencyGoIntoTheCodeInEitherOrder)
{
    // One link serves both rounds, so the order in which the values are set must not change the
    // order of the fields in the payload.
    const std::string expected = Common::qrcodePrefix + "?t=D3524C3CD642C40F980C0EF581A0B374F1565F8DB4E937277189104C"
                                                         "E0235088280D67173EE00788FAAAF8088438DE2B";
    for (const bool amountFirst : {true, false}) {
        SCOPED_TRACE(amountFirst ? "amount first" : "currency first");
        auto card = placeCard();
        if (amountFirst) {
            setAmount(card, "25.5");
        }
        openSheet(card);
        EXPECT_EQ(markedRow(), 0) << "row 0, although EUR is the default asset";
        pickRow(0);
        if (!amountFirst) {
            setAmount(card, "25.5");
        }
        finishRebuilds();
        EXPECT_EQ(shownLink(card), expected);
        card->removeFromSuperview();
    }
}

TEST_F(CodeViewTest, OnlyAnAmountAboveZeroGoesIntoTheCodeAsTyped)
{
    struct Case {
        const char* typed;
        const char* payload;
    };
    // The text is judged as a number but written as typed: "007" is above zero and stays "007",
    // while "." counts as no amount.
    for (const Case c : {Case{"0", "userId=1024&currency=USDT"}, Case{"0.00", "userId=1024&currency=USDT"},
                         Case{"000", "userId=1024&currency=USDT"}, Case{".", "userId=1024&currency=USDT"},
                         Case{"007", "userId=1024&amount=007&currency=USDT"},
                         Case{"0.01", "userId=1024&amount=0.01&currency=USDT"}}) {
        SCOPED_TRACE(c.typed);
        auto card = placeCard();
        chooseRow(card, 0);
        // With 12.5 already set, a zero typed next has to take the old amount out again, not
        // merely add nothing.
        setAmount(card, "12.5");
        setAmount(card, c.typed);
        finishRebuilds();
        EXPECT_EQ(shownPayload(card), c.payload);
        card->removeFromSuperview();
    }
}

TEST_F(CodeViewTest, EveryAssignmentRebuildsAndOnlyTheLatestImageIsShown)
{
    auto card = placeCard();
    // Runs the job of the first image, so the count below covers just the two assignments.
    finishRebuilds();
    setAmount(card, "30");
    setAmount(card, "30");
    EXPECT_EQ(DispatchQueue::pendingGlobalWorkForTesting(), 2u) << "the same value rebuilds too";
    EXPECT_TRUE(indicatorShown());

    // The older job finishes first: its image is dropped and the indicator stays.
    ASSERT_TRUE(DispatchQueue::runGlobalWorkForTesting(0));
    drain();
    EXPECT_TRUE(indicatorShown());
    // Still the code from before any amount: the older job is dropped although it was built for
    // the same "30" as the newer one.
    EXPECT_EQ(shownPayload(card), "userId=1024");
    finishRebuilds();
    EXPECT_FALSE(indicatorShown());
    EXPECT_EQ(shownPayload(card), "userId=1024&amount=30");
}

TEST_F(CodeViewTest, ASlowEarlierRebuildCannotPutTheOldAmountBack)
{
    auto card = placeCard();
    finishRebuilds();
    setAmount(card, "12.5");
    setAmount(card, "30");
    // Position 1 is the second waiting job, the one for 30. The job for 12.5 stays in the queue.
    ASSERT_TRUE(DispatchQueue::runGlobalWorkForTesting(1)); // the later one, first
    drain();
    EXPECT_EQ(shownPayload(card), "userId=1024&amount=30");
    EXPECT_FALSE(indicatorShown());
    // Counted after the indicator has gone, so the late job can be seen neither to add an activity
    // nor to remove one.
    const auto shownActivities = ToastCenter::shared().activities().size();

    finishRebuilds(); // the slow one arrives last
    EXPECT_EQ(shownPayload(card), "userId=1024&amount=30");
    EXPECT_FALSE(indicatorShown());
    EXPECT_EQ(ToastCenter::shared().activities().size(), shownActivities);
}

TEST_F(CodeViewTest, TheChosenRowsCurrencyIsWrittenAfterTheAssetListWasReloadedInAnotherOrder)
{
    auto card = placeCard();
    openSheet(card);
    // The peer's list changes while the sheet is open: USDT moves from the first place to the
    // last, and USD takes row 0.
    ASSERT_TRUE(server.sandbox().setAssets(
        email, R"([{"assetId":3,"balance":"30","currency":"USD","decimalPlaces":2},)"
               R"({"assetId":2,"balance":"12.5","currency":"EUR","decimalPlaces":2,"defaultAsset":true},)"
               R"({"assetId":1,"balance":"250.126","currency":"USDT","decimalPlaces":2}])"));
    bool reloaded = false;
    AssetsManager::getAssets([&] { reloaded = true; });
    ASSERT_TRUE(waitFor([&] { return reloaded; }));
    ASSERT_EQ(AssetsManager::manager().assets.front().currency, "USD");

    // The row is looked up in the list the sheet was opened with. In the reloaded list, row 0
    // would give USD.
    pickRow(0); // USDT, as the sheet showed it
    finishRebuilds();
    EXPECT_EQ(shownPayload(card), "userId=1024&currency=USDT");
    openSheet(card);
    // The mark goes by the row picked last, not by its currency.
    EXPECT_EQ(markedRow(), 0);
    pickRow(2);
    finishRebuilds();
    EXPECT_EQ(shownPayload(card), "userId=1024&currency=USDT") << "row 2 of the new list";
}

TEST_F(CodeViewTest, ACardReleasedDuringARebuildDropsTheImageAndHidesTheIndicator)
{
    auto card = placeCard();
    std::weak_ptr<CodeView> weak = card;
    card->removeFromSuperview();
    card.reset();
    // The waiting job must not own the card, or the card would still be alive here.
    EXPECT_TRUE(weak.expired());
    // The indicator sits on the window, so it outlives the card and has to be hidden by the job's
    // own completion.
    EXPECT_TRUE(indicatorShown());
    finishRebuilds();
    EXPECT_FALSE(indicatorShown());
}

TEST_F(CodeViewTest, WithoutAUserRecordTheCardDrawsNothingButItsButtonsStillWork)
{
    UserManager::manager().update(std::optional<UserModel>{});
    drain();
    auto card = placeCard();
    EXPECT_EQ(findLabel(card, "Alice"), nullptr);
    EXPECT_FALSE(indicatorShown());
    setAmount(card, "5");
    chooseRow(card, 1);
    // Without a user there is no id to encode, so neither setting queues a job or shows the
    // indicator.
    EXPECT_EQ(DispatchQueue::pendingGlobalWorkForTesting(), 0u);
    EXPECT_FALSE(indicatorShown());
    EXPECT_EQ(codeImageView(card)->image(), nullptr);
}

TEST_F(CodeViewTest, TheScanRowOpensTheScanner)
{
    int opened = 0;
    // Takes the place of the scanner's opener, so the tap is counted and no scanner appears.
    walletOpeners().scan = [&] { ++opened; };
    auto card = placeCard();
    synthetic_touches::tap(findLabel(card, "Scan Code"));
    EXPECT_EQ(opened, 1);
}

} // namespace

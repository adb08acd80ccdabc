// The card application form against the peer over loopback: the fee converted at the paying
// asset's rate, the rows and the delivery address, the body one Apply sends, the guards that
// keep a fee with its asset and one application per tap, and the fault table.
#include "app/address/AddressListViewController.hpp"
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/card/apply/AddCardView.hpp"
#include "app/card/apply/AddCardViewController.hpp"
#include "app/card/funding/DepositAmountSelectAssetView.hpp"
#include "app/card/funding/DepositAmountView.hpp"
#include "app/resources/Localized.hpp"
#include "app/resources/R.hpp"
#include "app/tools/CommonTitleFieldView.hpp"
#include "app/tools/NotificationKeys.hpp"
#include "app/wallet/AssetsManager.hpp"
#include "app/wallet/CryptoDepositViewController.hpp"
#include "devserver/service/Sandbox.hpp"
#include "platform/net/HTTPClient.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/controllers/UIBarButtonItem.hpp"
#include "platform/ui/controllers/UINavigationItem.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/controls/UISwitch.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/testing/ListDrivers.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/base/GalleryPicture.hpp"
#include "tests/app/support/FaultTable.hpp"
#include "tests/app/support/FundingTest.hpp"
#include "tests/app/support/ToastTexts.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

const char* kRate = "/currency/rate";
const char* kApply = "/card/apply";
// `value` is the USD price of one unit of the paying asset, so a fee in USD is divided by it and
// rounded up to the asset's two decimals: 25 / 1.0002 = 24.9950... becomes 25, and 25 / 1.08 =
// 23.148... becomes 23.15.
const char* kUsdtRate = R"({"currencyFrom":"USDT","currencyTo":"USD","value":"1.0002"})";
const char* kEurRate = R"({"currencyFrom":"EUR","currencyTo":"USD","value":"1.08"})";
// USDT is the default asset, so a new form starts with it, and its 50 covers the fee of 25. EUR
// holds 12.5, less than the 23.15 it would have to pay. The order matters as well: pickAsset(0)
// means USDT and pickAsset(1) means EUR.
const char* kAssets = R"([{"assetId":1,"balance":"50","currency":"USDT","decimalPlaces":2,"defaultAsset":true,)"
                      R"("icon":"/files/assets/USDT.png","symbol":"USDT","type":"CRYPTO_CURRENCY"},)"
                      R"({"assetId":2,"balance":"12.5","currency":"EUR","decimalPlaces":2,"defaultAsset":false,)"
                      R"("icon":"/files/assets/EUR.png","symbol":"€","type":"FIAT_CURRENCY"}])";

// Builds the product handed to the form directly. Ids 4 and 5 have to match the products SetUp
// stores at the peer, and any type other than "PHYSICAL" gets the virtual card's name.
CardTypeModel applyProduct(std::int64_t id, const std::string& type, const std::string& fee = "25")
{
    CardTypeModel card;
    card.id = id;
    card.name = type == "PHYSICAL" ? "Vorlix Black" : "Vorlix Web";
    card.type = type;
    card.feeIssuing = fee;
    return card;
}

// Drives the real form on a navigation stack inside the window, while the sandbox plays the
// server. The helpers act as the user would, by taps and typing, and look views up again on each
// call; the tests then compare the screen with the requests the peer received.
class AddCardTest : public FundingTest {
protected:
    void SetUp() override
    {
        FundingTest::SetUp();
        ASSERT_TRUE(server.sandbox().setAssets(email, kAssets));
        ASSERT_TRUE(server.sandbox().setCardProducts(
            R"([{"id":4,"name":"Vorlix Black","type":"PHYSICAL","currency":"USD","decimalPlaces":2,"feeIssuing":"25"},)"
            R"({"id":5,"name":"Vorlix Web","type":"VIRTUAL","currency":"USD","decimalPlaces":2,"feeIssuing":"25"}])"));
        ASSERT_TRUE(server.sandbox().setAddresses(
            email, R"([{"id":7,"firstName":"Ann","lastName":"Lee","country":"GB","detailedAddress":"1 Main St"}])"));
        // The peer's data is in place before this load, and the wait looks at the cached content
        // itself, so each test starts with both assets known and a default one to pay with.
        AssetsManager::getAssets();
        ASSERT_TRUE(waitFor([] {
            const auto& assets = AssetsManager::manager().assets;
            return assets.size() == 2 && assets[0].balance == "50";
        }));
        // A plain root below the form, so that a stack of one controller means the form has been
        // popped.
        opener = make<UIViewController>();
        navigation = make<BaseNavigationViewController>(opener);
        window->setRootViewController(navigation);
        drain();
        addCardPosts = 0;
        addCardObserver = DefaultNotificationCenter().addObserver(toNotificationName(NotificationKeys::addCard), nullptr,
                                                                  nullptr, [this](const Notification&) { ++addCardPosts; });
        // Toasts recorded during the set-up must not count in tests that compare the full list of
        // texts.
        ToastCenter::shared().clearRecords();
    }

    // The wallet holds USDT alone, with that balance, at the peer and in the cache.
    void holdUsdtOnly(const std::string& balance)
    {
        ASSERT_TRUE(server.sandbox().setAssets(
            email, R"([{"assetId":1,"balance":")" + balance +
                       R"(","currency":"USDT","decimalPlaces":2,"defaultAsset":true,"type":"CRYPTO_CURRENCY"}])"));
        bool loaded = false;
        // Waits for the callback and not for the balance, because the cache may already hold an
        // equal one and the wait would then end before the reload.
        AssetsManager::getAssets([&] { loaded = true; });
        ASSERT_TRUE(waitFor([&] { return loaded; }));
    }
    // Pushes the form for the product on a stack of its own; with `settled`, waits for the rate.
    void open(const CardTypeModel& cardType, bool settled = true)
    {
        form = make<AddCardViewController>();
        form->cardType = cardType;
        // Counted before the push, since pushing the form is what sends the rate request. A count
        // taken afterwards could already include it, and the wait would be for one answer too
        // many.
        const auto answered = requestsTo(kRate).size();
        navigation->pushViewController(form, false);
        drain();
        if (settled) {
            ASSERT_NO_FATAL_FAILURE(settle(kRate, answered + 1));
            // A new balance of the paying asset (a reload that was still on its way) asks the
            // rate again and drops the first answer: the form is settled once nothing is in flight.
            ASSERT_TRUE(waitFor([] { return HTTPClient::shared().requestsInFlight() == 0; }));
            drain();
            form->view()->layoutIfNeeded();
        }
    }
    void settle(const std::string& path, std::size_t answers)
    {
        // `answers` is the total for the path since the test began, not the number of new ones, so
        // callers add to an earlier count. The layout pass afterwards brings texts and frames up
        // to date before they are read.
        ASSERT_TRUE(waitForAnswers(path, answers));
        drain();
        form->view()->layoutIfNeeded();
    }
    std::shared_ptr<UIButton> applyButton() const { return findButton(form->view(), RS::apply()); }
    // Looked up on each call because the delivery switch rebuilds the fee box; a pointer kept
    // across a toggle would still show the old one.
    std::shared_ptr<DepositAmountView> feeBox() const { return find<DepositAmountView>(form->view()); }
    std::string chip() const
    {
        const auto& asset = feeBox()->selectAssetView->asset();
        return asset ? asset->currency : "";
    }
    std::string feeText() const { return feeBox()->field->text().value_or(""); }
    // A header that has not been created yet counts as hidden too.
    bool bodyShown() const { return form->tableHeaderView && !form->tableHeaderView->isHidden(); }
    // The titled row whose title starts with `title`.
    std::shared_ptr<CommonTitleFieldView> row(const std::string& title) const
    {
        // Matches by prefix, so a title with more text after it is still found. A label without
        // text counts as empty and matches no real title.
        return find<CommonTitleFieldView>(form->view(), [&](const CommonTitleFieldView& row) {
            return row.titleLabel && row.titleLabel->text().value_or("").starts_with(title);
        });
    }
    // Needs the row to be on the form. The delivery address row, for one, exists only while the
    // switch is on.
    std::string rowText(const std::string& title) const { return row(title)->textField->text().value_or(""); }
    void type(const std::string& title, const std::string& text)
    {
        const auto found = row(title);
        ASSERT_TRUE(found) << "no row titled " << title;
        auto field = found->textField;
        field->typeForTesting(text);
        // Ends the editing as leaving the field would, so the next tap or key does not land in a
        // field that still has the focus.
        field->resignFirstResponder();
        drain();
    }
    // Flips the switch, so a second call turns delivery off again. It needs a physical product:
    // the form of a virtual one has no switch.
    void toggleDelivery()
    {
        synthetic_touches::tap(find<UISwitch>(form->view()));
        drain();
        form->view()->layoutIfNeeded();
    }
    // Goes the way of the user: the tap on the row opens the address list, and the tap on an
    // address there comes back to the form. Delivery must be on first, or there is no row to tap.
    void pickAddress()
    {
        synthetic_touches::tap(row(RS::address_Title())->textField);
        drain();
        auto list = std::dynamic_pointer_cast<AddressListViewController>(navigation->topViewController());
        ASSERT_TRUE(list);
        // The list has to be filled before it can be tapped; one row is the single address SetUp
        // stored.
        ASSERT_TRUE(waitFor([&] { return list->numberOfRowsInSection(*list->table(), 0) == 1; }));
        drain();
        list->view()->layoutIfNeeded();
        list_drivers::tapRow(list->table(), {0, 0});
        drain();
        // Choosing an address must pop the list by itself; the later helpers search the form's
        // view and rely on it being back on top.
        ASSERT_EQ(navigation->topViewController(), form);
        form->view()->layoutIfNeeded();
    }
    void pickAsset(int row)
    {
        synthetic_touches::tap(feeBox()->selectAssetView);
        drain();
        pickRow(row);
        drain();
    }
    // Does not wait for an answer, because several tests expect that nothing is sent. Callers that
    // expect a request settle on kApply themselves.
    void tapApply()
    {
        synthetic_touches::tap(applyButton());
        drain();
    }
    // The physical form with delivery on and the address picked, "john" and "1234" typed.
    void fill()
    {
        ASSERT_NO_FATAL_FAILURE(open(applyProduct(4, "PHYSICAL")));
        toggleDelivery();
        ASSERT_NO_FATAL_FAILURE(pickAddress());
        // The rows are found by their localized titles, so the same steps work in English and in
        // Chinese. The name is typed in lower case and the form turns it into "JOHN".
        type(RS::embossed_Name(), "john");
        type(RS::card_Number(), "1234");
    }
    // The keys of the last application the peer received, with their values.
    std::map<std::string, std::string> lastBody() const
    {
        const auto sent = requestsTo(kApply);
        if (sent.empty()) {
            return {};
        }
        // As a map the comparison does not depend on the order of the fields, and a field too many
        // fails it just like a missing one.
        return {sent.back().fields.begin(), sent.back().fields.end()};
    }

    std::shared_ptr<UIViewController> opener;
    std::shared_ptr<BaseNavigationViewController> navigation;
    std::shared_ptr<AddCardViewController> form;
    int addCardPosts = 0;

    void TearDown() override
    {
        // The observer's block captures this fixture, so it is removed before the rest is torn
        // down and the counter it writes to goes away.
        DefaultNotificationCenter().removeObserver(addCardObserver);
        FundingTest::TearDown();
    }

private:
    std::shared_ptr<NotificationObserver> addCardObserver;
};

TEST_F(AddCardTest, TheFeeShowsAtTheRateAndOneApplyAppliesAndReturnsToTheRoot)
{
    // The answer is held back so that the form can be examined while it still waits for its first
    // rate.
    server.script("GET", kRate, Answer::envelope(200, "", kUsdtRate).held());
    // Opened without settling: the held answer arrives only after releaseHeld below, so a wait
    // inside open() would fail.
    ASSERT_NO_FATAL_FAILURE(open(applyProduct(4, "PHYSICAL"), false));
    ASSERT_TRUE(waitFor([&] { return requestsTo(kRate).size() == 1; }));
    EXPECT_FALSE(bodyShown()) << "hidden until the rate has come";
    EXPECT_FALSE(applyButton()->isEnabled());
    EXPECT_EQ(requestsTo(kRate)[0].queryValue("toCurrency"), "USD");
    EXPECT_EQ(requestsTo(kRate)[0].queryValue("fromCurrency"), "USDT");
    EXPECT_EQ(form->title(), "Add Card");

    server.releaseHeld();
    ASSERT_NO_FATAL_FAILURE(settle(kRate, 1));
    EXPECT_TRUE(bodyShown());
    EXPECT_EQ(feeText(), "25USDT") << "25 USD at 1.0002 USD per USDT is 24.995..., rounded up";
    EXPECT_TRUE(applyButton()->isEnabled());
    EXPECT_TRUE(findButton(form->view(), "1 USDT = 1.0002 USD"));
    EXPECT_TRUE(findLabel(form->view(), "Issuing Fee: $25.00"));
    EXPECT_FALSE(row("Delivery Address")) << "the address row waits for the switch";

    toggleDelivery();
    ASSERT_TRUE(row("Delivery Address"));
    EXPECT_GT(row("Delivery Address")->frame().origin.y, find<UISwitch>(form->view())->frame().origin.y);
    EXPECT_EQ(chip(), "USDT");
    EXPECT_EQ(feeText(), "25USDT") << "the new fee box is refilled from the held rate";
    // Rebuilding the fee box must not ask for the rate again; the one request is the one made on
    // opening.
    EXPECT_EQ(requestsTo(kRate).size(), 1u);

    ASSERT_NO_FATAL_FAILURE(pickAddress());
    EXPECT_FALSE(row("Delivery Address")->textField->isFirstResponder());
    EXPECT_EQ(rowText("Delivery Address"), "1 Main St");
    type("Embossed Name", "john");
    EXPECT_EQ(rowText("Embossed Name"), "JOHN");
    type("Card number", "1234");

    tapApply();
    ASSERT_NO_FATAL_FAILURE(settle(kApply, 1));
    ASSERT_EQ(requestsTo(kApply).size(), 1u);
    // The values come from three places: category 4 is the product's id, asset 1 and address 7 are
    // the ids stored in SetUp, and the rest was typed or switched on the form. The fee goes out as
    // the plain number 25, without the currency shown on screen.
    EXPECT_EQ(lastBody(), (std::map<std::string, std::string>{{"categoryId", "4"},
                                                             {"payAssetId", "1"},
                                                             {"issuingFee", "25"},
                                                             {"cardSuffix", "1234"},
                                                             {"embossedName", "JOHN"},
                                                             {"needDelivery", "true"},
                                                             {"addressId", "7"}}));
    EXPECT_EQ(navigation->viewControllers().size(), 1u) << "back at the root of the form's stack";
    EXPECT_EQ(addCardPosts, 1);
    // The 50 USDT from SetUp less the fee of 25: one charge, not two.
    EXPECT_EQ(server.sandbox().assetBalance(email, "USDT"), "25");
}

TEST_F(AddCardTest, ApplySendsNothingForAWrongSuffixOrAMissingAddressAndOnlyWhatIsFilled)
{
    // `delivery` is the state the switch ends in, while `address` says whether one is picked on
    // the way. The two are separate so that a picked address can be combined with delivery
    // switched off, where no addressId may be sent.
    struct Case {
        const char* what;
        std::string type;
        bool delivery;
        bool address;
        std::string suffix;
        std::string name;
        std::optional<std::map<std::string, std::string>> body; // none: nothing is sent
        bool toast = false;
    };
    const std::map<std::string, std::string> base = {{"categoryId", "4"}, {"payAssetId", "1"}, {"issuingFee", "25"}};
    // insert() keeps keys that are already there, so a case can override the base: the virtual
    // product passes categoryId 5 and the base's 4 is ignored.
    auto with = [&](std::map<std::string, std::string> more) {
        more.insert(base.begin(), base.end());
        return more;
    };
    // A suffix may be empty, four digits or sixteen. Lengths 3, 5 and 15 sit beside those limits
    // and must stop the application. Empty optional fields are left out of the body instead of
    // being sent blank.
    for (const Case& c : std::vector<Case>{
             {"three digits", "PHYSICAL", false, false, "123", "", std::nullopt, true},
             {"five digits", "PHYSICAL", false, false, "12345", "", std::nullopt, true},
             {"fifteen digits", "PHYSICAL", false, false, "123456789012345", "", std::nullopt, true},
             {"delivery without an address", "PHYSICAL", true, false, "", "", std::nullopt},
             {"nothing optional", "PHYSICAL", false, false, "", "", with({{"needDelivery", "false"}})},
             {"sixteen digits and a name", "PHYSICAL", false, false, "1234567890123456", "ann",
              with({{"needDelivery", "false"}, {"cardSuffix", "1234567890123456"}, {"embossedName", "ANN"}})},
             {"an address picked, delivery off again", "PHYSICAL", false, true, "", "", with({{"needDelivery", "false"}})},
             {"a virtual product", "VIRTUAL", false, false, "", "", with({{"needDelivery", "false"}, {"categoryId", "5"}})},
         }) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(open(applyProduct(c.type == "PHYSICAL" ? 4 : 5, c.type)));
        EXPECT_EQ(find<UISwitch>(form->view()) != nullptr, c.type == "PHYSICAL");
        if (c.address) {
            toggleDelivery();
            ASSERT_NO_FATAL_FAILURE(pickAddress());
        }
        // Picking an address has already turned the switch on, so one more tap is due exactly when
        // the flags differ: with only `delivery` it turns the switch on, with only `address` it
        // turns it off again.
        if (c.delivery != c.address) {
            toggleDelivery();
        }
        if (!c.suffix.empty()) {
            type("Card number", c.suffix);
        }
        if (!c.name.empty()) {
            type("Embossed Name", c.name);
        }
        // Toasts and requests pile up over the cases of this loop, so each case looks only at what
        // was added after these counts.
        const auto toastsBefore = toastTexts().size();
        const auto sent = requestsTo(kApply).size();
        tapApply();
        if (!c.body) {
            EXPECT_EQ(requestsTo(kApply).size(), sent);
            EXPECT_TRUE(applyButton()->isEnabled()) << "a check leaves Apply as it was";
            const auto toasts = toastTexts();
            EXPECT_EQ(std::vector<std::string>(toasts.begin() + toastsBefore, toasts.end()),
                      c.toast ? std::vector<std::string>{"Enter the last 4 digits or the full 16 digits"}
                              : std::vector<std::string>{});
            // The missing address is signalled by shaking its row and not by a toast, which is why
            // that case expects an empty list above.
            if (c.delivery) {
                EXPECT_TRUE(row("Delivery Address")->layer()->animation("shake"));
            }
        } else {
            ASSERT_NO_FATAL_FAILURE(settle(kApply, sent + 1));
            EXPECT_EQ(lastBody(), *c.body);
        }
        navigation->popToRootViewController(false);
        drain();
        // Each accepted application takes 25 from the 50 USDT, so without this a few cases would
        // use the balance up and switch Apply off.
        ASSERT_TRUE(server.sandbox().setAssets(email, kAssets)) << "the balance for the next case";
        // An application reloads the assets (its fee was paid): the next form reads them again.
        bool loaded = false;
        AssetsManager::getAssets([&] { loaded = true; });
        ASSERT_TRUE(waitFor([&] { return loaded; }));
    }
}

TEST_F(AddCardTest, TheSuffixTakesDigitsOnlyAndTheNameLettersOnly)
{
    ASSERT_NO_FATAL_FAILURE(open(applyProduct(5, "VIRTUAL")));
    auto suffix = row("Card number")->textField;
    // Each text holds a character that is not a digit, and the paste is refused as a whole: "12ab"
    // leaves the field empty, not "12".
    for (const char* refused : {"12ab", "1&x=", " 12"}) {
        suffix->pasteForTesting(refused);
        EXPECT_EQ(suffix->text().value_or(""), "") << refused;
    }
    suffix->pasteForTesting("12345678901234567");
    EXPECT_EQ(suffix->text().value_or(""), "") << "past 16 digits the paste is refused whole";
    suffix->pasteForTesting("1234");
    EXPECT_EQ(suffix->text().value_or(""), "1234");
    suffix->resignFirstResponder();

    auto name = row("Embossed Name")->textField;
    name->typeForTesting("jo");
    // A refused key leaves the typed "jo" as it is and does not end the typing, so the letter
    // after it is still accepted.
    for (const char* refused : {" ", "1"}) {
        name->typeForTesting(refused);
    }
    // Letters outside ASCII are accepted too and put in upper case like the others.
    name->typeForTesting("é");
    EXPECT_EQ(name->text().value_or(""), "JOÉ");
    EXPECT_FALSE(name->isSecureTextEntry()) << "the typed name is not masked";
}

TEST_F(AddCardTest, AFeeAlwaysBelongsToThePayingAsset)
{
    ASSERT_NO_FATAL_FAILURE(open(applyProduct(4, "PHYSICAL")));
    ASSERT_TRUE(applyButton()->isEnabled());

    // EUR picked, its rate held back: nothing of USDT may be sent with it.
    server.script("GET", kRate, Answer::envelope(1001, "No rate for EUR").held());
    // The chip changes at once but the rate is still on its way, so until it comes the form has an
    // asset without a fee. Apply has to stay off for that time, or the old 25 would go out with
    // the EUR asset.
    pickAsset(1);
    EXPECT_EQ(chip(), "EUR");
    EXPECT_FALSE(applyButton()->isEnabled());
    tapApply();
    EXPECT_TRUE(requestsTo(kApply).empty());
    ASSERT_TRUE(waitFor([&] { return requestsTo(kRate).size() == 2; }));
    EXPECT_EQ(requestsTo(kRate).back().queryValue("fromCurrency"), "EUR");
    server.releaseHeld();
    ASSERT_NO_FATAL_FAILURE(settle(kRate, 2));
    EXPECT_EQ(toastTexts(), std::vector<std::string>{"No rate for EUR"});
    EXPECT_FALSE(applyButton()->isEnabled());
    EXPECT_TRUE(bodyShown()) << "the body stays once shown";

    // Toggling now must not refill the fee box with the USDT rate.
    toggleDelivery();
    EXPECT_EQ(chip(), "EUR");
    EXPECT_EQ(feeText(), "");
    EXPECT_FALSE(applyButton()->isEnabled());
    // Turned off again so that the toggle at the end of the test starts from the same state as
    // this one.
    toggleDelivery();

    // Two picks answered in reverse order: USDT (held) then EUR (answered at once).
    server.script("GET", kRate, Answer::envelope(200, "", kUsdtRate).held());
    pickAsset(0);
    // The peer must have the USDT request before the next answer is scripted; otherwise the EUR
    // answer could be given to the wrong request.
    ASSERT_TRUE(waitFor([&] { return requestsTo(kRate).size() == 3; }));
    server.script("GET", kRate, Answer::envelope(200, "", kEurRate));
    pickAsset(1);
    // Three answers to four requests: the opening one, the refused EUR one and this EUR one. The
    // USDT request is still held.
    ASSERT_NO_FATAL_FAILURE(settle(kRate, 4 - 1)); // the EUR answer
    ASSERT_TRUE(waitFor([&] { return requestsTo(kRate).size() == 4; }));
    server.releaseHeld();
    // The fourth answer is the stale USDT one. Waiting for it proves that it arrived and was
    // ignored, and not merely that it was still missing when the fee was checked.
    ASSERT_NO_FATAL_FAILURE(settle(kRate, 4));
    EXPECT_EQ(chip(), "EUR");
    EXPECT_EQ(feeText(), "23.15EUR") << "25 USD at 1.08 USD per EUR, rounded up; the late USDT answer is dropped";
    EXPECT_FALSE(applyButton()->isEnabled()) << "12.5 EUR does not cover 23.15";

    // After a toggle the rebuilt fee box shows EUR next to the EUR fee, and asks nothing.
    toggleDelivery();
    EXPECT_EQ(chip(), "EUR");
    EXPECT_EQ(feeText(), "23.15EUR");
    EXPECT_TRUE(findLabel(feeBox(), "Available: 12.5 EUR, the fee is 23.15 EUR")) << "why Apply is off";
    EXPECT_EQ(requestsTo(kRate).size(), 4u);
}

TEST_F(AddCardTest, ApplyIsEnabledExactlyWhenTheBalanceCoversTheFee)
{
    // The limit is inclusive: a balance of 25 equals the fee of 25 USDT and is enough, and one
    // hundredth less is not.
    for (const auto& [balance, enabled] : {std::pair{"25", true}, std::pair{"24.99", false}}) {
        SCOPED_TRACE(balance);
        ASSERT_NO_FATAL_FAILURE(holdUsdtOnly(balance));
        ASSERT_NO_FATAL_FAILURE(open(applyProduct(5, "VIRTUAL")));
        EXPECT_EQ(applyButton()->isEnabled(), enabled);
        navigation->popToRootViewController(false);
        drain();
    }
}

// Too little to pay the fee; "Deposit", where the money arrives; back on the form, Apply is on.
TEST_F(AddCardTest, MoneyThatArrivedWhileAwayEnablesApplyOnTheWayBack)
{
    ASSERT_NO_FATAL_FAILURE(holdUsdtOnly("20"));
    ASSERT_NO_FATAL_FAILURE(open(applyProduct(5, "VIRTUAL")));
    EXPECT_FALSE(applyButton()->isEnabled()) << "20 USDT do not cover 25";

    auto deposit = std::dynamic_pointer_cast<UIButton>(form->navigationItem()->rightBarButtonItem()->customView());
    synthetic_touches::tap(deposit);
    drain();
    ASSERT_TRUE(std::dynamic_pointer_cast<CryptoDepositViewController>(navigation->topViewController()));
    // The money is added at the peer only. The cache still says 20, so Apply can come on only if
    // the form reloads the balances on its way back.
    ASSERT_TRUE(server.sandbox().setAssets(
        email, R"([{"assetId":1,"balance":"200","currency":"USDT","decimalPlaces":2,"defaultAsset":true,"type":"CRYPTO_CURRENCY"}])"));
    const auto rates = requestsTo(kRate).size();
    navigation->popViewController(false);
    drain();
    // The new balance makes the form ask for the rate again, so one more answer than before the
    // return marks the end of the update.
    ASSERT_NO_FATAL_FAILURE(settle(kRate, rates + 1));
    EXPECT_EQ(AssetsManager::manager().assets.front().balance, "200");
    EXPECT_TRUE(applyButton()->isEnabled());
}

// Money that came from outside the app (the operator's deposit) while the wallet cache still
// held nothing: the form reads the balances when it appears, and while the balance is short it
// says why Apply is off. Pictures of the form straight after the deposit, in both languages.
TEST_F(AddCardTest, TheFormReadsTheBalancesWhenItAppearsAndSaysWhyApplyIsOff)
{
    for (const char* language : {"en", "zh-Hans"}) {
        SCOPED_TRACE(language);
        // Set before the form is opened, so that its texts are built in this language; the
        // expected ones come from RS in the same language.
        Localized::manager().setLanguage(language);
        ASSERT_NO_FATAL_FAILURE(holdUsdtOnly("0"));
        ASSERT_NO_FATAL_FAILURE(open(applyProduct(5, "VIRTUAL")));
        EXPECT_FALSE(applyButton()->isEnabled());
        EXPECT_TRUE(findLabel(feeBox(), RS::fee_Over_Available("0 USDT", "25 USDT"))) << "why Apply is off";
        navigation->popToRootViewController(false);
        drain();

        const std::string deposited = server.sandbox().operatorCommand("deposit-to " + email + " TRC20 50");
        // A reply that begins with "error" means the command failed, and rfind from position 0
        // tests just that prefix. The deposit must have worked for the checks on the second form
        // to mean anything.
        ASSERT_EQ(deposited.rfind("error", 0), std::string::npos) << deposited;
        ASSERT_EQ(AssetsManager::manager().assets.front().balance, "0") << "nothing has reloaded the cache yet";
        ASSERT_NO_FATAL_FAILURE(open(applyProduct(5, "VIRTUAL")));
        // The test itself has not called getAssets since the deposit, so the 50 can only have come
        // through the form's own reading.
        EXPECT_EQ(AssetsManager::manager().assets.front().balance, "50");
        EXPECT_TRUE(applyButton()->isEnabled());
        EXPECT_TRUE(findLabel(feeBox(), RS::available_Amount("50")));
        EXPECT_FALSE(findLabel(feeBox(), RS::fee_Over_Available("0 USDT", "25 USDT")));
        galleryPicture(*window, home(), std::string("add-card-after-deposit-") + language);
        navigation->popToRootViewController(false);
        drain();
    }
    Localized::manager().setLanguage("en");
}

TEST_F(AddCardTest, WithoutADefaultAssetNothingIsAskedAndDepositStillLeads)
{
    // The entry has no defaultAsset, and the form does not fall back to the only asset there is:
    // with nothing chosen to pay with, it has no rate to ask for.
    ASSERT_TRUE(server.sandbox().setAssets(email, R"([{"assetId":2,"balance":"12.5","currency":"EUR","decimalPlaces":2}])"));
    bool loaded = false;
    AssetsManager::getAssets([&] { loaded = true; });
    ASSERT_TRUE(waitFor([&] { return loaded; }));
    // Not settled, because no rate request is expected and waiting for its answer would fail.
    ASSERT_NO_FATAL_FAILURE(open(applyProduct(4, "PHYSICAL"), false));
    drain();
    EXPECT_TRUE(requestsTo(kRate).empty());
    EXPECT_FALSE(bodyShown());
    EXPECT_FALSE(applyButton()->isEnabled());

    auto deposit = std::dynamic_pointer_cast<UIButton>(form->navigationItem()->rightBarButtonItem()->customView());
    ASSERT_TRUE(deposit);
    synthetic_touches::tap(deposit);
    drain();
    auto page = std::dynamic_pointer_cast<CryptoDepositViewController>(navigation->topViewController());
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->asset) << "no crypto asset";
    EXPECT_EQ(page->title(), "Deposit");
}

TEST_F(AddCardTest, ADoubleTapSendsOneApplicationAndARefusalGivesApplyBack)
{
    ASSERT_NO_FATAL_FAILURE(fill());
    // Held so that the second tap falls while the first application is still unanswered, the only
    // time when a double could go out.
    server.script("POST", kApply, Answer::envelope(1001, "Insufficient balance").held());
    tapApply();
    ASSERT_TRUE(waitFor([&] { return requestsTo(kApply).size() == 1; }));
    EXPECT_FALSE(applyButton()->isEnabled());
    tapApply();
    server.releaseHeld();
    ASSERT_NO_FATAL_FAILURE(settle(kApply, 1));
    EXPECT_EQ(requestsTo(kApply).size(), 1u);
    EXPECT_EQ(toastTexts(), std::vector<std::string>{"Insufficient balance"});
    // A refusal leaves the form open with its values, so the person can correct something and tap
    // Apply again.
    EXPECT_EQ(navigation->topViewController(), form);
    EXPECT_TRUE(applyButton()->isEnabled());
    EXPECT_EQ(rowText("Embossed Name"), "JOHN");
    EXPECT_EQ(rowText("Delivery Address"), "1 Main St");
    EXPECT_EQ(addCardPosts, 0);
}

TEST_F(AddCardTest, ASuccessAfterTheUserLeftStillPostsAndPopsOnlyTheFormsStack)
{
    ASSERT_NO_FATAL_FAILURE(fill());
    auto other = make<BaseNavigationViewController>(make<UIViewController>());
    // Two screens on the other stack make a wrong pop visible: popping to the root there would
    // leave one.
    other->pushViewController(make<UIViewController>(), false);
    server.script("POST", kApply, Answer::envelope(200, "").held());
    tapApply();
    ASSERT_TRUE(waitFor([&] { return requestsTo(kApply).size() == 1; }));
    navigation->popViewController(false);
    window->setRootViewController(other); // another stack is on display now
    drain();
    // Only a weak reference is kept, so that the check below can tell whether anything still holds
    // the form after the answer has been handled.
    std::weak_ptr<AddCardViewController> closed = form;
    form.reset();
    server.releaseHeld();
    // Waits directly and not through settle(), which lays out the form's view and so needs the
    // `form` pointer that was just reset.
    ASSERT_TRUE(waitForAnswers(kApply, 1));
    drain();
    EXPECT_TRUE(closed.expired());
    // The card was applied for even though the form is closed, so the rest of the app must still
    // hear of it, and once only.
    EXPECT_EQ(addCardPosts, 1);
    EXPECT_EQ(other->viewControllers().size(), 2u) << "the stack on display keeps its screens";
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

// The filled form in each language, with a picture of it for the gallery.
TEST_F(AddCardTest, TheFilledFormInEachLanguage)
{
    for (const char* language : {"en", "zh-Hans"}) {
        SCOPED_TRACE(language);
        Localized::manager().setLanguage(language);
        ASSERT_NO_FATAL_FAILURE(fill());
        // Looked up by the titles of the current language, so a form still built in the other one
        // would fail here.
        ASSERT_TRUE(row(RS::embossed_Name()) && row(RS::card_Number()) && row(RS::address_Title()));
        EXPECT_EQ(rowText(RS::embossed_Name()), "JOHN");
        EXPECT_EQ(rowText(RS::card_Number()), "1234");
        EXPECT_FALSE(rowText(RS::address_Title()).empty()) << "the picked address";
        const auto apply = findButton(form->view(), RS::apply());
        ASSERT_TRUE(apply);
        EXPECT_TRUE(apply->isEnabled());
        galleryPicture(*window, home(), std::string("add-card-") + language);
        navigation->popToRootViewController(false);
        drain();
    }
    EXPECT_NE(RS::embossed_Name(), "Embossed Name") << "the second round was in Chinese";
}

// Whatever the server or the network does to the application, the form ends with no indicator,
// Apply back, the values kept, and nothing shown as done without a confirmed success.
class AddCardFaultTest : public FaultTest<AddCardTest> {};

TEST_P(AddCardFaultTest, TheFormEndsInAStateThePersonUnderstands)
{
    // Hands the shared fault check what is particular to this form: the request to disturb, a good
    // answer, how to reach a filled form, the tap that sends it, and how to read the screen
    // afterwards.
    checkRule({
        .method = "POST",
        .path = kApply,
        .good = [] { return Answer::envelope(200, ""); },
        .setUp = [&] { fill(); },
        .tap = [&] { synthetic_touches::tap(applyButton()); },
        .state =
            [&] {
                const bool onForm = navigation->topViewController() == form;
                // Usable and succeeded exclude each other: the first needs the form on top with
                // Apply on and the name kept, the second needs the notification posted and the
                // stack back at its root. The test for being on the form comes first, so its views
                // are not searched once it has been popped.
                return ScreenState{.usable = onForm && applyButton()->isEnabled() && rowText("Embossed Name") == "JOHN",
                                   .succeeded = addCardPosts > 0 && navigation->viewControllers().size() == 1};
            },
        .doneToast = "Card applied for",
    });
}
VORLIX_FAULT_TABLE(AddCardFaultTest);

} // namespace

// The amount entry on a plain screen in its four styles, against the peer's wallet and rates:
// the clamp, "All", the rate line and the estimate, card and asset changes, and which rate
// answer may write the line.
#include "app/card/funding/DepositAmountSelectAssetView.hpp"
#include "app/card/funding/DepositAmountView.hpp"
#include "app/tools/Color.hpp"
#include "app/wallet/AssetsManager.hpp"
#include "app/wallet/CurrencyRateManager.hpp"
#include "app/wallet/ExchangeViewController.hpp"
#include "devserver/service/Sandbox.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/CALayer.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/support/FundingTest.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// placedEntry turns a value into at most one style call on the new entry; default_ makes none and
// leaves the entry as it was constructed.
enum class Style { default_, toWallet, transfer, addCard };

// The callbacks of the entries placed by a test append to the same two vectors, amounts and
// assetsChanged. A test that places several entries, or cares about one step only, clears the
// vectors just before that step and then compares them exactly, so an extra or repeated report
// fails as surely as a missing one.
class AmountEntryTest : public FundingTest {
protected:
    // Builds an entry, styles it and lays it out, under the root view unless a parent is given.
    // The callbacks are attached before the style call, so a report made while styling would be
    // recorded too. The constraints refer to the superview, which is why addSubview comes before
    // them.
    std::shared_ptr<DepositAmountView> placedEntry(Style style = Style::default_,
                                                   const std::shared_ptr<UIView>& parent = nullptr)
    {
        auto entry = make<DepositAmountView>();
        entry->amountChanged = [this](const std::string& amount) { amounts.push_back(amount); };
        entry->assetChanged = [this](const AssetBalanceModel& asset) { assetsChanged.push_back(asset.currency); };
        switch (style) {
        case Style::toWallet: entry->toWalletStyle(); break;
        case Style::transfer: entry->transferStyle(); break;
        case Style::addCard: entry->addCardStyle(); break;
        case Style::default_: break;
        }
        (parent ? parent : root->view())->addSubview(entry);
        entry->snp().makeConstraints([](ConstraintMaker& make) {
            make.left().right().equalToSuperview();
            make.top().equalToSuperview().offset(120);
        });
        // Pending work runs before the layout, so callers can read the info line and the
        // placeholder straight after this method returns.
        drain();
        entry->superview()->layoutIfNeeded();
        return entry;
    }
    // The info line under the row; nothing while it is hidden.
    static std::optional<std::string> info(const std::shared_ptr<DepositAmountView>& entry)
    {
        // The label below is recognised by its position, so the frames must be up to date before
        // the search; without this a text that has just changed could be judged by an old frame.
        entry->layoutIfNeeded();
        // Two conditions pick out the line: the label is a direct child of the entry, which leaves
        // out labels nested in the row or the chip, and it starts lower than 90 points from the
        // top. Moving the line up or into a container would make this return nothing.
        auto label = find<UILabel>(entry, [&](const UILabel& l) {
            return l.superview().get() == entry.get() && l.frame().minY() > 90;
        });
        // The two empty results differ: nullopt means no such label was found, as in the transfer
        // style, while "" means the line is there with no text, as for USD, which has no rate to
        // itself.
        return label ? std::optional(label->text().value_or("")) : std::nullopt;
    }
    static std::string text(const std::shared_ptr<DepositAmountView>& entry) { return entry->field->text().value_or(""); }
    static std::string placeholder(const std::shared_ptr<DepositAmountView>& entry)
    {
        return entry->field->attributedPlaceholder() ? entry->field->attributedPlaceholder()->string() : "";
    }
    // The user empties the field, pastes `amount` (one change) and closes the keyboard.
    void enter(const std::shared_ptr<DepositAmountView>& entry, const std::string& amount)
    {
        const std::size_t length = text(entry).size();
        entry->field->selectForTesting({0, length});
        // An empty field has nothing to delete. When there is text, the deletion is an edit of its
        // own before the paste, so tests that count reports clear amounts after calling enter.
        if (length > 0) {
            entry->field->deleteBackwardForTesting();
        }
        if (!amount.empty()) {
            entry->field->pasteForTesting(amount);
        }
        entry->field->resignFirstResponder();
        drain();
    }
    // The row is an index into the sheet, which lists the assets in cache order: with the peer's
    // usual wallet 0 is USDT (250.13), 1 is EUR (12.5, the default) and 2 is USD. The sheet has to
    // be open before a row can be picked, hence the drain after the tap.
    void pickAsset(const std::shared_ptr<DepositAmountView>& entry, int row)
    {
        synthetic_touches::tap(entry->selectAssetView);
        drain();
        pickRow(row);
    }
    // Counts the requests since the server's log began, so it is only useful as a difference
    // between two moments.
    std::size_t rateLoads() const { return requestsTo("/currency/allRates").size(); }

    std::vector<std::string> amounts;
    std::vector<std::string> assetsChanged;
};

// Runs the same table under a locale that writes decimals with a point and one that writes them
// with a comma. The expectations are shared, so the entry must take the point as its separator in
// both.
class AmountEntryLocaleTest : public AmountEntryTest, public testing::WithParamInterface<const char*> {
protected:
    DeviceProfile device() const override
    {
        // Starting from the base profile keeps the locale as the only difference between the two
        // runs.
        auto profile = AmountEntryTest::device();
        profile.localeIdentifier = GetParam();
        return profile;
    }
};

INSTANTIATE_TEST_SUITE_P(Locales, AmountEntryLocaleTest, testing::Values("en_US", "de_DE"));

TEST_P(AmountEntryLocaleTest, TextsAreCappedAtTheAssetBalanceAndEveryAcceptedTextIsReported)
{
    struct Case {
        bool withAssets;
        const char* input; // "ALL" taps "All"; typed one character at a time, after the focus reports ""
        const char* field;
        std::vector<std::string> reports;
    };
    // The cap is EUR's 12.5, or 0 without assets. Typing "13" reports "1", then 13 exceeds the cap
    // and becomes "12.5". In "12.51" the last digit is lowered back to 12.5, which is reported
    // again, hence the pair. "12.50" equals the cap and keeps its zero, and "0012" keeps its
    // leading zeros. A refused character reports nothing: "1,2" loses its comma and goes on to
    // "12". "All" does not focus the field, so its list lacks the leading "".
    const std::vector<Case> cases = {
        {true, "13", "12.5", {"", "1", "12.5"}},
        {true, "12.51", "12.5", {"", "1", "12", "12.", "12.5", "12.5"}},
        {true, "12.50", "12.50", {"", "1", "12", "12.", "12.5", "12.50"}},
        {true, "0012", "0012", {"", "0", "00", "001", "0012"}},
        {true, ".", ".", {"", "."}},
        {true, "a", "", {""}},
        {true, "-", "", {""}},
        {true, "1,2", "12", {"", "1", "12"}},
        {true, "1..", "1.", {"", "1", "1."}},
        {false, "1", "0", {"", "0"}},
        {true, "ALL", "12.5", {"12.5"}},
        {false, "ALL", "0", {"0"}},
    };
    const std::size_t loads = rateLoads();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.input) + (c.withAssets ? "" : " without assets"));
        if (!c.withAssets) {
            // The cache is emptied before the entry exists, because the entry takes its default
            // asset from the cache when it is created.
            AssetsManager::manager().assets.clear();
        }
        // Cleared before the entry is built, so a report made during creation would break the
        // exact comparison below.
        amounts.clear();
        auto entry = placedEntry();
        EXPECT_EQ(placeholder(entry), c.withAssets ? "Available 12.5" : "");
        if (std::string(c.input) == "ALL") {
            synthetic_touches::tap(findLabel(entry, "All"));
        } else {
            entry->field->typeForTesting(c.input);
        }
        drain();
        EXPECT_EQ(text(entry), c.field);
        EXPECT_EQ(amounts, c.reports);
        entry->removeFromSuperview();
        if (!c.withAssets) {
            // Refills the cache for the next case, which may need assets again. The answer comes
            // later, so the loop must wait for it before it places another entry.
            AssetsManager::getAssets();
            ASSERT_TRUE(waitFor([] { return !AssetsManager::manager().assets.empty(); }));
        }
    }
    EXPECT_EQ(rateLoads(), loads) << "a filled rate cache answers without a reload";
}

TEST_F(AmountEntryTest, AnAssetChangeClampsOnceToASmallerBalanceAndRequestsItsRateLine)
{
    auto entry = placedEntry();
    EXPECT_EQ(entry->selectAssetView->asset()->currency, "EUR");
    EXPECT_EQ(info(entry), "1 EUR = 1.08 USD");
    // USDT comes first because its balance leaves room for 100; under EUR the amount would already
    // be lowered to 12.5 as it is entered.
    pickAsset(entry, 0); // USDT, 250.13
    EXPECT_EQ(placeholder(entry), "Available 250.13");
    EXPECT_EQ(info(entry), "1 USDT = 1.0002 USD");
    enter(entry, "100");
    amounts.clear();

    // 100 is above 12.5, so the pick lowers the text and reports it once.
    pickAsset(entry, 1); // EUR, 12.5
    EXPECT_EQ(text(entry), "12.5");
    EXPECT_EQ(amounts, std::vector<std::string>{"12.5"});
    // The earlier 100 is not remembered: the text stays at 12.5, which fits into 250.13, and so no
    // second report is added.
    pickAsset(entry, 0); // a larger balance: nothing to report
    EXPECT_EQ(text(entry), "12.5");
    EXPECT_EQ(amounts, std::vector<std::string>{"12.5"});

    pickAsset(entry, 2); // USD has no rate to USD: no line rather than USDT's
    EXPECT_EQ(info(entry), "");
}

// In this style the money leaves the card and arrives in the asset, so the card's balance is the
// cap and the chosen asset only decides the rate and the currency of the estimate.
TEST_F(AmountEntryTest, ToWalletCapsAtTheCardAndEstimatesWhatTheAssetReceives)
{
    auto entry = placedEntry(Style::toWallet);
    entry->updateCardWhenToWalletStyle(card("USD", "100"));
    drain();
    EXPECT_EQ(placeholder(entry), "Available 100");
    EXPECT_EQ(info(entry), "1 USD = 0.92 EUR Estimateed recharge 0 EUR") << "an estimate as soon as the card is set";

    struct Step {
        const char* amount;
        int pick; // a row of the sheet to pick first, or -1
        const char* field;
        const char* line;
    };
    // The steps share one entry, so text and asset carry over, and their order matters. Estimates
    // are cut to two decimals, never rounded up: 10.55 * 0.9998 = 10.54789 shows 10.54, where
    // ordinary rounding would give 10.55. Trailing zeros are dropped, so 9.20 reads 9.2. An empty
    // field and a lone "." both count as 0.
    for (const Step& s : {Step{"150", -1, "100", "Available: 100 USD"}, // lowered: the line says why
                          Step{"100", -1, "100", "1 USD = 0.92 EUR Estimateed recharge 92 EUR"},
                          // 9.2092 and 9.706: what the server credits, rounded down as it rounds
                          Step{"10.01", -1, "10.01", "1 USD = 0.92 EUR Estimateed recharge 9.2 EUR"},
                          Step{"10.55", -1, "10.55", "1 USD = 0.92 EUR Estimateed recharge 9.7 EUR"},
                          Step{"10.55", 0, "10.55", "1 USD = 0.9998 USDT Estimateed recharge 10.54 USDT"},
                          Step{"", -1, "", "1 USD = 0.9998 USDT Estimateed recharge 0 USDT"},
                          Step{".", -1, ".", "1 USD = 0.9998 USDT Estimateed recharge 0 USDT"}}) {
        SCOPED_TRACE(s.amount);
        // A pick leaves the text alone, so the new line comes from the new rate applied to the
        // same 10.55.
        if (s.pick >= 0) {
            pickAsset(entry, s.pick);
        } else {
            enter(entry, s.amount);
        }
        EXPECT_EQ(text(entry), s.field);
        EXPECT_EQ(info(entry), s.line);
    }
    EXPECT_EQ(placeholder(entry), "Available 100") << "the asset never sets the cap";
}

TEST_F(AmountEntryTest, ToWalletCardChangesClampFollowTheCurrencyAndIgnoreNoCard)
{
    auto entry = placedEntry(Style::toWallet);
    entry->updateCardWhenToWalletStyle(card("USD", "100"));
    pickAsset(entry, 0); // USDT
    enter(entry, "50");
    amounts.clear();

    // The same currency with a smaller balance: 50 no longer fits, so it is lowered to 20 and
    // reported.
    entry->updateCardWhenToWalletStyle(card("USD", "20"));
    drain();
    EXPECT_EQ(text(entry), "20");
    EXPECT_EQ(amounts, std::vector<std::string>{"20"});

    // A new currency with a larger balance: the text stays, while the box, the placeholder and the
    // rate all follow the card. The estimate is 20 * 1.07 = 21.4.
    entry->updateCardWhenToWalletStyle(card("EUR", "500"));
    drain();
    EXPECT_EQ(text(entry), "20");
    EXPECT_EQ(amounts, std::vector<std::string>{"20"}) << "no event without a clamp";
    EXPECT_EQ(placeholder(entry), "Available 500");
    EXPECT_NE(findLabel(entry->field->leftView(), "EUR"), nullptr);
    EXPECT_EQ(info(entry), "1 EUR = 1.07 USDT Estimateed recharge 21.4 USDT");

    // Having no card is not a card with a zero balance: the last card stays in force, so neither
    // the cap nor the line changes.
    entry->updateCardWhenToWalletStyle(std::nullopt);
    drain();
    EXPECT_EQ(placeholder(entry), "Available 500");
    EXPECT_EQ(info(entry), "1 EUR = 1.07 USDT Estimateed recharge 21.4 USDT");
}

TEST_F(AmountEntryTest, ToWalletRowReadsCurrencyBoxAmountArrowChipWithoutAll)
{
    auto entry = placedEntry(Style::toWallet);
    entry->updateCardWhenToWalletStyle(card("USD", "100"));
    entry->layoutIfNeeded();
    EXPECT_EQ(findLabel(entry, "All"), nullptr);
    EXPECT_NE(findLabel(entry->field->leftView(), "USD"), nullptr);
    auto arrow = find<UIImageView>(entry, [](const UIImageView& v) { return v.image() && v.image()->name() == "icon_to"; });
    ASSERT_NE(arrow, nullptr);
    // A frame is relative to the view's own superview, and the field sits inside the row, so the
    // rectangles are converted to the entry's coordinates before the gaps are measured.
    const CGRect field = entry->field->convertRect(entry->field->bounds(), entry.get());
    const CGRect chip = entry->selectAssetView->convertRect(entry->selectAssetView->bounds(), entry.get());
    EXPECT_DOUBLE_EQ(field.maxX() + 12, arrow->frame().minX());
    EXPECT_DOUBLE_EQ(arrow->frame().maxX() + 12, chip.minX());
    EXPECT_DOUBLE_EQ(chip.maxX(), 375 - 24);
}

TEST_F(AmountEntryTest, TransferHidesTheRateLineAndExchangeOpensTheExchangeScreen)
{
    auto screen = make<UIViewController>();
    // Exchange shows its screen on a navigation stack, so the entry is placed inside a controller
    // that has one; the last check reads the top of that stack.
    auto navigation = make<UINavigationController>(screen);
    window->setRootViewController(navigation);
    drain();
    auto entry = placedEntry(Style::transfer, screen->view());
    pickAsset(entry, 0); // a new rate arrives
    // The pick brings a new rate, yet the line must stay hidden, not merely empty: nullopt, not
    // "".
    EXPECT_EQ(info(entry), std::nullopt);
    auto exchange = findButton(entry, "Exchange");
    ASSERT_NE(exchange, nullptr);
    EXPECT_NE(find<UIView>(entry, [](const UIView& v) { return v.backgroundColor() == Color::systemBlue(); }), nullptr);
    // The second pass proves that the order of word and arrow survives a repeated layout, since a
    // placement computed from the current frames could swap them back.
    for (int pass = 0; pass < 2; ++pass) {
        entry->setNeedsLayout();
        entry->layoutIfNeeded();
        EXPECT_GT(exchange->imageView()->frame().minX(), exchange->titleLabel()->frame().maxX()) << "the arrow follows the word, pass " << pass;
    }
    synthetic_touches::tap(exchange);
    drain();
    EXPECT_NE(std::dynamic_pointer_cast<ExchangeViewController>(navigation->topViewController()), nullptr);
}

TEST_F(AmountEntryTest, AddCardShowsTheFeeAsGivenAndTheAvailableAmount)
{
    auto entry = placedEntry(Style::addCard);
    // The person cannot type here; the amount comes in through update, which writes the fee.
    EXPECT_FALSE(entry->field->isUserInteractionEnabled());
    EXPECT_NE(findLabel(entry, "Issuing Fee"), nullptr);
    EXPECT_EQ(info(entry), "Available 12.5 EUR");
    EXPECT_NE(findButton(entry, "1USD = 1USD"), nullptr);

    pickAsset(entry, 0);
    EXPECT_EQ(info(entry), "Available 250.13");
    // Only the pick is listed: showing the default asset at creation does not count as a change.
    EXPECT_EQ(assetsChanged, std::vector<std::string>{"USDT"});

    CurrencyRateModel rate{.currencyFrom = "USD", .currencyTo = "USDT", .value = "0.9998"};
    // 300 is more than the 250.13 available, but a fee is not capped. The currency is part of the
    // text, so the report carries "300USD" as well.
    entry->update("300", rate); // above the balance: still the fee
    drain();
    EXPECT_EQ(text(entry), "300USD");
    EXPECT_EQ(amounts, std::vector<std::string>{"300USD"});
    EXPECT_NE(findButton(entry, "1 USD = 0.9998 USDT"), nullptr);
}

TEST_F(AmountEntryTest, OnlyTheLatestRateRequestWritesTheLine)
{
    // An empty cache: every request reloads the rates; the first reload is answered last.
    CurrencyRateManager::manager().currencyRates.clear();
    // The first request gets this answer, which the peer keeps back until releaseHeld; later
    // requests are answered normally and so overtake it.
    server.script("GET", "/currency/allRates", Answer::envelope(200, "", ratesJson()).held());
    const std::size_t sent = requestsTo("/currency/allRates").size();
    auto entry = placedEntry(); // asks for EUR
    // The peer holds the first request it receives: the second is sent only once it has that one.
    ASSERT_TRUE(waitFor([&] { return requestsTo("/currency/allRates").size() > sent; }));
    const std::size_t answers = answered("/currency/allRates");
    // The cache must be empty at the pick, or the USDT rate would be served from it and no second
    // request would race the first.
    CurrencyRateManager::manager().currencyRates.clear();
    pickAsset(entry, 0); // asks for USDT
    ASSERT_TRUE(waitForAnswers("/currency/allRates", answers + 1));
    // The second request has been answered while the first is still held, so the line already
    // belongs to USDT.
    EXPECT_EQ(info(entry), "1 USDT = 1.0002 USD");
    server.releaseHeld();
    // Now the older answer, asked for EUR, arrives last. It must not replace the line of the asset
    // on show.
    ASSERT_TRUE(waitForAnswers("/currency/allRates", answers + 2));
    EXPECT_EQ(info(entry), "1 USDT = 1.0002 USD");

    // The add-card style writes the available amount over the answer it asked for at creation.
    CurrencyRateManager::manager().currencyRates.clear();
    auto addCard = placedEntry(Style::addCard);
    ASSERT_TRUE(waitForAnswers("/currency/allRates", answers + 3));
    EXPECT_EQ(info(addCard), "Available 12.5 EUR");

    // An entry gone before its answer: the request keeps nothing alive, and the answer tells
    // nobody and shows nothing.
    CurrencyRateManager::manager().currencyRates.clear();
    // The returned shared_ptr is a temporary, so after this statement the superview keeps the
    // entry alive, and removing it from there must release it. A request that held the entry
    // strongly would show up in the check that follows.
    std::weak_ptr<DepositAmountView> gone = placedEntry();
    ASSERT_TRUE(gone.lock());
    gone.lock()->removeFromSuperview();
    EXPECT_FALSE(gone.lock()) << "released while its request is under way";
    amounts.clear();
    assetsChanged.clear();
    // Toasts are compared by count, as earlier steps may have left some; only a new one would come
    // from the late answer.
    const auto toastsBefore = ToastCenter::shared().activities().size();
    ASSERT_TRUE(waitForAnswers("/currency/allRates", answers + 4));
    drain();
    EXPECT_TRUE(amounts.empty());
    EXPECT_TRUE(assetsChanged.empty());
    EXPECT_EQ(ToastCenter::shared().activities().size(), toastsBefore);
}

// An amount from a scanned code above the balance is never lowered to it behind the person's
// back: a reloaded balance, a pick and the focus leave it as written, the entry telling that it
// does not fit; the person's own edit is capped as any typed text.
TEST_F(AmountEntryTest, APresetAmountAboveTheBalanceStaysUntilThePersonChangesIt)
{
    auto entry = placedEntry(Style::transfer); // EUR, 12.5
    auto row = entry->field->superview();
    std::vector<bool> fits;
    // The lambda is stored in the entry, so it captures the pointer by reference; a copy would
    // make the entry own itself and never be released.
    entry->fitChanged = [&] { fits.push_back(entry->amountFits()); };
    // 20 is above the 12.5 of EUR, and unlike typed text it is kept: the entry reports through
    // amountFits and the red border instead.
    entry->setPresetAmount("20");
    EXPECT_FALSE(entry->amountFits());
    EXPECT_EQ(row->layer()->borderColor, Color::systemRed());

    // The peer's EUR balance grows to 15, still short of the 20 asked.
    ASSERT_TRUE(server.sandbox().setAssets(
        email, R"([{"assetId":1,"balance":"250.126","currency":"USDT","decimalPlaces":2},)"
               R"({"assetId":2,"balance":"15","currency":"EUR","decimalPlaces":2,"defaultAsset":true},)"
               R"({"assetId":3,"balance":"30","currency":"USD","decimalPlaces":2}])"));
    const std::size_t reloads = answered("/asset/list");
    // The reload updates the cache the entry reads, without any action on the entry itself. The
    // wait and the drain make sure that the new balance has reached it before the checks.
    AssetsManager::getAssets();
    ASSERT_TRUE(waitForAnswers("/asset/list", reloads + 1));
    drain();
    EXPECT_EQ(placeholder(entry), "Available 15") << "the reload reached the entry";
    EXPECT_EQ(text(entry), "20");
    EXPECT_FALSE(entry->amountFits());
    EXPECT_EQ(row->layer()->borderColor, Color::systemRed());

    synthetic_touches::tap(entry->field);
    drain();
    EXPECT_EQ(text(entry), "20") << "the focus reports the text unchanged";
    entry->field->resignFirstResponder();
    pickAsset(entry, 0); // USDT: enough
    EXPECT_TRUE(entry->amountFits());
    pickAsset(entry, 1); // EUR again
    EXPECT_EQ(text(entry), "20");
    EXPECT_FALSE(entry->amountFits());
    // fitChanged fires on a change of state, not on each check: false at the preset, silence for
    // the reload to 15 and the focus, true for USDT, false again for EUR.
    EXPECT_EQ(fits, (std::vector<bool>{false, true, false}));
    // How often the preset is reported is left open, as the focus reports it again; what matters
    // is that no lowered value is among the reports.
    EXPECT_TRUE(std::all_of(amounts.begin(), amounts.end(), [](const std::string& a) { return a == "20"; }))
        << "nothing but the preset was reported";

    // Emptying the field is the person's own edit and ends the special treatment of the preset, so
    // 25 is lowered to the reloaded balance of 15.
    enter(entry, "25");
    EXPECT_EQ(text(entry), "15") << "a typed amount is capped";
    EXPECT_TRUE(entry->amountFits());
}

// Whenever the entry lowers an amount, refuses a keystroke or outlines the amount, the info line
// says why, in red, until the person changes the amount; then the line is its own again.
TEST_F(AmountEntryTest, ALoweredRefusedOrOutlinedAmountIsExplainedInTheInfoLine)
{
    auto screen = make<UIViewController>();
    window->setRootViewController(make<UINavigationController>(screen));
    drain();
    struct Case {
        const char* name;
        Style style;
        std::function<void(const std::shared_ptr<DepositAmountView>&)> act;
        const char* field;
        const char* note;
    };
    // The notes are of two kinds: the available amount with its currency when the balance is the
    // limit, and the number of decimal places when a digit is refused, as the 4 of "1.234" is,
    // which leaves "1.23". Only the preset keeps a text above the balance; the other amounts that
    // are too high have been lowered by the time the note shows.
    const std::vector<Case> cases = {
        {"typed above the balance", Style::default_, [&](auto& e) { enter(e, "1000"); }, "12.5", "Available: 12.5 EUR"},
        {"typed above the card", Style::toWallet,
         [&](auto& e) {
             e->updateCardWhenToWalletStyle(card("USD", "320"));
             enter(e, "1000");
         },
         "320", "Available: 320 USD"},
        {"a pick with a smaller balance", Style::default_,
         [&](auto& e) {
             pickAsset(e, 0); // USDT, 250.13
             enter(e, "100");
             pickAsset(e, 1); // EUR, 12.5
         },
         "12.5", "Available: 12.5 EUR"},
        {"a third decimal place", Style::default_, [&](auto& e) { e->field->typeForTesting("1.234"); }, "1.23",
         "At most 2 decimal places"},
        {"a preset above the balance", Style::transfer, [&](auto& e) { e->setPresetAmount("20"); }, "20",
         "Available: 12.5 EUR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto entry = placedEntry(c.style, screen->view());
        c.act(entry);
        drain();
        EXPECT_EQ(text(entry), c.field);
        EXPECT_EQ(info(entry), c.note);
        // Looked up by its exact text to reach the colour, which info does not return.
        auto line = findLabel(entry, c.note);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->textColor(), Color::systemRed());
        if (c.style == Style::transfer) {
            EXPECT_FALSE(findButton(entry, "Exchange")) << "the note takes the row of Exchange";
        }

        // 5 is below each limit in the table, the smallest being 12.5, so one amount clears the
        // note in all the cases.
        enter(entry, "5"); // the person changes it to an amount that fits
        EXPECT_NE(info(entry), c.note);
        EXPECT_FALSE(findLabel(entry, c.note));
        if (c.style == Style::transfer) {
            // The transfer style has no line of its own, so once the note goes the label is hidden
            // again and Exchange returns to its place.
            EXPECT_EQ(info(entry), std::nullopt);
            EXPECT_TRUE(findButton(entry, "Exchange"));
        }
        entry->removeFromSuperview();
    }

    // Nothing available: 5 becomes 0, and the line tells.
    AssetsManager::manager().assets.clear();
    auto empty = placedEntry(Style::default_, screen->view());
    empty->field->typeForTesting("5");
    drain();
    EXPECT_EQ(text(empty), "0");
    EXPECT_EQ(info(empty), "Available: 0");
}

// The field is empty throughout, so no amount is outlined in red and the border shows the focus
// alone. Nothing is drained between the steps: the colour must change along with the focus.
TEST_F(AmountEntryTest, TheRowBorderFollowsTheFocus)
{
    auto entry = placedEntry();
    auto row = entry->field->superview();
    EXPECT_EQ(row->layer()->borderColor, Color::border());
    synthetic_touches::tap(entry->field);
    EXPECT_EQ(row->layer()->borderColor, Color::text());
    entry->field->resignFirstResponder();
    EXPECT_EQ(row->layer()->borderColor, Color::border());
}

} // namespace

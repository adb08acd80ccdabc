// The balance panel: the amount and the eye on the app-wide privacy flag, the title and the
// badge of the card, the operation tiles (which, where and what they open) and the height the
// panel asks for.
#include "app/base/ImageTextView.hpp"
#include "app/base/view/EdgeLabel.hpp"
#include "app/card/CardsManager.hpp"
#include "app/card/view/BalanceView.hpp"
#include "app/extensions/IntColor.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/resources/R.hpp"
#include "app/shell/router/Router.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// A style whose tiles are `count` deposits, the first with a route of its own query when asked.
std::string styleWith(int count, const std::string& firstRoute = "zimbrook://vip.route/zimbrook/card/deposit")
{
    // Starting from an explicit array matters for a count of 0: the loop then adds nothing and the
    // style reads as an empty list, where a default json value would be written as null.
    auto operations = nlohmann::json::array();
    for (int i = 0; i < count; ++i) {
        // Only the first tile takes firstRoute; the others keep the plain deposit route. Titles
        // count from 1, so a count of 3 gives Op1, Op2 and Op3.
        operations.push_back({{"icon", "icon_card_deposit"},
                              {"title", "Op" + std::to_string(i + 1)},
                              {"router", i == 0 ? firstRoute : "zimbrook://vip.route/zimbrook/card/deposit"},
                              {"local", true}});
    }
    // The result is text, not a json object, because balanceCard stores it as a string field: the
    // style is JSON inside the card's JSON.
    return nlohmann::json{{"card_operations", operations}}.dump();
}

// The peer's four tiles (the deposit written as the router also reads it), the card detail and
// a web page.
std::string offeredStyle()
{
    auto operations = nlohmann::json::array();
    for (const auto& [title, route] : std::vector<std::pair<std::string, std::string>>{
             {"Deposit", "vorlix://vip.route/zimbrook/card/deposit?from=style"},
             {"Withdraw", "zimbrook://vip.route/zimbrook/card/withdraw"},
             {"Lock", "zimbrook://vip.route/zimbrook/card/update/lock"},
             {"CVV", "zimbrook://vip.route/zimbrook/card/cvv"},
             {"Detail", "zimbrook://vip.route/zimbrook/card/detail"},
             {"Help", "https://example.com/help"}}) {
        // All six share one icon, so the tests tell these tiles apart by title alone.
        operations.push_back({{"icon", "icon_card_deposit"}, {"title", title}, {"router", route}, {"local", true}});
    }
    return nlohmann::json{{"card_operations", operations}}.dump();
}

// Builds the card by parsing JSON text. A parse that fails gives a default CardModel without any
// failure here, so a mistake in these fields shows up only in a later expectation. Any currency
// other than EUR gets the dollar sign.
CardModel balanceCard(const std::string& status, const std::string& styleConfig = styleWith(0), const std::string& currency = "USD")
{
    return fromJSONText<CardModel>(nlohmann::json{{"cardId", 1024},
                                                  {"cardAssetId", 11},
                                                  {"balance", "12.50"},
                                                  {"decimalPlaces", 2},
                                                  {"currency", currency},
                                                  {"currencySymbol", currency == "EUR" ? "€" : "$"},
                                                  {"status", status},
                                                  {"styleConfig", styleConfig}}
                                       .dump())
        .value_or(CardModel{});
}

class BalanceViewTest : public ScreenTest {
protected:
    // Puts a panel on the screen with the height that calculateHeight gives for the same model,
    // keeping the width the panel gave itself. The height is worked out once: a test that later
    // calls setCard with a card needing more rows does not pass through here again. Every panel
    // gets the same origin, so the tests that loop over panels remove each one before the next.
    std::shared_ptr<BalanceView> shown(const std::optional<CardModel>& model = std::nullopt)
    {
        auto panel = make<BalanceView>();
        panel->setCard(model);
        panel->setFrame({{24, 120}, {panel->frame().size.width, BalanceView::calculateHeight(model)}});
        root->view()->addSubview(panel);
        // Lays the window out now, so that callers can read the frames of tiles and labels
        // straight away.
        window->layoutIfNeeded();
        return panel;
    }
    // Finds the amount by what it says, not by which label it is: the mask, the empty amount, or
    // anything containing 12.5. It therefore depends on the balance of 12.50 set in balanceCard;
    // with another balance it would return an empty string.
    static std::string amount(const std::shared_ptr<BalanceView>& panel)
    {
        for (const auto& label : findAll<UILabel>(panel)) {
            const std::string text = label->text().value_or("");
            if (text == "****" || text == "0.00" || text.find("12.5") != std::string::npos) {
                return text;
            }
        }
        return "";
    }
    // The eye is taken to be the button that find returns for the panel, and selected means the
    // amounts are hidden. Another button in the panel could be picked up instead.
    static bool eyeClosed(const std::shared_ptr<BalanceView>& panel) { return find<UIButton>(panel)->isSelected(); }
    // Titles come in the order findAll meets the tiles, and the tests compare that order too. A
    // tile without text counts as an empty title, so it is not lost from the list.
    static std::vector<std::string> tiles(const std::shared_ptr<BalanceView>& panel)
    {
        std::vector<std::string> titles;
        for (const auto& tile : findAll<ImageTextView>(panel)) {
            titles.push_back(tile->textL()->text().value_or(""));
        }
        return titles;
    }
};

TEST_F(BalanceViewTest, TheAmountFollowsTheFlagWithOrWithoutACard)
{
    auto empty = shown();
    // Two panels live at once, one without a card, to show that the flag belongs to the app and
    // not to a panel. The balance 12.50 is expected without its last zero.
    auto euro = shown(balanceCard("ACTIVE", styleWith(0), "EUR"));
    EXPECT_EQ(amount(empty), "0.00");
    EXPECT_EQ(amount(euro), "€12.5") << "the symbol at once before the balance as held";
    EXPECT_TRUE(findLabel(empty, "Balance(USD)"));
    EXPECT_TRUE(findLabel(euro, "Balance(EUR)"));
    EXPECT_FALSE(eyeClosed(euro));

    synthetic_touches::tap(find<UIButton>(euro));
    EXPECT_TRUE(CardsManager::manager().isSecurity()) << "the tap writes the opposite flag";
    EXPECT_EQ(amount(euro), "****");
    EXPECT_EQ(amount(empty), "****") << "every live panel redraws";
    EXPECT_TRUE(eyeClosed(euro));
    EXPECT_TRUE(eyeClosed(empty));

    // The stored flag changes behind the panels' back; the next write, of the same value, posts.
    UserDefaults::standard().set(PlistValue(false), "kCardSecurityKey");
    EXPECT_EQ(amount(euro), "****");
    // The stored value is already false, so this write changes nothing in the store. A setter that
    // skipped equal values would leave both panels masked.
    CardsManager::manager().setIsSecurity(false);
    EXPECT_EQ(amount(euro), "€12.5");
    EXPECT_EQ(amount(empty), "0.00");

    // The flag is false here, so the tap on the panel without a card sets it to true, and that is
    // the value the restart has to keep.
    synthetic_touches::tap(find<UIButton>(empty));
    restart();
    // This panel is never added to the window: the amount and the eye must be right after setCard
    // alone.
    auto later = make<BalanceView>();
    later->setCard(balanceCard("ACTIVE"));
    EXPECT_EQ(amount(later), "****") << "hidden balances stay hidden after a restart";
    EXPECT_TRUE(eyeClosed(later));
}

TEST_F(BalanceViewTest, TheBadgeShowsTheRawStatusInItsColours)
{
    auto active = shown(balanceCard("ACTIVE"));
    auto badge = find<EdgeLabel>(active);
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->text(), "ACTIVE");
    EXPECT_EQ(badge->backgroundColor(), UIColor::clear()) << "clear: nothing is seen";
    EXPECT_EQ(badge->textColor(), UIColor::clear());

    // The same panel gets a new card while the test holds on to its badge, so setCard has to
    // update that label; a replaced label would leave the old text here.
    active->setCard(balanceCard("LOCKED"));
    EXPECT_EQ(badge->text(), "LOCKED") << "not translated";
    EXPECT_EQ(badge->textColor(), asUIColor(0xC62661));
    EXPECT_EQ(badge->backgroundColor(), asUIColor(0xFFF1FD));
    EXPECT_EQ(badge->frame().maxX(), active->bounds().width()) << "in the top-right corner";
    EXPECT_EQ(badge->frame().origin.y, 0);
}

TEST_F(BalanceViewTest, TilesPerStatusAndTheirPlaces)
{
    const auto style = styleWith(4);
    const std::vector<std::string> fromStyle{"Op1", "Op2", "Op3", "Op4"};
    // Three kinds of row: an active card shows the style's tiles, four statuses drop them or have
    // none to show, and the rest show preset tiles in place of the style's, so no Op title
    // appears.
    const struct {
        const char* status;
        std::vector<std::string> tiles;
    } cases[] = {
        {"ACTIVE", fromStyle},
        // Every tile of this style is a deposit, which only an active card can make.
        {"PENDING_ISSUE", {}},
        {"PENDING_DELIVERY", {}},
        {"CANCELED", {}},
        {"DELIVERING", {RS::sign_For()}},
        {"ARRIVED", {RS::sign_For()}},
        {"PENDING_ACTIVATION", {RS::activate_Card()}},
        {"LOCKED", {RS::unlock(), RS::cvV()}},
        {"SUSPENDED", {RS::unsuspend(), RS::cvV()}},
    };
    auto panel = shown(balanceCard("ACTIVE", style));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // One panel serves all rows so that leftovers show: ARRIVED follows DELIVERING with the
        // same single title, and a tile not removed would make two.
        panel->setCard(balanceCard(c.status, style));
        EXPECT_EQ(tiles(panel), c.tiles) << "the tiles of the card before are gone";
    }

    panel->setCard(balanceCard("ACTIVE", style));
    // A tile's height: 50 plus one line of its title's font. The second row starts one such height
    // and a gap of 20 below the first, which starts at 110.
    const CGFloat h = 50 + UIFontExt::roboto_medium(14).lineHeight();
    const auto placed = findAll<ImageTextView>(panel);
    ASSERT_EQ(placed.size(), 4u);
    // Three tiles to a row, 108.5 apart: 24, 132.5, 241. The fourth goes back to 24 on the next
    // row.
    const CGPoint expected[] = {{24, 110}, {132.5, 110}, {241, 110}, {24, 110 + h + 20}};
    for (std::size_t i = 0; i < placed.size(); ++i) {
        EXPECT_NEAR(placed[i]->frame().origin.x, expected[i].x, 1e-6) << i;
        EXPECT_NEAR(placed[i]->frame().origin.y, expected[i].y, 1e-6) << i;
        EXPECT_EQ(placed[i]->frame().size.width, 62);
    }
}

// A tile is offered only where its route lets the card through: no deposit, withdraw, lock or
// card data on a card that is cancelled or not yet in the person's hands.
TEST_F(BalanceViewTest, TheStyleTilesAreThoseTheCardsStatusAllows)
{
    // The card detail and the web page stay for every status listed here.
    const std::vector<std::string> always{"Detail", "Help"};
    const struct {
        const char* status;
        std::vector<std::string> tiles;
    } cases[] = {
        {"ACTIVE", {"Deposit", "Withdraw", "Lock", "CVV", "Detail", "Help"}},
        {"PENDING_ISSUE", always},
        {"PENDING_DELIVERY", always},
        {"CANCELED", always},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // A new panel for each row, because shown sizes it for that card: six tiles need two rows,
        // while the two that remain for a cancelled card need one.
        auto panel = shown(balanceCard(c.status, offeredStyle()));
        EXPECT_EQ(tiles(panel), c.tiles);
        for (const auto& tile : findAll<ImageTextView>(panel)) {
            EXPECT_LE(tile->frame().maxY(), panel->bounds().height()) << "inside the panel";
        }
        panel->removeFromSuperview();
    }
}

TEST_F(BalanceViewTest, TheHeightCountsTheTilesThePanelDraws)
{
    // Each row counts its gap of 20 as well, the last row included.
    const CGFloat row = 50 + UIFontExt::roboto_medium(14).lineHeight() + 20;
    const struct {
        // Rows are rounded up from three tiles each: 3 tiles take one, 4 take two, 7 take three.
        // Tiles are counted after the status has filtered them, so a cancelled card with seven
        // deposits needs only 110. A style that is not JSON counts as having no tiles.
        std::optional<CardModel> card;
        CGFloat height;
    } cases[] = {
        {std::nullopt, 110},
        {balanceCard("ACTIVE", "no style"), 110},
        {balanceCard("ACTIVE", styleWith(0)), 110},
        {balanceCard("ACTIVE", styleWith(3)), 110 + row},
        {balanceCard("ACTIVE", styleWith(4)), 110 + 2 * row},
        {balanceCard("ACTIVE", styleWith(7)), 110 + 3 * row},
        {balanceCard("CANCELED", styleWith(7)), 110},
        {balanceCard("CANCELED", offeredStyle()), 110 + row},
        // The presets count, whatever the style lists: never clipped away.
        {balanceCard("LOCKED", styleWith(0)), 110 + row},
        {balanceCard("LOCKED", styleWith(4)), 110 + row},
        {balanceCard("ARRIVED", styleWith(0)), 110 + row},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.card ? c.card->status + " " + c.card->styleConfig : "no card");
        EXPECT_NEAR(BalanceView::calculateHeight(c.card), c.height, 1e-9);
    }
    // Ties the number to the drawing: the style lists nothing, yet the preset tiles must fit in
    // the height worked out above.
    auto locked = shown(balanceCard("LOCKED", styleWith(0)));
    for (const auto& tile : findAll<ImageTextView>(locked)) {
        EXPECT_LE(tile->frame().maxY(), locked->bounds().height()) << "inside the panel";
    }
}

TEST_F(BalanceViewTest, ATileOpensItsRouteForTheCard)
{
    // The card's id, 1024 from balanceCard, is added to the route: after a question mark when the
    // route has no query, after an ampersand when it has one.
    const struct {
        std::string route;
        std::string link;
    } cases[] = {
        {"zimbrook://vip.route/zimbrook/card/deposit", "zimbrook://vip.route/zimbrook/card/deposit?cardId=1024"},
        {"zimbrook://vip.route/zimbrook/card/deposit?a=1", "zimbrook://vip.route/zimbrook/card/deposit?a=1&cardId=1024"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        // The card is active because a deposit tile is offered only then, and the style has a
        // single tile, so find can return no other.
        auto panel = shown(balanceCard("ACTIVE", styleWith(1, c.route)));
        synthetic_touches::tap(find<ImageTextView>(panel));
        // The last link outlives a row, but the two expected links differ, so a second tap that
        // opened nothing would still fail.
        EXPECT_EQ(Router::lastRoutedUrlForTesting(), c.link);
        panel->removeFromSuperview();
    }
}

} // namespace

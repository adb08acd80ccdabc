/*
 * Seeds a local peer with cards and bills for several test accounts, then has writeScreen draw the
 * app's card screens in two languages. Each picture gets a factory that builds its root controller
 * and, where needed, a prepare step that waits for loads, taps or scrolls before the drawing. The
 * same JSON builders feed the peer's answers and the models set straight on controllers, so the
 * two agree. Seeding must come before the first screen. The hide-balances flag is shared by the
 * whole process, so signedIn and panelOf set it before they build anything.
 */
#include "examples/app-gallery/CardHomePages.hpp"

#include "app/account/UserManager.hpp"
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/card/CardsManager.hpp"
#include "app/card/apply/CardsSelectView.hpp"
#include "app/card/apply/EquityView.hpp"
#include "app/card/detail/CardDetailViewController.hpp"
#include "app/card/home/BillViewController.hpp"
#include "app/card/view/DetailEquityView.hpp"
#include "app/card/view/BalanceView.hpp"
#include "devserver/DevServer.hpp"
#include "devserver/service/Sandbox.hpp"
#include "examples/app-gallery/GalleryPeer.hpp"
#include "examples/common/GalleryPages.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/lists/UITableView.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"

#include <nlohmann/json.hpp>

#include <string>

namespace {

// One peer account for each state of the card home. seedCardHome gives each its own cards, and the
// token issued for an account decides which state the tab bar shows.
const char* const kActive = "active@example.com";
const char* const kLocked = "locked@example.com";
const char* const kPending = "pending@example.com";
const char* const kArrived = "arrived@example.com";
const char* const kCancelled = "cancelled@example.com";

// Returns JSON text, since styleConfig is a string inside the card's JSON and not an object.
// `operations` takes that many tiles from the front of the table, so it must lie between 0 and 4:
// 2 gives Deposit and Withdraw, 0 an empty list.
std::string style(const std::string& face, int operations)
{
    static const char* const routes[][3] = {{"icon_card_deposit", "Deposit", "deposit"},
                                            {"icon_wallet_detail_withdraw", "Withdraw", "withdraw"},
                                            {"icon_wallet_detail_security", "Lock", "update/lock"},
                                            {"icon_operation_cvv", "CVV", "cvv"}};
    auto list = nlohmann::json::array();
    for (int i = 0; i < operations; ++i) {
        list.push_back({{"icon", routes[i][0]},
                        {"title", routes[i][1]},
                        {"router", std::string("zimbrook://vip.route/zimbrook/card/") + routes[i][2]},
                        {"local", true}});
    }
    return nlohmann::json{{"icon", "/files/cards/" + face + ".png"},
                          {"color", face == "black" ? "#FFD9B25F" : "#FFFFFFFF"},
                          {"lightColor", face == "black" ? "#B3D9B25F" : "#B3FFFFFF"},
                          {"card_operations", list}}
        .dump();
}

// The id also completes the card number: fifteen fixed digits and a one-digit id make sixteen, so
// ids should stay within 1 to 9. cardAssetId is ten times the id, which gives 10 for card 1.
nlohmann::json card(std::int64_t id, const std::string& status, const std::string& face, int operations)
{
    return {{"cardId", id},        {"cardAssetId", id * 10}, {"balance", "125.40"},   {"decimalPlaces", 2},
            {"currency", "USD"},   {"currencySymbol", "$"},  {"status", status},      {"cardHolder", "DEMO USER"},
            {"expireYear", "2029"}, {"expireMonth", "08"},   {"cardNumber", "523648001234408" + std::to_string(id)},
            {"type", "VIRTUAL"},   {"styleConfig", style(face, operations)}};
}

void seedCardHome(devserver::Sandbox& sandbox)
{
    sandbox.setCards(kActive, nlohmann::json::array({card(1, "ACTIVE", "blue", 4), card(2, "LOCKED", "black", 0)}).dump());
    sandbox.setCards(kLocked, nlohmann::json::array({card(3, "LOCKED", "black", 0)}).dump());
    sandbox.setCards(kPending, nlohmann::json::array({card(5, "PENDING_ISSUE", "blue", 4)}).dump());
    sandbox.setCards(kArrived, nlohmann::json::array({card(6, "ARRIVED", "black", 0)}).dump());
    // A cancelled card whose style lists the four tiles: it offers none of them.
    sandbox.setCards(kCancelled, nlohmann::json::array({card(7, "CANCELED", "blue", 4)}).dump());
    // Bill times count back from the peer's own clock, so a bill has the same age whenever the
    // gallery is run.
    const std::int64_t now = sandbox.now();
    auto bills = nlohmann::json::array();
    const char* const rows[][3] = {{"Coffee Corner", "-4.80", "SUCCESS"},
                                   {"Grocery Mart", "-36.25", "PENDING"},
                                   {"Top-up from wallet", "50.00", "SUCCESS"},
                                   {"Metro Card", "-2.90", "FAILURE"},
                                   {"Card check", "0.00", "PROCESSING"}};
    // Five of the day, then older ones for the bill list's first page.
    for (int i = 0; i < 20; ++i) {
        // Twenty bills go through the five rows four times, so the five recent ones already show
        // all four statuses.
        const auto& row = rows[i % 5];
        // The first five are 5, 52, 99, 146 and 193 minutes old. At i = 5 the other branch gives
        // 26 * 60 + 5 * 540 = 4260 minutes, which is 71 hours; after that each bill is nine hours
        // older, up to 197 hours for the last.
        const std::int64_t minutes = i < 5 ? i * 47 + 5 : 26 * 60 + i * 9 * 60;
        bills.push_back({{"title", row[0]}, {"amount", row[1]}, {"status", row[2]}, {"symbol", "$"},
                         {"currency", "USD"}, {"decimalPlaces", 2}, {"icon", "/files/assets/USD.png"},
                         {"time", now - minutes * 60'000}});
    }
    // The number 10 is card 1's cardAssetId, so it must follow if the id or the rule in card()
    // changes.
    sandbox.setCardBills(kActive, 10, bills.dump());
}

// The tab bar of a user signed in with the token, balances shown.
std::function<std::shared_ptr<UIViewController>()> signedIn(std::string token)
{
    // The flag is cleared as part of building the screen because the English pass ends with
    // panelOf hiding the balances, and the Chinese pass starts with this factory.
    return [root = signedInTabBar(std::move(token))] {
        CardsManager::manager().setIsSecurity(false); // the hidden panel's choice is not kept
        return root();
    };
}

// The bill list of the active card, pushed as "See All" pushes it, for a user signed in with
// the token.
std::function<std::shared_ptr<UIViewController>()> billList(std::string token)
{
    return [token] {
        // Signing in comes first, so the list is built for a user who already has a token.
        UserManager::manager().update(token);
        auto bills = make<BillViewController>();
        bills->card = fromJSONText<CardModel>(card(1, "ACTIVE", "blue", 4).dump());
        // An empty controller takes the root place, so the bill list is second on the stack, as it
        // is after a real push.
        auto navigation = make<BaseNavigationViewController>(make<UIViewController>());
        navigation->pushViewController(bills, false);
        return navigation;
    };
}

// The detail page of a card with five benefits (one described) and six operation rows.
std::shared_ptr<UIViewController> detailPage()
{
    auto record = card(1, "ACTIVE", "blue", 4);
    // The style is text inside the record, so it is parsed, extended and dumped back. From here on
    // `style` is this object and hides the function of that name.
    auto style = nlohmann::json::parse(record["styleConfig"].get<std::string>());
    style["equitys"] = nlohmann::json::array({
        {{"title", "1%"}, {"subtitle", "Cashback"}},
        {{"title", "$0"}, {"subtitle", "Monthly fee"}},
        {{"title", "3"}, {"subtitle", "Free ATM"}},
        {{"title", "24/7"}, {"subtitle", "Support"}},
        {{"title", "$500"}, {"subtitle", "Travel cover"}, {"desc", "On trips paid with the card"}},
    });
    // The four home tiles are stored under a second key as well, so both lists hold the same
    // entries.
    style["operations"] = style["card_operations"];
    record["name"] = "Vorlix Blue";
    record["styleConfig"] = style.dump();
    auto page = make<CardDetailViewController>();
    page->model = fromJSONText<CardModel>(record.dump()).value_or(CardModel{});
    return make<BaseNavigationViewController>(page);
}

// The screen, then the "More" sheet of its benefit block of that class.
template <class Block>
void openMore(UIViewController& root)
{
    settleLoads(2);
    // The block is found by its type, and the first button in it that has a title is taken as
    // "More". If either is absent nothing is tapped, and the screen is drawn as it stands.
    auto block = gallery::firstView<Block>(root.view(), [](const Block&) { return true; });
    auto more = block ? gallery::firstView<UIButton>(block, [](const UIButton& b) { return b.currentTitle().has_value(); })
                      : nullptr;
    if (more) {
        synthetic_touches::tap(more);
    }
    // The tap is handled first; then time moves on, so that the sheet has had time to come up
    // before the drawing.
    RunLoop::main().runUntilIdle();
    RunLoop::main().advance(1);
}

// A product of the card-product pages, its pictures at the peer: `benefits` benefits, no style
// for a negative count.
CardTypeModel productOf(const std::string& base, const std::string& name, const std::string& face, int benefits)
{
    nlohmann::json record = {{"name", name}};
    // A count of 0 still writes a styleConfig, with an empty benefit list, while a negative count
    // leaves the key out.
    if (benefits >= 0) {
        auto list = nlohmann::json::array();
        static const char* const values[][2] = {{"1%", "Cashback"}, {"$0", "Monthly fee"}, {"3", "Free ATM"}, {"24/7", "Support"},
                                                {"$500", "Travel cover"}, {"2", "Lounges"}, {"0%", "FX fee"}};
        for (int i = 0; i < benefits; ++i) {
            // The index wraps after seven entries, so larger counts stay inside the table: an
            // eighth benefit would show "1%" again.
            list.push_back({{"icon", base + "/files/assets/USD.png"}, {"title", values[i % 7][0]}, {"subtitle", values[i % 7][1]}});
        }
        record["styleConfig"] = nlohmann::json{{"miniIcon", base + "/files/cards/" + face + "-mini.png"}, {"equitys", list}}.dump();
    }
    return fromJSONText<CardTypeModel>(record.dump()).value_or(CardTypeModel{});
}

// The card-type picker with five products (four fit, the fifth peeks in) over the benefit block
// of the first, with seven benefits.
std::function<std::shared_ptr<UIViewController>()> productParts(std::string base)
{
    return [base] {
        auto screen = make<UIViewController>();
        screen->view()->setBackgroundColor(UIColor::fromRGB(0xF8FAFC));
        std::vector<CardTypeModel> products;
        for (int i = 0; i < 5; ++i) {
            // The names run from "Vorlix 1" to "Vorlix 4" and end with the longer "Vorlix Travel
            // Plus". Faces alternate, starting with blue, and product 0 alone gets seven benefits
            // because it is the one the block shows.
            products.push_back(productOf(base, i == 4 ? "Vorlix Travel Plus" : "Vorlix " + std::to_string(i + 1),
                                         i % 2 ? "black" : "blue", i == 0 ? 7 : 2));
        }
        auto block = make<EquityView>();
        // Just the origin is chosen here. The width and height are the ones the view already has
        // after it is made, and the picker below is placed in the same way.
        block->setFrame({24, 80, block->frame().width(), block->frame().height()});
        block->setCardType(products.front());
        screen->view()->addSubview(block);
        auto picker = make<CardsSelectView>();
        picker->setFrame({16, 260, picker->frame().width(), picker->frame().height()});
        picker->setCards(products);
        screen->view()->addSubview(picker);
        return screen;
    };
}

// The card tab's loads, then the pictures they name.
void settle(UIViewController&)
{
    settleLoads(4);
}

// A screen holding the balance panel of the card (the privacy flag set as asked), below the
// status bar.
std::function<std::shared_ptr<UIViewController>()> panelOf(nlohmann::json model, bool hidden)
{
    return [model, hidden] {
        // The flag is set before the panel is made and given its card, so the panel finds the
        // wanted value from the start.
        CardsManager::manager().setIsSecurity(hidden);
        auto screen = make<UIViewController>();
        screen->view()->setBackgroundColor(UIColor::fromRGB(0xF8FAFC));
        const auto parsed = fromJSONText<CardModel>(model.dump());
        auto panel = make<BalanceView>();
        panel->setCard(parsed);
        // The height depends on the card, so it is worked out from the same parsed model that the
        // panel shows; the width stays the panel's own.
        panel->setFrame({{24, 64}, {panel->frame().size.width, BalanceView::calculateHeight(parsed)}});
        screen->view()->addSubview(panel);
        return screen;
    };
}

// The card tab's loads, then a drag of its list past the end: it comes to rest at the end.
void scrollToEnd(UIViewController& root)
{
    settleLoads(4);
    // The footer picks out the wanted table: one with no footer, or with a footer of zero height,
    // is passed over.
    auto list = gallery::firstView<UITableView>(root.view(), [](const UITableView& table) {
        return table.tableFooterView() && table.tableFooterView()->frame().height() > 0;
    });
    if (list) {
        // The drag is much longer than a phone screen, so where the list comes to rest does not
        // hang on the exact height of its content.
        synthetic_touches::pan(list, {0, -2000});
    }
    RunLoop::main().runUntilIdle();
}

} // namespace

bool writeCardHomePages(const std::filesystem::path& folder, const WriteScreen& writeScreen)
{
    return withGalleryPeer([&](DevServer& server) {
        // The accounts are filled before a token is issued, so the first screen's loads already
        // find their cards.
        seedCardHome(server.sandbox());
        const auto phone = DeviceProfile::notchedPhone();
        bool written = true;
        for (const char* language : {"en", "zh-Hans"}) {
            const std::string suffix = std::string("-") + language + ".png";
            // writeScreen stands to the left of &&, so a failed picture does not stop the later
            // ones from being drawn, yet the result stays false. The suffix turns
            // "bill-list-every-status" into "bill-list-every-status-zh-Hans.png"; seventeen calls
            // in each language make 34 pictures.
            const auto page = [&](const std::function<std::shared_ptr<UIViewController>()>& root,
                                  const std::string& name, const std::function<void(UIViewController&)>& prepare) {
                written = writeScreen(phone, root, folder / (name + suffix), prepare, language) && written;
            };
            page(signedIn(server.issueToken(kActive)), "card-home-active-with-bills", settle);
            page(signedIn(server.issueToken(kLocked)), "card-home-locked-panel", settle);
            // Long pages: the status panel below the fold, then whole above the tab bar once
            // dragged to the end.
            page(signedIn(server.issueToken(kPending)), "card-home-pending-issue-panel", settle);
            page(signedIn(server.issueToken(kPending)), "card-home-pending-issue-panel-scrolled", scrollToEnd);
            page(signedIn(server.issueToken(kArrived)), "card-home-delivered-panel", settle);
            page(signedIn(server.issueToken(kArrived)), "card-home-delivered-panel-scrolled", scrollToEnd);
            page(signedIn(server.issueToken(kCancelled)), "card-home-cancelled-card", settle);
            page(signedIn(server.issueToken(kCancelled)), "card-home-cancelled-card-scrolled", scrollToEnd);
            page(billList(server.issueToken(kActive)), "bill-list-every-status", settle);
            page(detailPage, "card-detail-page", settle);
            page(detailPage, "card-detail-more-benefits", openMore<DetailEquityView>);
            page(productParts(server.baseURL()), "card-product-picker-and-benefits", settle);
            page(productParts(server.baseURL()), "card-product-more-benefits", openMore<EquityView>);
            // The four panel pages are built from models given here and have no loads or gestures
            // to wait for, hence no prepare step. Card 4 belongs to none of the seeded accounts.
            page(panelOf(card(1, "ACTIVE", "blue", 4), false), "balance-header-active", nullptr);
            page(panelOf(card(2, "LOCKED", "black", 0), false), "balance-header-locked", nullptr);
            page(panelOf(card(4, "PENDING_ISSUE", "blue", 2), false), "balance-header-pending-issue", nullptr);
            page(panelOf(card(1, "ACTIVE", "blue", 4), true), "balance-header-hidden", nullptr);
        }
        return written;
    });
}

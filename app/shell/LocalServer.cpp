#include "app/shell/LocalServer.hpp"

#include "app/shell/DemoFundFlows.hpp"
#include "devserver/DevServer.hpp"
#include "devserver/Sandbox.hpp"
#include "platform/foundation/Date.hpp"
#include "platform/foundation/FileStore.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <tuple>
#include <utility>

namespace {

// One operation tile of a card style.
nlohmann::json styleOperation(const std::string& icon, const std::string& title, const std::string& route)
{
    return {{"icon", icon}, {"title", title}, {"router", "zimbrook://vip.route/zimbrook/card/" + route}, {"local", true}};
}

// The tiles of the demo's everyday card: deposit, withdraw, lock and CVV (two rows).
nlohmann::json everydayOperations()
{
    return nlohmann::json::array({
        styleOperation("icon_card_deposit", "Deposit", "deposit"),
        styleOperation("icon_wallet_detail_withdraw", "Withdraw", "withdraw"),
        styleOperation("icon_wallet_detail_security", "Lock", "update/lock"),
        styleOperation("icon_operation_cvv", "CVV", "cvv"),
    });
}

// A card style: its face pictures, colours, the tiles of the card tab, the rows of the card
// detail page and its benefits (none when null) and the face's placeholders.
std::string cardStyle(const std::string& face, const std::string& color, const std::string& lightColor,
                      const nlohmann::json& operations = everydayOperations(),
                      const nlohmann::json& detailOperations = nullptr, const nlohmann::json& equitys = nullptr)
{
    nlohmann::json style{{"background", "#FF0F4CA7"},
                          {"icon", "/files/cards/" + face + ".png"},
                          {"miniIcon", "/files/cards/" + face + "-mini.png"},
                          {"color", color},
                          {"lightColor", lightColor},
                          {"button_color", "#FF0F4CA7"},
                          {"card_operations", operations},
                          {"default_card_number", "5236000000000000"},
                          {"default_card_holder", "CARD HOLDER"},
                          {"default_valid_thru", "MM/YY"}};
    if (!detailOperations.is_null()) {
        style["operations"] = detailOperations;
    }
    if (!equitys.is_null()) {
        style["equitys"] = equitys;
    }
    return style.dump();
}

// The detail page's rows of the demo account's first card: its card data, PIN, lock, deposit,
// withdraw and phone, with icons that ship with the app.
nlohmann::json firstCardOperations()
{
    return nlohmann::json::array({
        styleOperation("icon_operation_cvv", "Card Data", "cvv"),
        styleOperation("icon_operation_activate", "Change PIN", "update/pin"),
        styleOperation("icon_operation_unlock", "Lock Card", "update/lock"),
        styleOperation("icon_card_deposit", "Deposit", "deposit"),
        styleOperation("icon_wallet_detail_withdraw", "Withdraw", "withdraw"),
        styleOperation("icon_profile_phone", "Change Phone", "update/phone"),
    });
}

// The first card's five benefits (the block's tiles show four; "More" lists them all), one with
// a description.
nlohmann::json firstCardEquitys()
{
    const auto equity = [](const char* title, const char* subtitle, const char* desc = "") {
        return nlohmann::json{{"icon", ""}, {"title", title}, {"subtitle", subtitle}, {"desc", desc}};
    };
    return nlohmann::json::array({
        equity("1%", "Cashback"),
        equity("$0", "Monthly fee"),
        equity("3", "Free ATM"),
        equity("24/7", "Support"),
        equity("$500", "Travel cover", "On trips paid with the card"),
    });
}

// Card 1 gets its detail rows and benefits while its style has no rows: a data folder from
// before they were seeded gets them too, and a style with rows stays as it is.
void seedFirstCardOperations(devserver::Sandbox& sandbox, const std::string& email)
{
    const auto cards = nlohmann::json::parse(sandbox.cards(email), nullptr, false);
    for (const auto& card : cards.is_array() ? cards : nlohmann::json::array()) {
        if (card.value("cardId", std::int64_t{0}) != 1) {
            continue;
        }
        const auto style = nlohmann::json::parse(card.value("styleConfig", std::string()), nullptr, false);
        if (!style.is_object() || !style.contains("operations")) {
            sandbox.setCardStyle(email, 1, cardStyle("blue", "#FFFFFFFF", "#B3FFFFFF", everydayOperations(),
                                                     firstCardOperations(), firstCardEquitys()));
        }
    }
}

nlohmann::json demoCard(std::int64_t cardId, std::int64_t cardAssetId, const std::string& number, const std::string& name,
                        const std::string& status, const std::string& balance, const std::string& face)
{
    return {
        {"balance", balance},
        {"cardAssetId", cardAssetId},
        {"cardHolder", "DEMO USER"},
        {"cardId", cardId},
        {"cardNumber", number},
        {"currency", "USD"},
        {"currencyIcon", "/files/assets/USD.png"},
        {"currencySymbol", "$"},
        {"decimalPlaces", 2},
        {"expireMonth", "08"},
        {"expireYear", "2029"},
        {"last4", number.substr(number.size() - 4)},
        {"name", name},
        {"status", status},
        // The black style lists no tiles: a locked card shows its own (unlock, CVV).
        {"styleConfig", face == "black" ? cardStyle(face, "#FFD9B25F", "#B3D9B25F", nlohmann::json::array())
                                        : cardStyle(face, "#FFFFFFFF", "#B3FFFFFF")},
    };
}

// Two active cards with a locked one between them: the card home shows both kinds.
std::string demoCards()
{
    return nlohmann::json::array({
                                     demoCard(1, 11, "5236480012344081", "Vorlix Blue", "ACTIVE", "125.40", "blue"),
                                     demoCard(2, 12, "5236480012347315", "Vorlix Black", "LOCKED", "48.00", "black"),
                                     demoCard(3, 13, "5236480012342269", "Vorlix Travel", "ACTIVE", "0.00", "blue"),
                                 })
        .dump();
}

// The first card's history, stamped back from `now` (milliseconds): five bills of the last
// hours, among them a pending and a failed one, then forty over the weeks before, with every
// status (an unknown one reads as success) and a zero amount among them.
std::string demoBills(std::int64_t now)
{
    struct Kind {
        const char* title;
        const char* amount;
    };
    static const Kind kinds[] = {
        {"Coffee Corner", "-4.80"},   {"Grocery Mart", "-36.25"}, {"Top-up from wallet", "50.00"},
        {"Metro Card", "-2.90"},      {"Online Store", "-18.99"}, {"Book Shop", "-12.40"},
        {"Refund: Online Store", "18.99"}, {"Cinema", "-9.50"},   {"Card check", "0.00"},
    };
    static const char* statuses[] = {"SUCCESS", "PENDING", "SUCCESS", "FAILURE", "SUCCESS", "SUCCESS", "PROCESSING"};
    constexpr std::int64_t minute = 60'000;
    auto bills = nlohmann::json::array();
    for (std::int64_t i = 0; i < 45; ++i) {
        const Kind& kind = kinds[i % std::size(kinds)];
        // The first five within the last four hours; the rest some nine hours apart before that.
        const std::int64_t time = i < 5 ? now - (5 + i * 47) * minute : now - (26 * 60 + (i - 5) * 9 * 60 + i * 7) * minute;
        bills.push_back({{"amount", kind.amount},
                         {"currency", "USD"},
                         {"decimalPlaces", 2},
                         {"icon", "/files/assets/USD.png"},
                         {"status", statuses[i % std::size(statuses)]},
                         {"symbol", "$"},
                         {"time", time},
                         {"title", kind.title}});
    }
    return bills.dump();
}

nlohmann::json demoProduct(std::int64_t id, const std::string& name, const std::string& type, const std::string& feeIssuing,
                           const std::string& styleConfig)
{
    nlohmann::json product = {
        {"currency", "USD"},  {"currencyIcon", "/files/assets/USD.png"}, {"currencyId", 1}, {"currencySymbol", "$"},
        {"decimalPlaces", 2}, {"enableActivity", false},                 {"feeIssuing", feeIssuing},
        {"feeMonth", "0.00"}, {"id", id},                                {"level", id},
        {"name", name},       {"network", "VISA"},                       {"rechargeFeeRate", "0.01"},
        {"status", "ENABLE"}, {"type", type},
    };
    if (!styleConfig.empty()) {
        product["styleConfig"] = styleConfig;
    }
    return product;
}

// The benefits of the premium product, with icons this peer draws.
nlohmann::json premiumEquities()
{
    nlohmann::json equities = nlohmann::json::array();
    for (const auto& [icon, title, subtitle] :
         {std::tuple{"USD", "Cashback", "1% on every purchase"}, std::tuple{"EUR", "Travel", "No foreign fees"},
          std::tuple{"GBP", "Lounge", "Airport lounges"}, std::tuple{"USDT", "Top-up", "Free from USDT"},
          std::tuple{"HKD", "Support", "Around the clock"}}) {
        equities.push_back({{"icon", std::string("/files/assets/") + icon + ".png"},
                            {"title", title},
                            {"subtitle", subtitle},
                            {"desc", std::string(title) + ": " + subtitle + "."}});
    }
    return equities;
}

// Three products, each with an issuing fee the demo's balances cover: a delivered premium card
// with its whole style (header picture, button colour, five benefits), a virtual one, and one
// without a style, as a product the server has not dressed yet.
std::string demoCardProducts()
{
    nlohmann::json premium = nlohmann::json::parse(cardStyle("black", "#FFD9B25F", "#B3D9B25F"));
    premium["background"] = "/files/products/premium.png";
    premium["button_color"] = "#FF8A6A1F";
    premium["equitys"] = premiumEquities();
    return nlohmann::json::array({
                                     demoProduct(1, "Vorlix Black", "PHYSICAL", "9.90", premium.dump()),
                                     demoProduct(2, "Vorlix Blue", "VIRTUAL", "5.00", cardStyle("blue", "#FFFFFFFF", "#B3FFFFFF")),
                                     demoProduct(3, "Vorlix Basic", "VIRTUAL", "1.00", ""),
                                 })
        .dump();
}

// The demo account's address book: its default address in London, with a mobile number whose
// own dashes the form keeps, and a second one in Manchester.
std::string demoAddresses()
{
    return R"([{"firstName":"Demo","lastName":"User","country":"GB","province":"England","city":"London",)"
           R"("street":"221B Baker Street","detailedAddress":"Flat 2, 221B Baker Street","postCode":"NW1 6XE",)"
           R"("mobile":"44-20-7946-0000","email":"demo@example.com","default":true},)"
           R"({"firstName":"Demo","lastName":"User","country":"GB","province":"England","city":"Manchester",)"
           R"("street":"1 Deansgate","detailedAddress":"Unit 4, 1 Deansgate","postCode":"M3 1AZ",)"
           R"("mobile":"+44-7700900456","email":"demo@example.com","default":false}])";
}

// The demo account's free-card participations, of activities other than the one a person may
// join (category 3): a success ten days ago, one running since an hour ago with a day allowed,
// and one that expired five days ago. Times are milliseconds, from the app's clock.
std::string demoFreeCardParticipations()
{
    const auto startedAgo = [now = static_cast<std::int64_t>(Date::now().timeIntervalSince1970)](std::int64_t seconds) {
        return std::to_string((now - seconds) * 1000);
    };
    return nlohmann::json::array(
               {
                   {{"categoryId", 1}, {"status", "SUCCESS"}, {"createTime", startedAgo(10 * 86400)},
                    {"timeLimit", 172800}, {"rechargedAmount", "100"}, {"requiredAmount", "100"}},
                   {{"categoryId", 2}, {"status", "ONGOING"}, {"createTime", startedAgo(3600)},
                    {"timeLimit", 86400}, {"rechargedAmount", "12.5"}, {"requiredAmount", "30"}},
                   {{"categoryId", 4}, {"status", "EXPIRED"}, {"createTime", startedAgo(5 * 86400)},
                    {"timeLimit", 43200}, {"rechargedAmount", "8"}, {"requiredAmount", "20"}},
               })
        .dump();
}

} // namespace

void seedDemoState(devserver::Sandbox& sandbox)
{
    const std::string email = localServerDemoEmail();
    if (!sandbox.hasAccount(email)) {
        sandbox.addAccount(email, localServerDemoPassword());
        sandbox.setRegion(email, "GB");
        sandbox.setCards(email, demoCards());
        sandbox.setCardBills(email, 11, demoBills(sandbox.now()));
        sandbox.setAssets(
            email,
            R"([{"assetId":1,"balance":"320.00","currency":"USD","decimalPlaces":2,"defaultAsset":true,)"
            R"("icon":"/files/assets/USD.png","symbol":"$","type":"FIAT_CURRENCY"},)"
            R"({"assetId":2,"balance":"58.750000","currency":"USDT","decimalPlaces":6,"defaultAsset":false,)"
            R"("icon":"/files/assets/USDT.png","symbol":"USDT","type":"CRYPTO_CURRENCY"},)"
            R"({"assetId":3,"balance":"45.10","currency":"EUR","decimalPlaces":2,"defaultAsset":false,)"
            R"("icon":"/files/assets/EUR.png","symbol":"€","type":"FIAT_CURRENCY"}])");
        sandbox.setAddresses(email, demoAddresses());
        seedDemoFundFlows(sandbox, email, sandbox.now());
        sandbox.setNickname(email, "Demo");
        sandbox.setMobile(email, "+44-7700900123");
        sandbox.setProfilePhoto(email, "/files/avatars/demo.png");
        sandbox.setIdentityStatus(email, "UNSUBMITTED", "");
    }
    seedFirstCardOperations(sandbox, email);
    // Bob, whom the demo account has paid once: its recent payee.
    const std::string payee = "bob@example.com";
    if (!sandbox.hasAccount(payee)) {
        sandbox.addAccount(payee, localServerDemoPassword());
        sandbox.setNickname(payee, "Bob");
        sandbox.setAssets(payee, R"([{"assetId":1,"balance":"80.00","currency":"USD","decimalPlaces":2,"defaultAsset":true,)"
                                 R"("icon":"/files/assets/USD.png","symbol":"$","type":"FIAT_CURRENCY"}])");
        sandbox.addTransfer(email, payee, 1, "25.00");
    }
    // The first card's data, for its card-data link; kept once written, as the person may change it.
    if (sandbox.cardData(email, 1).empty()) {
        sandbox.setCardData(email, 1,
                            R"({"cardHolder":"DEMO USER","cardNumber":"5236480012344081","cardCvv":"418",)"
                            R"("expireMonth":"08","expireYear":"2029","decimalPlaces":2})");
    }
    // Two invitees of the demo account: Lena holds a card (a successful invitation with its
    // reward), Tom has only signed up.
    for (const auto& [invitee, nickname] : {std::pair{"lena@example.com", "Lena"}, std::pair{"tom@example.com", "Tom"}}) {
        if (!sandbox.hasAccount(invitee)) {
            sandbox.addAccount(invitee, localServerDemoPassword());
            sandbox.setNickname(invitee, nickname);
            sandbox.addInvitee(email, invitee);
        }
    }
    if (sandbox.cards("lena@example.com") == "[]") {
        sandbox.setCards("lena@example.com", R"([{"cardAssetId":21,"cardId":21,"currency":"USD","status":"ACTIVE"}])");
    }
    if (sandbox.cardProducts() == "[]") {
        sandbox.setCardProducts(demoCardProducts());
    }
    if (sandbox.freeCardParticipations(email) == "[]") {
        sandbox.setFreeCardParticipations(email, demoFreeCardParticipations());
    }
    sandbox.setCurrencyRates(R"([{"currencyFrom":"USD","currencyTo":"USDT","value":"1.0001"},)"
                             R"({"currencyFrom":"USDT","currencyTo":"USD","value":"0.9999"},)"
                             R"({"currencyFrom":"EUR","currencyTo":"USD","value":"1.0842"},)"
                             R"({"currencyFrom":"USD","currencyTo":"EUR","value":"0.9223"},)"
                             R"({"currencyFrom":"USD","currencyTo":"USD","value":"1"},)"
                             R"({"currencyFrom":"EUR","currencyTo":"USDT","value":"1.0838"},)"
                             R"({"currencyFrom":"USDT","currencyTo":"EUR","value":"0.9224"}])");
    // The bundle's version is 1.0.0: no update is due.
    sandbox.setVersion(R"({"currentVersion":"1.0.0","info":"","minVersion":"1.0.0","url":""})");
}

const char* localServerDemoEmail()
{
    return "demo@example.com";
}

const char* localServerDemoPassword()
{
    return "demo1234";
}

std::unique_ptr<DevServer> startLocalServer()
{
    DevServer::Options options;
    // A data folder that cannot be written: the store that is there is read as it is (the
    // person stays signed in and sees what they had; every change is refused), and a folder
    // without one keeps the peer's state in memory, for this run only.
    const auto file = appDataFolder() / "local-server.sqlite";
    std::error_code ignored;
    if (!folderWriteProblem(appDataFolder())) {
        options.databasePath = file.string();
    } else if (std::filesystem::exists(file, ignored)) {
        options.databasePath = file.string();
        options.readOnlyDatabase = true;
    }
    auto server = std::make_unique<DevServer>(options);
    if (const auto problem = server->storeProblem()) {
        std::fprintf(stderr, "local server: cannot open %s (%s); its state is kept in memory for this run\n",
                     file.c_str(), problem->c_str());
        options.databasePath.clear();
        options.readOnlyDatabase = false;
        server = std::make_unique<DevServer>(options);
    }
    if (server->start() < 0) {
        return nullptr;
    }
    seedDemoState(server->sandbox());
    return server;
}

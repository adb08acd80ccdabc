#include "devserver/catalogue/DemoState.hpp"

#include "devserver/service/Sandbox.hpp"
#include "devserver/catalogue/Benefits.hpp"
#include "devserver/catalogue/CardStyles.hpp"
#include "devserver/catalogue/Catalogue.hpp"
#include "devserver/catalogue/DemoFundFlows.hpp"
#include "platform/foundation/Date.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <iterator>
#include <tuple>
#include <utility>

namespace devserver {

namespace {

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

// The style of demo card `cardId` (1 to 3), each with its benefits: card 2 black, with no tiles
// (a locked card shows its own: unlock, CVV) and the black product's benefits, the others blue;
// card 3, the travel card, with the benefits for travelling.
std::string demoCardStyle(std::int64_t cardId)
{
    if (cardId == 2) {
        return catalogue::cardStyle("black", "#FFD9B25F", "#B3D9B25F", nlohmann::json::array(),
                                    catalogue::premiumBenefits());
    }
    return catalogue::cardStyle("blue", "#FFFFFFFF", "#B3FFFFFF", catalogue::cardTiles(),
                                cardId == 1 ? firstCardEquitys() : catalogue::travelBenefits());
}

// A demo card whose style has no detail rows gets its whole style again: a data folder from
// before they were seeded gets them too, and a style with rows stays as it is.
void seedDemoCardRows(Sandbox& sandbox, const std::string& email)
{
    const auto cards = nlohmann::json::parse(sandbox.cards(email), nullptr, false);
    for (const auto& card : cards.is_array() ? cards : nlohmann::json::array()) {
        const std::int64_t cardId = card.value("cardId", std::int64_t{0});
        const auto style = nlohmann::json::parse(card.value("styleConfig", std::string()), nullptr, false);
        if (cardId >= 1 && cardId <= 3 && (!style.is_object() || !style.contains("operations"))) {
            sandbox.setCardStyle(email, cardId, demoCardStyle(cardId));
        }
    }
}

nlohmann::json demoCard(std::int64_t cardId, std::int64_t cardAssetId, const std::string& number, const std::string& name,
                        const std::string& status, const std::string& balance)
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
        {"styleConfig", demoCardStyle(cardId)},
    };
}

// Two active cards with a locked one between them: the card home shows both kinds.
std::string demoCards()
{
    return nlohmann::json::array({
                                     demoCard(1, 11, "5236480012344081", "Vorlix Blue", "ACTIVE", "125.40"),
                                     demoCard(2, 12, "5236480012347315", "Vorlix Black", "LOCKED", "48.00"),
                                     demoCard(3, 13, "5236480012342269", "Vorlix Travel", "ACTIVE", "0.00"),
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

void seedDemoState(Sandbox& sandbox)
{
    seedCatalogue(sandbox);
    const std::string email = demoEmail();
    if (!sandbox.hasAccount(email)) {
        sandbox.addAccount(email, demoPassword());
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
    seedDemoCardRows(sandbox, email);
    // Bob, whom the demo account has paid once: its recent payee.
    const std::string payee = "bob@example.com";
    if (!sandbox.hasAccount(payee)) {
        sandbox.addAccount(payee, demoPassword());
        sandbox.setNickname(payee, "Bob");
        sandbox.setAssets(payee, R"([{"assetId":1,"balance":"80.00","currency":"USD","decimalPlaces":2,"defaultAsset":true,)"
                                 R"("icon":"/files/assets/USD.png","symbol":"$","type":"FIAT_CURRENCY"}])");
        sandbox.addTransfer(email, payee, 1, "25.00");
    }
    // Each card's data, for its card-data link and CVV tile; kept once written, as the person
    // may change them.
    for (const auto& [cardId, number, cvv] : {std::tuple{1, "5236480012344081", "418"}, std::tuple{2, "5236480012347315", "236"},
                                              std::tuple{3, "5236480012342269", "571"}}) {
        if (sandbox.cardData(email, cardId).empty()) {
            sandbox.setCardData(email, cardId,
                                nlohmann::json{{"cardHolder", "DEMO USER"}, {"cardNumber", number}, {"cardCvv", cvv},
                                               {"expireMonth", "08"}, {"expireYear", "2029"}, {"decimalPlaces", 2}}
                                    .dump());
        }
    }
    // Two invitees of the demo account: Lena holds a card (a successful invitation with its
    // reward), Tom has only signed up.
    for (const auto& [invitee, nickname] : {std::pair{"lena@example.com", "Lena"}, std::pair{"tom@example.com", "Tom"}}) {
        if (!sandbox.hasAccount(invitee)) {
            sandbox.addAccount(invitee, demoPassword());
            sandbox.setNickname(invitee, nickname);
            sandbox.addInvitee(email, invitee);
        }
    }
    if (sandbox.cards("lena@example.com") == "[]") {
        sandbox.setCards("lena@example.com", R"([{"cardAssetId":21,"cardId":21,"currency":"USD","status":"ACTIVE"}])");
    }
    if (sandbox.freeCardParticipations(email) == "[]") {
        sandbox.setFreeCardParticipations(email, demoFreeCardParticipations());
    }
}

const char* demoEmail()
{
    return "demo@example.com";
}

const char* demoPassword()
{
    return "demo1234";
}

} // namespace devserver

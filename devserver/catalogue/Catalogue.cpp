#include "devserver/catalogue/Catalogue.hpp"

#include "devserver/service/Sandbox.hpp"
#include "devserver/catalogue/CardStyles.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <tuple>

namespace devserver {

namespace {

nlohmann::json product(std::int64_t id, const std::string& name, const std::string& type, const std::string& feeIssuing,
                       const std::string& styleConfig)
{
    return {
        {"currency", "USD"},  {"currencyIcon", "/files/assets/USD.png"}, {"currencyId", 1}, {"currencySymbol", "$"},
        {"decimalPlaces", 2}, {"enableActivity", false},                 {"feeIssuing", feeIssuing},
        {"feeMonth", "0.00"}, {"id", id},                                {"level", id},
        {"name", name},       {"network", "VISA"},                       {"rechargeFeeRate", "0.01"},
        {"status", "ENABLE"}, {"styleConfig", styleConfig},              {"type", type},
    };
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

// Three products, each with an issuing fee the demo's balances cover and the detail rows its
// cards get: a delivered premium card with its whole style (header picture, button colour, five
// benefits), a virtual one, and one the server has not dressed yet (no pictures or colours).
std::string cardProducts()
{
    nlohmann::json premium = nlohmann::json::parse(catalogue::cardStyle("black", "#FFD9B25F", "#B3D9B25F"));
    premium["background"] = "/files/products/premium.png";
    premium["button_color"] = "#FF8A6A1F";
    premium["equitys"] = premiumEquities();
    return nlohmann::json::array({
                                     product(1, "Vorlix Black", "PHYSICAL", "9.90", premium.dump()),
                                     product(2, "Vorlix Blue", "VIRTUAL", "5.00",
                                             catalogue::cardStyle("blue", "#FFFFFFFF", "#B3FFFFFF")),
                                     product(3, "Vorlix Basic", "VIRTUAL", "1.00", catalogue::bareCardStyle()),
                                 })
        .dump();
}

} // namespace

void seedCatalogue(Sandbox& sandbox)
{
    if (sandbox.cardProducts() == "[]") {
        sandbox.setCardProducts(cardProducts());
    }
    sandbox.setCurrencyRates(R"([{"currencyFrom":"USD","currencyTo":"USDT","value":"1.0001"},)"
                             R"({"currencyFrom":"USDT","currencyTo":"USD","value":"0.9999"},)"
                             R"({"currencyFrom":"EUR","currencyTo":"USD","value":"1.0842"},)"
                             R"({"currencyFrom":"USD","currencyTo":"EUR","value":"0.9223"},)"
                             R"({"currencyFrom":"USD","currencyTo":"USD","value":"1"},)"
                             R"({"currencyFrom":"EUR","currencyTo":"USDT","value":"1.0838"},)"
                             R"({"currencyFrom":"USDT","currencyTo":"EUR","value":"0.9224"}])");
    // The app's version is 1.0.0: no update is due.
    sandbox.setVersion(R"({"currentVersion":"1.0.0","info":"","minVersion":"1.0.0","url":""})");
}

} // namespace devserver

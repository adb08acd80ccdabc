#include "devserver/catalogue/Catalogue.hpp"

#include "devserver/service/Sandbox.hpp"
#include "devserver/catalogue/Benefits.hpp"
#include "devserver/catalogue/CardStyles.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <utility>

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

// A product's whole style: its face, its header picture "products/<picture>.png", the apply
// button's colour and its benefits.
std::string productStyle(const std::string& face, const std::string& color, const std::string& lightColor,
                         const std::string& picture, const std::string& buttonColor, nlohmann::json benefits)
{
    nlohmann::json style = nlohmann::json::parse(catalogue::cardStyle(face, color, lightColor));
    style["background"] = "/files/products/" + picture + ".png";
    style["button_color"] = buttonColor;
    style["equitys"] = std::move(benefits);
    return style.dump();
}

// Three products, each with an issuing fee the demo's balances cover, the detail rows its cards
// get, its pictures (face, small face, header), colours and benefits (Benefits.hpp).
nlohmann::json cardProducts()
{
    return nlohmann::json::array({
        product(1, "Vorlix Black", "PHYSICAL", "9.90",
                productStyle("black", "#FFD9B25F", "#B3D9B25F", "premium", "#FF8A6A1F", catalogue::premiumBenefits())),
        product(2, "Vorlix Blue", "VIRTUAL", "5.00",
                productStyle("blue", "#FFFFFFFF", "#B3FFFFFF", "standard", "#FF0F4CA7", catalogue::standardBenefits())),
        product(3, "Vorlix Basic", "VIRTUAL", "1.00",
                productStyle("green", "#FFFFFFFF", "#B3FFFFFF", "basic", "#FF0B7A5C", catalogue::basicBenefits())),
    });
}

// Whether the stored products are those an earlier run seeded: the same ids and names, one of
// them without a face (an earlier catalogue had an undressed product). A catalogue a tester
// wrote is kept.
bool isEarlierSeed(const nlohmann::json& stored, const nlohmann::json& current)
{
    if (!stored.is_array() || stored.size() != current.size()) {
        return false;
    }
    bool undressed = false;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const auto& product = stored[i];
        if (!product.is_object() || product.value("id", nlohmann::json()) != current[i]["id"] ||
            product.value("name", nlohmann::json()) != current[i]["name"]) {
            return false;
        }
        const auto style = nlohmann::json::parse(product.value("styleConfig", std::string()), nullptr, false);
        undressed = undressed || !style.is_object() || style.value("icon", std::string()).empty();
    }
    return undressed;
}

} // namespace

void seedCatalogue(Sandbox& sandbox)
{
    const auto products = cardProducts();
    const auto stored = nlohmann::json::parse(sandbox.cardProducts(), nullptr, false);
    if (stored == nlohmann::json::array() || isEarlierSeed(stored, products)) {
        sandbox.setCardProducts(products.dump());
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

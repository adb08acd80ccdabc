#include "devserver/catalogue/Catalogue.hpp"

#include "devserver/service/Sandbox.hpp"
#include "devserver/catalogue/CardStyles.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <initializer_list>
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

struct Benefit {
    const char* icon; // a picture of "benefits/"
    const char* title; // its value, the tile's upper line
    const char* subtitle; // its name, the tile's lower line
    const char* desc; // what it means, on the sheet that lists them all
};

// The benefits of a product, with icons this peer draws. The tiles of the app's benefit block
// are 62 points wide and their captions may take some 70: values and names are a word or two
// (up to five characters in Chinese), and the longer text goes in the description.
nlohmann::json equities(std::initializer_list<Benefit> benefits)
{
    nlohmann::json list = nlohmann::json::array();
    for (const Benefit& benefit : benefits) {
        list.push_back({{"icon", std::string("/files/benefits/") + benefit.icon + ".png"},
                        {"title", benefit.title},
                        {"subtitle", benefit.subtitle},
                        {"desc", benefit.desc}});
    }
    return list;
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
// get, its pictures (face, small face, header), colours and benefits (the premium one five, so
// that "More" lists one more than the tiles).
nlohmann::json cardProducts()
{
    const auto premium = equities({
        {"cashback", "2%", "Cashback", "2% back on every purchase"},
        {"abroad", "0%", "FX fee", "No fee on payments in other currencies"},
        {"lounge", "Free", "Lounges", "Free entry to airport lounges"},
        {"support", "24/7", "Support", "A person answers at any hour"},
        {"top-up", "$0", "USDT top-up", "Top up the card from USDT at no fee"},
    });
    const auto standard = equities({
        {"cashback", "1%", "Cashback", "1% back on every purchase"},
        {"no-fee", "$0", "Monthly fee", "No monthly fee, ever"},
        {"atm", "3", "Free ATM", "Three free ATM withdrawals a month"},
        {"support", "24/7", "Support", "A person answers at any hour"},
    });
    const auto basic = equities({
        {"cashback", "0.5%", "Cashback", "0.5% back on every purchase"},
        {"no-fee", "$0", "Monthly fee", "No monthly fee, ever"},
        {"atm", "1", "Free ATM", "One free ATM withdrawal a month"},
        {"support", "24/7", "Support", "A person answers at any hour"},
    });
    return nlohmann::json::array({
        product(1, "Vorlix Black", "PHYSICAL", "9.90",
                productStyle("black", "#FFD9B25F", "#B3D9B25F", "premium", "#FF8A6A1F", premium)),
        product(2, "Vorlix Blue", "VIRTUAL", "5.00",
                productStyle("blue", "#FFFFFFFF", "#B3FFFFFF", "standard", "#FF0F4CA7", standard)),
        product(3, "Vorlix Basic", "VIRTUAL", "1.00",
                productStyle("green", "#FFFFFFFF", "#B3FFFFFF", "basic", "#FF0B7A5C", basic)),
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

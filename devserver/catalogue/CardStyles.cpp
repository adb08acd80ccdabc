/*
 * Builds the JSON text a card or product carries as its style. cardStyle joins the face's picture
 * paths, the colours and the caller's tiles with the detail rows and returns the whole as one
 * string; a caller that needs a change, as productStyle does, parses it and dumps it again. The
 * titles here are English and double as the keys by which PeerTexts.cpp finds their Chinese, so a
 * reworded title needs its row there changed too.
 */
#include "devserver/catalogue/CardStyles.hpp"

namespace devserver::catalogue {

namespace {

// One tile or row: an icon of the app, its title and the card route it opens.
nlohmann::json styleOperation(const std::string& icon, const std::string& title, const std::string& route)
{
    // The route is the tail after the card prefix: "update/pin" gives an address that ends in
    // "card/update/pin".
    return {{"icon", icon}, {"title", title}, {"router", "zimbrook://vip.route/zimbrook/card/" + route}, {"local", true}};
}

} // namespace

nlohmann::json cardTiles()
{
    return nlohmann::json::array({
        styleOperation("icon_card_deposit", "Deposit", "deposit"),
        styleOperation("icon_wallet_detail_withdraw", "Withdraw", "withdraw"),
        styleOperation("icon_wallet_detail_security", "Lock", "update/lock"),
        styleOperation("icon_operation_cvv", "CVV", "cvv"),
    });
}

nlohmann::json cardDetailRows()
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

std::string cardStyle(const std::string& face, const std::string& color, const std::string& lightColor,
                      const nlohmann::json& tiles, const nlohmann::json& equitys)
{
    nlohmann::json style{{"background", "#FF0F4CA7"},
                         {"icon", "/files/cards/" + face + ".png"},
                         {"miniIcon", "/files/cards/" + face + "-mini.png"},
                         {"color", color},
                         {"lightColor", lightColor},
                         {"button_color", "#FF0F4CA7"},
                         {"card_operations", tiles},
                         {"operations", cardDetailRows()},
                         {"default_card_number", "5236000000000000"},
                         {"default_card_holder", "CARD HOLDER"},
                         {"default_valid_thru", "MM/YY"}};
    // A null leaves the key out altogether, while an empty array would still be written as
    // "equitys".
    if (!equitys.is_null()) {
        style["equitys"] = equitys;
    }
    return style.dump();
}

} // namespace devserver::catalogue

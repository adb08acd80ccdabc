#pragma once
// The styles ("styleConfig", a JSON text) the peer's card products and demo cards carry: the face
// pictures this peer draws, the colours, the card tab's tiles, the detail page's rows and the
// benefits. Titles are English; the peer answers them in the request's language (PeerTexts.hpp).
#include <nlohmann/json.hpp>

#include <string>

namespace devserver::catalogue {

// The card tab's tiles of an active card: deposit, withdraw, lock and CVV (two rows).
nlohmann::json cardTiles();
// The detail page's rows of every card the peer issues: its card data, PIN, lock, deposit,
// withdraw and phone, with icons that ship with the app.
nlohmann::json cardDetailRows();

// A whole style: the face "cards/<face>.png" with its small picture, colours, placeholders, the
// tiles, the detail rows, and the benefits (none when null).
std::string cardStyle(const std::string& face, const std::string& color, const std::string& lightColor,
                      const nlohmann::json& tiles = cardTiles(), const nlohmann::json& equitys = nullptr);

} // namespace devserver::catalogue

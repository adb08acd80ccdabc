#pragma once
// The style and content of a card face. It travels as JSON text in the `styleConfig` of a card
// product or a card; the colours are "#RRGGBB" or "#AARRGGBB" texts. `operations` are the rows
// of the card detail page, `card_operations` the buttons of the card tab's balance header: two
// independent lists. The default_ fields are what a card face shows while a card has none.
#include "app/card/model/CardEquity.hpp"
#include "app/card/model/CardOperation.hpp"
#include "platform/foundation/JsonMapping.hpp"

#include <string>
#include <vector>

struct CardStyleInfo {
    std::string background = "#FFFFFFFF";
    std::string icon;
    std::string miniIcon;
    std::string color = "#FFFFFFFF";
    std::string lightColor = "#FFFFFFFF";
    std::string button_color = "#FFFFFFFF";
    std::vector<CardEquity> equitys;
    std::vector<CardOperation> operations;
    std::vector<CardOperation> card_operations;
    std::string default_card_number;
    std::string default_card_holder;
    std::string default_valid_thru;
    std::string u_default_card_number; // default_card_number in groups of four

    void didFinishMapping();

    bool operator==(const CardStyleInfo&) const = default;
};
VORLIX_MAPPABLE(CardStyleInfo, background, icon, miniIcon, color, lightColor, button_color, equitys, operations,
                card_operations, default_card_number, default_card_holder, default_valid_thru)

#pragma once
// The benefits ("equitys" of a style) of the peer's card products and demo cards, with icons this
// peer draws ("benefits/<name>.png"). The tiles of the app's benefit blocks are 62 points wide and
// their captions may take some 70: a benefit's value ("title") and name ("subtitle") are a word
// or two (up to five characters in Chinese), and the longer text is its description ("desc"),
// shown on the sheet that lists them all. Texts are English; PeerTexts.cpp has their Chinese.
#include <nlohmann/json.hpp>

namespace devserver::catalogue {

// Five (the tiles show four, "More" lists one more): cashback, no fee abroad, lounges, support,
// free top-up from USDT.
nlohmann::json premiumBenefits();
// Four: cashback, no monthly fee, free ATM withdrawals, support.
nlohmann::json standardBenefits();
// Four, as the standard ones with less cashback and one ATM withdrawal.
nlohmann::json basicBenefits();
// Three for travelling: no fee abroad, lounges, support.
nlohmann::json travelBenefits();

} // namespace devserver::catalogue

#pragma once
// The pictures the server peer draws itself with Cairo, by their names under "/files/":
//
//     cards/<style>.png        a card face (981 x 525: rounded corners, gradient, chip, network
//     cards/<style>-mini.png   mark) and its small face (327 x 175), styles "blue", "black" and
//                              "green": the app's card shape of 327 x 175 points
//     products/<name>.png      a card product: its card tilted over a soft shadow (750 x 520),
//                              "standard" (blue), "premium" (black) and "basic" (green)
//     assets/<CURRENCY>.png    a round badge with the currency's sign (96 x 96), for USD, USDT,
//                              EUR, HKD, GBP, CNY
//     benefits/<name>.png      a round badge of a card product's benefit (96 x 96): cashback,
//                              abroad, lounge, support, top-up, no-fee, atm
//
// The faces carry no number or name: the app writes those over them. Drawing is deterministic
// (the same name gives the same bytes) and a drawn picture is kept for the process, so a peer
// started again draws nothing twice. A new picture is one row of the table in
// PictureDrawing.cpp.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace devserver {

// Every drawn picture's name ("cards/blue.png", ...), in a fixed order.
const std::vector<std::string>& drawnPictureNames();

// The PNG bytes of the drawn picture of that name; nullopt for a name not drawn here. Safe to
// call from any thread.
std::optional<std::string> drawPicture(std::string_view name);

// Whether `bytes` are a PNG of the shape an earlier peer drew that picture in, which the app
// would show stretched: a card face of 1029 x 645 or a small face of 343 x 215 (false for any
// other name, shape or bytes). A folder that kept such a file draws it again.
bool isEarlierDrawing(std::string_view name, std::string_view bytes);

} // namespace devserver

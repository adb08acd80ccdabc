#pragma once
// The peer's one rule for money that changes currency (an exchange, a card's top-up, activation
// or withdraw in another asset, a fee paid in another asset). The amount is converted with the
// exact Decimal and then rounded to the places of the balance it lands in, always in the
// house's favour: what the service pays out is rounded down (it never pays a fraction it did
// not receive), what it charges is rounded up (it never takes less than its price).
//
//     creditAtRate(16 USDT, 0.9999 USD per USDT, 2)   // 15.99 USD (15.9984)
//     chargeAtRate(9.90 USD, 1.0842 USD per EUR, 2)   // 9.14 EUR (9.1311...)
//
// The app's estimate lines compute the same (app/extensions/Conversion.hpp); the cases both are
// tested with are tests/support/ConversionCases.hpp.
#include "platform/foundation/Decimal.hpp"

namespace devserver {

// What `amount` of one currency credits in another at `rate` (units of the other per unit of
// the first): amount x rate rounded down to `places`. Zero when it comes to less than one unit
// of the last place; NaN for a NaN in or a rate not above zero.
Decimal creditAtRate(const Decimal& amount, const Decimal& rate, int places);

// What a price of `amount` costs in an asset worth `rate` of the price's currency per unit: the
// least amount with `places` decimal places worth at least the price, amount / rate rounded up.
// NaN for a NaN in or a rate not above zero.
Decimal chargeAtRate(const Decimal& amount, const Decimal& rate, int places);

} // namespace devserver

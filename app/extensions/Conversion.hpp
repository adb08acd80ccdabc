#pragma once
// What a conversion between two currencies comes to, as the screens show it before the server
// books it: the estimate lines (the exchange's "You Receive", the withdraw's estimated
// recharge) and the card application's fee box. The server converts by the same rule, so the
// figure shown is the figure booked:
//
//     creditedAmount("20", "0.9999", 2)   // "19.99": what is paid out is rounded down
//     chargedAmount("9.90", "1.0842", 2)  // "9.14": what is charged is rounded up
#include <cstdint>
#include <string>

// `amount` converted at `rate` (units of the receiving currency per unit of the amount's),
// rounded down to `places`, as plain decimal text; an amount that is empty or no number counts
// as 0.
std::string creditedAmount(const std::string& amount, const std::string& rate, std::int64_t places);

// What a price of `price` costs in an asset worth `rate` of the price's currency per unit: the
// least amount with `places` decimal places worth at least the price (price / rate rounded up),
// as plain decimal text; an empty price is "0".
std::string chargedAmount(const std::string& price, const std::string& rate, std::int64_t places);

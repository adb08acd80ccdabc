#pragma once
// Conversions and what they credit, and charges in another asset and what they cost: the one
// table that both the app's estimate lines (app/extensions/Conversion.hpp) and the peer's money
// (devserver/store/Conversion.hpp) are tested with, so the figure a screen shows is the figure booked.
// The rate is units of the receiving currency per unit of the amount's (a credit), or units of
// the price's currency per unit of the paying asset (a charge, as the fee box shows it).
namespace conversion_cases {

struct Conversion {
    const char* amount;
    const char* rate;
    int places;
    const char* result;
};

// Rounded down: the service never pays out a fraction it did not receive.
inline constexpr Conversion kCredits[] = {
    {"20", "0.9999", 2, "19.99"},     // 19.998: the figure the exchange showed, and a cent more
    {"0.006", "0.9999", 2, "0"},      // 0.0059994: less than a cent, refused at the peer
    {"0.016", "0.9999", 2, "0.01"},   // 0.0159984
    {"0.01", "1.0001", 6, "0.010001"},
    {"10.01", "0.92", 2, "9.2"},      // 9.2092
    {"3.25", "1.0833", 2, "3.52"},    // 3.520725
    {"533.3", "7.8", 0, "4159"},      // 4159.74
    {"1", "0.123456789", 6, "0.123456"},
    {"100", "1", 2, "100"},
};

// Rounded up: a charge is never less than its price.
inline constexpr Conversion kCharges[] = {
    {"9.90", "1.0842", 2, "9.14"},  // 9.1311...: 9.13 EUR would be worth 9.8987 USD
    {"25", "1.0002", 2, "25"},      // 24.9950...
    {"25", "0.135", 2, "185.19"},   // 185.185...
    {"25", "0.135", 0, "186"},
    {"50.01", "1.0002", 2, "50"},   // exactly 50
    {"10", "1", 2, "10"},
    {"1", "3", 2, "0.34"},
};

} // namespace conversion_cases

#include "devserver/store/Conversion.hpp"

#include <string>

namespace devserver {

namespace {

// One unit of the last of `places` decimal places.
Decimal unitOf(int places)
{
    return Decimal::fromString("1e" + std::to_string(-places));
}

bool usable(const Decimal& amount, const Decimal& rate)
{
    return !amount.isNaN() && !rate.isNaN() && rate > Decimal();
}

} // namespace

Decimal creditAtRate(const Decimal& amount, const Decimal& rate, int places)
{
    if (!usable(amount, rate)) {
        return Decimal::notANumber();
    }
    const Decimal product = amount * rate;
    Decimal credit = product.rounded(places, RoundingMode::down);
    // A product of more than 38 digits was rounded, maybe up onto the last place: one unit less
    // keeps the house from paying what it did not receive.
    if (amount.significantDigitCount() + rate.significantDigitCount() > Decimal::maxDigits && credit == product &&
        credit > Decimal()) {
        credit = credit - unitOf(places);
    }
    return credit;
}

Decimal chargeAtRate(const Decimal& amount, const Decimal& rate, int places)
{
    if (!usable(amount, rate)) {
        return Decimal::notANumber();
    }
    Decimal charge = (amount / rate).rounded(places, RoundingMode::up);
    // The quotient is rounded to 38 digits: a charge that falls short of the price by that
    // rounding takes one unit more.
    if (charge * rate < amount) {
        charge = charge + unitOf(places);
    }
    return charge;
}

} // namespace devserver

#include "app/extensions/Conversion.hpp"

#include "app/extensions/StringOperation.hpp"

std::string creditedAmount(const std::string& amount, const std::string& rate, std::int64_t places)
{
    const bool isNumber = !amount.empty() && !Decimal::fromString(amount).isNaN();
    return operation(isNumber ? amount : "0", CommonOperationType::multiply, rate, places, RoundingMode::down);
}

std::string chargedAmount(const std::string& price, const std::string& rate, std::int64_t places)
{
    std::string charge = operation(price, CommonOperationType::division, rate, places, RoundingMode::up);
    // The quotient is rounded to 38 digits first: a charge that falls short of the price by that
    // takes one unit of the last place more.
    if (isLessThan(operation(charge, CommonOperationType::multiply, rate), ifEmpty(price, "0"))) {
        charge = operation(charge, CommonOperationType::add, "1e" + std::to_string(-places), places);
    }
    return charge;
}

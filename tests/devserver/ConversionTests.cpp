// The peer's one rule for money that changes currency, over the table the app's estimates are
// tested with too.
#include "devserver/store/Conversion.hpp"
#include "tests/support/ConversionCases.hpp"

#include <gtest/gtest.h>

using namespace devserver;

// Credits multiply the amount by the rate and charges divide by it; results are compared as text,
// so a last digit rounded the wrong way fails, and the streamed operands name the failing row.
TEST(Conversion, ACreditIsRoundedDownAndAChargeUpAtTheReceivingPlaces)
{
    for (const auto& c : conversion_cases::kCredits) {
        EXPECT_EQ(creditAtRate(Decimal::fromString(c.amount), Decimal::fromString(c.rate), c.places).stringValue(), c.result)
            << c.amount << " x " << c.rate << " @" << c.places;
    }
    for (const auto& c : conversion_cases::kCharges) {
        EXPECT_EQ(chargeAtRate(Decimal::fromString(c.amount), Decimal::fromString(c.rate), c.places).stringValue(), c.result)
            << c.amount << " / " << c.rate << " @" << c.places;
    }
}

TEST(Conversion, NoRateAboveZeroConvertsNothing)
{
    // Zero would make a charge divide by zero and a negative rate would flip the amount's sign, so
    // both directions must answer NaN.
    for (const char* rate : {"0", "-1", "NaN"}) {
        EXPECT_TRUE(creditAtRate(Decimal(5), Decimal::fromString(rate), 2).isNaN()) << rate;
        EXPECT_TRUE(chargeAtRate(Decimal(5), Decimal::fromString(rate), 2).isNaN()) << rate;
    }
}

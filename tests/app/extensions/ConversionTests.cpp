// The app's estimates of a conversion, over the table the server's money is tested with too.
#include "app/extensions/Conversion.hpp"
#include "tests/support/ConversionCases.hpp"

#include <gtest/gtest.h>

TEST(Conversion, TheEstimateIsWhatTheServerCreditsAndTheFeeWhatItCharges)
{
    for (const auto& c : conversion_cases::kCredits) {
        EXPECT_EQ(creditedAmount(c.amount, c.rate, c.places), c.result) << c.amount << " x " << c.rate << " @" << c.places;
    }
    for (const auto& c : conversion_cases::kCharges) {
        EXPECT_EQ(chargedAmount(c.amount, c.rate, c.places), c.result) << c.amount << " / " << c.rate << " @" << c.places;
    }
}

TEST(Conversion, AnAmountNotYetTypedIsZero)
{
    for (const char* amount : {"", ".", "abc"}) {
        EXPECT_EQ(creditedAmount(amount, "0.92", 2), "0") << amount;
    }
    EXPECT_EQ(chargedAmount("", "1.0842", 2), "0");
}

// The result record of a money operation on a card.
#include "app/card/model/CardResponseModel.hpp"

#include <gtest/gtest.h>

namespace {

// Maps the result of a money operation and checks its status and amount. Status texts match
// exactly, so a lower-case or padded one, like a missing one, reads as success and not as a
// failure.
TEST(RecordsTest, MoneyResultStatusFallsBackToSuccess)
{
    struct Case {
        const char* json;
        CommonStatus status;
    };
    for (auto c : {Case{R"({"status":"PENDING"})", CommonStatus::pending},
                   Case{R"({"status":"FAILURE"})", CommonStatus::failure},
                   Case{R"({"status":"pending"})", CommonStatus::success},
                   Case{R"({"status":" PENDING"})", CommonStatus::success},
                   Case{R"({"status":""})", CommonStatus::success}, Case{R"({})", CommonStatus::success}}) {
        EXPECT_EQ(fromJSONText<CardResponseModel>(c.json)->u_status, c.status) << c.json;
    }
    // The amount arrives as a JSON number but is kept as text with all nine decimals.
    auto result = fromJSONText<CardResponseModel>(R"({"amount":10.123456789,"currency":"USD"})");
    EXPECT_EQ(result->amount, "10.123456789"); // not re-scaled, exact digits

}
} // namespace

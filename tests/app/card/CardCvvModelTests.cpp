// The card-data record: its two-key fields, the balance rounding after mapping, and the four rows
// of the card-data sheet.
#include "app/card/model/CardCvvModel.hpp"
#include "app/resources/Localized.hpp"
#include "platform/foundation/Bundle.hpp"
#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Maps JSON texts to a CardCvvModel and turns such records into the rows of the sheet. The first
// two tests go through fromJSONText with literal texts and need no fixture. The row test builds
// its records directly and runs on a fixture, because convertToCvvDatas takes its titles from the
// app's string tables.
TEST(CardCvvModelTest, EitherKeyOfAPairFillsTheFieldAndTheFieldsOwnNameWins)
{
    struct Case {
        const char* json;
        const char* cvv;
        const char* month;
        const char* year;
    };
    // The third row holds both keys of each pair in mixed order: securityCode stands before
    // cardCvv, but expireYear before expiryYear. Getting 444, 04 and 2028 shows that the name
    // decides and not the position. A null cardCvv counts as missing, so securityCode still fills
    // the field.
    const Case cases[] = {
        {R"({"cardCvv":"111","expireMonth":"01","expireYear":"2026"})", "111", "01", "2026"},
        {R"({"securityCode":"222","expiryMonth":"02","expiryYear":"2027"})", "222", "02", "2027"},
        {R"({"securityCode":"333","cardCvv":"444","expiryMonth":"03","expireMonth":"04","expireYear":"2028",)"
         R"("expiryYear":"2029"})",
         "444", "04", "2028"},
        {R"({"cardCvv":null,"securityCode":"555"})", "555", "", ""},
        {R"({})", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto record = fromJSONText<CardCvvModel>(c.json);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->cardCvv, c.cvv);
        EXPECT_EQ(record->expireMonth, c.month);
        EXPECT_EQ(record->expireYear, c.year);
    }
}

TEST(CardCvvModelTest, TheBalanceIsRoundedToItsDecimalPlacesWithoutTrailingZeros)
{
    struct Case {
        const char* json;
        const char* balance;
    };
    // Halves round away from zero: 12.345 gives 12.35 and -12.5 gives -13. Without decimalPlaces
    // the scale is 0, so 12.5 becomes 13. The last row has more digits than a double can hold, so
    // it passes only if the number's own text is rounded as a decimal.
    const Case cases[] = {
        {R"({"balance":"100.00","decimalPlaces":2})", "100"},
        {R"({"balance":"","decimalPlaces":2})", "0"},
        {R"({"decimalPlaces":2})", "0"},
        {R"({"balance":"12.345","decimalPlaces":2})", "12.35"},
        {R"({"balance":"12.50","decimalPlaces":2})", "12.5"},
        {R"({"balance":"12.5"})", "13"},
        {R"({"balance":"-12.5"})", "-13"},
        {R"({"balance":125.40,"decimalPlaces":2})", "125.4"},
        {R"({"balance":12345678901234567890.125,"decimalPlaces":2})", "12345678901234567890.13"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(fromJSONText<CardCvvModel>(c.json).value_or(CardCvvModel{}).balance, c.balance);
    }
}

class CardCvvRowsTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        // Replaces the bundle after the base set-up, so the titles come from the app's real string
        // tables.
        setBundle(make<Bundle>(std::filesystem::path(VORLIX_SOURCE_DIR) / "app" / "Resources"));
    }
    static std::vector<std::string> titlesAndValues(const CardCvvModel& record)
    {
        std::vector<std::string> texts;
        for (const auto& row : record.convertToCvvDatas()) {
            texts.push_back(row.title + ": " + row.content);
            // These are EXPECT checks because gtest's ASSERT macros need a function that returns
            // void.
            EXPECT_EQ(row.cellId, "");
            EXPECT_FALSE(row.selectBlock);
            EXPECT_TRUE(row.settings.empty());
        }
        return texts;
    }
};

TEST_F(CardCvvRowsTest, FourRowsOfTheValuesAsReceivedInTheLanguageOfTheMoment)
{
    // The number mixes a space and a dash on purpose: the row must show it unchanged, not
    // regrouped.
    const CardCvvModel record{.balance = "9", .cardCvv = "073", .cardHolder = "ANN LEE",
                              .cardNumber = "4000 1234-1234 1234", .expireMonth = "05", .expireYear = "2027"};
    EXPECT_EQ(titlesAndValues(record),
              (std::vector<std::string>{"Card holder: ANN LEE", "Card number: 4000 1234-1234 1234",
                                        "Expired: 2027-05", "CVV: 073"}));
    EXPECT_EQ(titlesAndValues(CardCvvModel{}),
              (std::vector<std::string>{"Card holder: ", "Card number: ", "Expired: -", "CVV: "}));

    // The same record gives other titles after the switch, so they are looked up at each
    // conversion and not kept in the record.
    Localized::manager().setLanguage("zh-Hans");
    EXPECT_EQ(titlesAndValues(record), (std::vector<std::string>{"持卡人: ANN LEE", "卡号: 4000 1234-1234 1234",
                                                                 "有效期: 2027-05", "CVV: 073"}));
}

} // namespace

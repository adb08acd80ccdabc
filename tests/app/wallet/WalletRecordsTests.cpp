// The wallet records, and the re-scaling of amounts that they share with the card record.
#include "app/card/model/CardModel.hpp"
#include "app/wallet/model/AssetBalanceModel.hpp"
#include "app/wallet/model/CurrencyRateModel.hpp"
#include "app/wallet/model/TransferModel.hpp"
#include "app/wallet/model/WalletFundFlowModel.hpp"
#include "platform/foundation/ConsoleLogger.hpp"

#include <functional>
#include <gtest/gtest.h>

namespace {

// The amount a record carries after mapping `json`: the card's and the asset's balance, a
// fund-flow row's amount.
struct Record {
    const char* name;
    const char* key;
    std::function<std::string(const std::string&)> amount;
};

// Three models run through one table to show that they rescale alike. The card and the asset read
// their amount from "balance", the fund-flow row from "amount", so each entry brings its own key.
const Record kWalletRecords[] = {
    {"CardModel", "balance", [](const std::string& json) { return fromJSONText<CardModel>(json)->balance; }},
    {"AssetBalanceModel", "balance",
     [](const std::string& json) { return fromJSONText<AssetBalanceModel>(json)->balance; }},
    {"WalletFundFlowModel", "amount",
     [](const std::string& json) { return fromJSONText<WalletFundFlowModel>(json)->amount; }},
};

TEST(AmountRescaleTest, AmountsAreRoundedToTheRecordsDecimalPlaces)
{
    struct Case {
        const char* value; // the JSON value of the amount, as written
        const char* places; // the JSON value of decimalPlaces; nullptr: no key
        const char* expected;
    };
    // Halves go away from zero, so 12.345 gives 12.35 and -1.005 gives -1.01, and trailing zeros
    // are dropped, so 10.00 gives 10. An empty or "null" amount counts as zero, and a missing
    // scale as 0 places: 2.4 becomes 2. A scale may be negative: at -40 the unit is 10^40, and
    // 5e39 is exactly half of it, so it rounds up to one whole unit.
    const Case cases[] = {
        {R"("12.345")", "2", "12.35"},   {R"("12.5")", "2", "12.5"},      {R"("10.00")", "2", "10"},
        {R"("")", "2", "0"},             {R"("-1.005")", "2", "-1.01"},   {R"("null")", "2", "0"},
        {R"("2.5")", "0", "3"},          {R"("2.4")", nullptr, "2"},      {R"("-20.456")", "2", "-20.46"},
        {"12.345", "2", "12.35"},        // a JSON number is read by its digits, not through double
        {"12.345", "3", "12.345"},       {"-7", "2", "-7"},
        {R"("12.345")", "4294967298", "12.345"}, // beyond 16 bits: rounded at the limit, not wrapped to 2
        {R"("12.345")", "-9223372036854775808", "0"},
        // Rounded at exactly the server's scale, however wide.
        {R"("1.5e-46")", "46", "0.0000000000000000000000000000000000000000000002"},
        {R"("5e39")", "-40", "10000000000000000000000000000000000000000"},
    };
    for (const auto& record : kWalletRecords) {
        for (const auto& c : cases) {
            // The value goes in as it stands, because the table already holds the quotes of the
            // amounts that are strings.
            std::string json = std::string("{\"") + record.key + "\":" + c.value;
            if (c.places) {
                json += std::string(",\"decimalPlaces\":") + c.places;
            }
            json += "}";
            EXPECT_EQ(record.amount(json), c.expected) << record.name << " " << json;
        }
    }
}

// 1000 fits a signed 16-bit scale and passes silently; 40000 is above 32767, so it leaves one
// error in the log. The balance is 1.5 both times, so the log alone tells the two apart.
TEST(AmountRescaleTest, OnlyAScaleBeyondSixteenBitsIsLogged)
{
    ConsoleLogCapture log;
    EXPECT_EQ(fromJSONText<AssetBalanceModel>(R"({"balance":"1.5","decimalPlaces":1000})")->balance, "1.5");
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(fromJSONText<AssetBalanceModel>(R"({"balance":"1.5","decimalPlaces":40000})")->balance, "1.5");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines().at(0).first, LogLevel::error);
}

TEST(AssetBalanceModelTest, MissingBalanceIsZeroAndCryptoIsExact)
{
    // A default-built record still has its initial "0.00", as no mapping ran on it; a mapped one
    // has been rescaled, which leaves a bare "0".
    EXPECT_EQ(AssetBalanceModel{}.balance, "0.00");
    EXPECT_EQ(fromJSONText<AssetBalanceModel>(R"({"currency":"USD","decimalPlaces":2})")->balance, "0");

    struct Case {
        const char* type;
        bool crypto;
    };
    // The type is compared whole, so another case or a leading space makes the asset not crypto.
    for (auto c : {Case{"CRYPTO_CURRENCY", true}, Case{"crypto_currency", false}, Case{" CRYPTO_CURRENCY", false},
                   Case{"", false}, Case{"FIAT", false}}) {
        AssetBalanceModel asset;
        asset.type = c.type;
        EXPECT_EQ(asset.isCrypto(), c.crypto) << c.type;
    }
}

TEST(WalletFundFlowModelTest, StatusFallsBackToSuccessAndRemainKeepsItsDigits)
{
    struct Case {
        const char* status;
        CommonStatus expected;
    };
    for (auto c : {Case{"PENDING", CommonStatus::pending}, Case{"FAILURE", CommonStatus::failure},
                   Case{"SUCCESS", CommonStatus::success}, Case{"pending", CommonStatus::success},
                   Case{"", CommonStatus::success}, Case{"DONE", CommonStatus::success}}) {
        // The "u_status" key is a decoy: the field is derived from "status", so the "DONE" row
        // must end as success although the JSON also says FAILURE.
        auto row = fromJSONText<WalletFundFlowModel>(std::string(R"({"u_status":"FAILURE","status":")") + c.status +
                                                     "\"}");
        EXPECT_EQ(row->u_status, c.expected) << c.status;
    }
    auto row = fromJSONText<WalletFundFlowModel>(
        R"({"amount":"-20.456","amountRemain":"1000.123456","decimalPlaces":2,"time":1714521600000})");
    EXPECT_EQ(row->amount, "-20.46");
    EXPECT_EQ(row->amountRemain, "1000.123456");
    EXPECT_EQ(row->time, "1714521600000");
    // A second pass over a mapped row must change nothing: -20.46 already has 2 places, so
    // rounding it again gives the same text.
    WalletFundFlowModel again = *row;
    again.didFinishMapping();
    EXPECT_EQ(again.amount, row->amount);
}

TEST(CurrencyRateModelTest, ValueKeepsEveryDigit)
{
    // The rate is a JSON number with 20 decimals, more than a double can hold, and even its last
    // zero must survive: rates are kept as written, without rescaling.
    auto rate = fromJSONText<CurrencyRateModel>(
        R"({"currencyFrom":"USDT","currencyTo":"EUR","value":0.92345678901234567890,"feeRate":"0.0010","id":3})");
    EXPECT_EQ(rate->value, "0.92345678901234567890");
    EXPECT_EQ(rate->feeRate, "0.0010");
    EXPECT_EQ(rate->id, 3);
}

// The payee's id comes from "userId", else from "id", exactly, as 64-bit digits.
TEST(TransferModelTest, UserIdIsReadFromUserIdElseFromId)
{
    struct Case {
        const char* json;
        std::int64_t userId;
    };
    // 9007199254740993 is 2^53 + 1, which a double would turn into 9007199254740992, so that row
    // shows the id never passes through one. A null "userId" counts as absent, and with neither
    // key the id is 0.
    const Case cases[] = {
        {R"({"userId":5,"id":9})", 5},
        {R"({"id":9,"userId":5})", 5},
        {R"({"id":9})", 9},
        {R"({"userId":null,"id":9})", 9},
        {R"({})", 0},
        {R"({"id":9007199254740993})", 9007199254740993},
        {R"({"userId":-9223372036854775808})", INT64_MIN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fromJSONText<TransferModel>(c.json)->userId, c.userId) << c.json;
    }
    auto payee = fromJSONText<TransferModel>(R"({"id":77,"email":"bob@x.test","profilePhoto":"","mobile":"+1 5"})");
    EXPECT_EQ(payee->nickname, "");
    EXPECT_EQ(payee->email, "bob@x.test");
    EXPECT_EQ(payee->mobile, "+1 5");
}

} // namespace

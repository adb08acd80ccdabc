// The USDT network records as the request layer maps them from the server's answers: one record
// per element of `data`, text fields kept as sent (a JSON number by its exact lexeme), missing
// or null keys left empty.
#include "app/network/APIModel.hpp"
#include "app/wallet/model/CryptoDepositInfoModel.hpp"
#include "app/wallet/model/CryptoWithdrawInfoModel.hpp"

#include <gtest/gtest.h>

namespace {

// Turns the raw JSON text of a server answer into typed records without a network: the text is
// parsed into the common envelope, wrapped in an outcome as a delivered answer would be, and
// handed to APIModel, whose list comes back by value. The tests compare those records with what
// the text held, field by field.
template <class T>
std::vector<T> mapAnswer(const std::string& answer)
{
    auto envelope = fromJSONText<CommonResponse>(answer);
    EXPECT_TRUE(envelope.has_value()) << answer;
    // After a failed parse an empty envelope goes on, so the helper still returns. The recorded
    // expectations, not the empty result, tell a broken answer from an empty list.
    APIOutcome outcome{.kind = APIOutcome::Kind::envelope, .code = 200, .envelope = envelope.value_or(CommonResponse{})};
    const auto model = APIModel<T>::from(outcome);
    EXPECT_NE(model.asList(), nullptr) << answer;
    return model.asList() ? *model.asList() : std::vector<T>{};
}

TEST(CryptoInfoRecordsTest, DepositNetworksMapInTheServersOrder)
{
    const auto infos = mapAnswer<CryptoDepositInfoModel>(
        R"({"code":200,"msg":"success","data":[)"
        R"({"address":"TQn9Y2khEsLJW1ChVWFMSMeRDow5KcbLSE","network":"TRC20"},)"
        R"({"network":"ERC20"},)"                     // no address
        R"({"address":1200.50,"network":null},)"      // a number where text is expected; null
        R"({"address":"0x5aAe","network":"BEP20","extra":true}]})");
    // The count must stop the test, because the loop indexes expected by the position in infos.
    ASSERT_EQ(infos.size(), 4u);
    const std::vector<std::pair<std::string, std::string>> expected{
        {"TQn9Y2khEsLJW1ChVWFMSMeRDow5KcbLSE", "TRC20"}, {"", "ERC20"}, {"1200.50", ""}, {"0x5aAe", "BEP20"}};
    for (std::size_t i = 0; i < infos.size(); ++i) {
        EXPECT_EQ(infos[i].address, expected[i].first) << i;
        EXPECT_EQ(infos[i].network, expected[i].second) << i;
    }
}

TEST(CryptoInfoRecordsTest, WithdrawNetworksKeepTheirAmountsAsSent)
{
    const auto infos = mapAnswer<CryptoWithdrawInfoModel>(
        R"({"code":200,"msg":"success","data":[)"
        R"({"minWithdrawAmount":"10","network":"TRC20","rate":"0.001"},)"
        R"({"minWithdrawAmount":10.000,"network":"ERC20","rate":0.0010},)" // numbers: their own text
        R"({"minWithdrawAmount":1e2,"rate":12345678901234567890.123456789},)"
        R"({}]})");
    ASSERT_EQ(infos.size(), 4u);
    struct Expected {
        const char* minWithdrawAmount;
        const char* network;
        const char* rate;
    };
    // Amounts stay text: 10.000 keeps its zeros, 1e2 is not expanded to 100, and the 29-digit rate
    // would lose digits in a double. The last record, an empty object, still counts as an element.
    const Expected expected[] = {{"10", "TRC20", "0.001"},
                                 {"10.000", "ERC20", "0.0010"},
                                 {"1e2", "", "12345678901234567890.123456789"},
                                 {"", "", ""}};
    for (std::size_t i = 0; i < infos.size(); ++i) {
        EXPECT_EQ(infos[i].minWithdrawAmount, expected[i].minWithdrawAmount) << i;
        EXPECT_EQ(infos[i].network, expected[i].network) << i;
        EXPECT_EQ(infos[i].rate, expected[i].rate) << i;
    }
}

TEST(CryptoInfoRecordsTest, AnEmptyListMapsToNoNetworks)
{
    EXPECT_TRUE(mapAnswer<CryptoDepositInfoModel>(R"({"code":200,"msg":"success","data":[]})").empty());
    EXPECT_TRUE(mapAnswer<CryptoWithdrawInfoModel>(R"({"code":200,"msg":"success","data":[]})").empty());
}

} // namespace

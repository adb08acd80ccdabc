// The endpoint table against the server peer, whose own table of the server's API checks the
// method, path, key set, body kind, cipher and headers of every request it receives.
#include "app/account/kyc/model/KycDataModel.hpp"
#include "app/address/model/AddressDetailModel.hpp"
#include "app/card/model/CardCvvModel.hpp"
#include "protocol/DESEncryptor.hpp"
#include "app/network/API.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "tests/app/support/ServerTest.hpp"

namespace {

class EndpointTableTest : public ServerTest {};

// Builds sample requests with every argument filled in, so that optional keys are present when the
// peer compares key sets. A new endpoint needs a line here, and the count of 75 in the test below
// has to change with it.
std::vector<API> everyCase()
{
    KycDataModel kyc;
    kyc.firstname = "Ann";
    kyc.lastname = "Lee";
    kyc.phoneCode = "+852";
    kyc.phone = "5550100";
    kyc.code = "123456";
    kyc.birthday = "1990-01-02";
    kyc.idTypeKey = "PASSPORT";
    kyc.idNumber = "K1234567";
    kyc.photos = "https://x/a.png,https://x/b.png";
    kyc.region = "HK";
    CardCvvModel cvv{.cardCvv = "123", .cardNumber = "4111111111111111", .expireMonth = "09", .expireYear = "2030"};
    AddressDetailModel address;
    address.city = "Hong Kong";
    // With an id set, the address parameters include addressId; the same model then serves both
    // the add and the update request.
    address.id = 9;
    Data jpeg{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10};
    return {
        API::destruction("123456"),
        API::login("a@x.com", "secret"),
        API::modifyPwd("new", "old"),
        API::resetPwd("a@x.com", "pw", "123456"),
        API::register_("a@x.com", "INV1", "pw", "123456"),
        API::kycPageInfo("HK"),
        API::userInfoProfile("a+b@x.com"),
        API::updateInfo("en", "Ann", "https://x/p.png"),
        API::updateEmail("b@x.com", "111111", "222222"),
        API::kycSubmit(kyc),
        API::cardActive("12", "10.5", 3),
        API::cardCancel("12", "lost"),
        API::cardPIN("12", "1234"),
        API::cardPhone("12", "852", "5550100"),
        API::cardSuspend("12", false),
        API::cardLock("12", true),
        API::cardApply(4, 3, "9.9", std::string("1234"), std::string("ANN LEE"), Parameters{{"addressId", 9}}),
        API::cardCvv("12"),
        API::cardCvvUpdate("12", cvv),
        API::cardProgress("12"),
        API::cardDelivery("12"),
        API::cardBalance("7"),
        API::cardBilling("7"),
        API::cardDeposit("7", "10.5", 3),
        API::cardDetail("12"),
        API::cardFundFlow("7", 1, 20),
        API::cardAllFundFlow(1, 20),
        API::cardFundFlowRecent("7"),
        API::cardWithdraw("7", "5", 3),
        API::exchangeCovert(3, "100", 4),
        API::exchangeRecords(3, 1, 20),
        API::exchangeAllRecords(1, 20),
        API::currencyRate("USD", "HKD"),
        API::assetBalances("3,4"),
        API::assetFundFlow(3, 1, 20, "ALL", "2026-01"),
        API::assetIncomeAndSpend(3, "2026-01"),
        API::setDefaultAsset(3),
        API::transfersAsset(3, 4, "1"),
        API::transfersRecent(1, 20),
        API::transfers(3, "b@x.com", "1"),
        API::vcodeSend("a@x.com", SendCodeType::email),
        API::vcodeSendToCurrent(SendCodeType::email),
        API::vcodeVerify("a@x.com", SendCodeType::email, "123456"),
        API::upload(jpeg, CommonImageUploadType::identifier),
        API::usdtWithdraw("TXYZ", "TRC20", "9", "10"),
        API::inviteRecord("ALL", 1, 20),
        API::cardFreeDetail("4"),
        API::cardFreeJoin("4"),
        API::fcm("fcm-token"),
        API::addressAdd(address),
        API::addressDelete(9),
        API::addressDetail(9),
        API::addressDefault(9),
        API::addressUpdate(address),
        API::documentType(),
        API::logout(),
        API::refreshToken(),
        API::userInfo(),
        API::kycRegionList(),
        API::kycStatus(),
        API::agent(),
        API::cardCreditList(),
        API::cardList(),
        API::currencyAllRates(),
        API::assetList(),
        API::regionCodeList(),
        API::usdtDepositInfo(),
        API::usdtWithdrawInfo(),
        API::inviterData(),
        API::cardFreeOngoing(),
        API::cardFreeRecords(),
        API::start(),
        API::version(),
        API::service(),
        API::addressList(),
    };
}

TEST_F(EndpointTableTest, EveryCaseReachesTheServerAsItsTableSays)
{
    auto cases = everyCase();
    // Checked before anything is sent, because the wait and the count of received requests below
    // rely on the same 75.
    ASSERT_EQ(cases.size(), 75u);
    int completions = 0;
    for (const auto& api : cases) {
        // The callback ignores its arguments: a refusal counts as a completion just like a
        // success. What is judged is how the request was built, which the peer records in its list
        // of problems.
        api.apiRequest<NoModel>([&](const APIModel<NoModel>&, std::int64_t, const std::string&) { ++completions; });
    }
    ASSERT_TRUE(waitFor([&] { return completions == 75; }));

    auto received = server.received();
    // An exact count also catches a request sent twice or one that nobody asked for, either of
    // which would make 76.
    ASSERT_EQ(received.size(), 75u);
    for (const auto& request : received) {
        EXPECT_TRUE(request.problems.empty()) << request.method << " " << request.path << ": "
                                              << testing::PrintToString(request.problems);
    }
}

TEST_F(EndpointTableTest, OptionalTextsAreLeftOutAndFlagsAlwaysSent)
{
    // An empty text drops its key, so login with no password flattens to the e-mail alone, and
    // with neither to nothing. A false flag is a real value and stays as locked=false.
    EXPECT_EQ(toEncryptSort(API::login("a@x.com", "").plainParameters()), "email=a@x.com");
    EXPECT_EQ(toEncryptSort(API::login("", "").plainParameters()), "");
    EXPECT_EQ(toEncryptSort(API::cardLock("12", false).plainParameters()), "cardId=12&locked=false");

    // The extra parameters bring their own categoryId of 99, but the argument 4 replaces it while
    // the key keeps its first place. The missing text and the empty text add no keys, so only four
    // pairs remain.
    auto apply = API::cardApply(4, 3, "9.9", std::nullopt, std::string(""),
                                Parameters{{"categoryId", 99}, {"addressId", 9}});
    EXPECT_EQ(toEncryptSort(apply.plainParameters()), "categoryId=4&addressId=9&payAssetId=3&issuingFee=9.9");

    // Only the two phone fields are filled, and they are joined with a hyphen into one mobile
    // value. The submission still has nine keys, but name is not among them when both names are
    // unset.
    KycDataModel kyc;
    kyc.phoneCode = "+852";
    kyc.phone = "5550100";
    auto submit = API::kycSubmit(kyc).plainParameters();
    EXPECT_EQ(submit.size(), 9u);
    EXPECT_EQ(parameterText(*submit.find("mobile")), "+852-5550100");
    EXPECT_EQ(submit.find("name"), nullptr);

    // A new address has no id yet, so addressId must be absent and not sent as some default;
    // setting the id to 5 makes it appear.
    AddressDetailModel address;
    EXPECT_EQ(address.params().size(), 11u);
    EXPECT_EQ(address.params().find("addressId"), nullptr);
    address.id = 5;
    EXPECT_EQ(parameterText(*address.params().find("addressId")), "5");
}

TEST_F(EndpointTableTest, GetQueriesAreEncodedAndOmittedWhenEmpty)
{
    int completions = 0;
    auto count = [&](const APIModel<NoModel>&, std::int64_t, const std::string&) { ++completions; };
    API::cardList().apiRequest<NoModel>(count);
    // An empty argument still sends its key with an empty value, unlike cardList, which has no
    // parameters and therefore no query at all.
    API::cardBalance("").apiRequest<NoModel>(count);
    // A bare plus sign in a query is commonly decoded as a space, so the address only arrives
    // intact if the plus was escaped.
    API::userInfoProfile("a+b@x.com").apiRequest<NoModel>(count);
    // The three requests have to be finished before the checks below, which take the first entry
    // for each path without testing that there is one.
    ASSERT_TRUE(waitFor([&] { return completions == 3; }));

    EXPECT_TRUE(requestsTo("/card/all/list")[0].query.empty());
    EXPECT_EQ(requestsTo("/cardAsset/balance")[0].query,
              (std::vector<std::pair<std::string, std::string>>{{"cardAssetId", ""}}));
    EXPECT_EQ(requestsTo("/user/info/profile")[0].query,
              (std::vector<std::pair<std::string, std::string>>{{"userIdOrEmail", "a+b@x.com"}}));
}

TEST_F(EndpointTableTest, EachReadingOfTheParametersTakesANewStamp)
{
    auto api = API::cardLock("12", true);
    auto first = api.parameters();
    // The stamp counts whole milliseconds, so the virtual clock has to move by at least one
    // between the readings; at a standstill both would carry the same stamp.
    RunLoop::main().advance(0.001);
    auto second = api.parameters();
    // The stamp must come from the same reading as the data deciphered below, since the cipher
    // depends on it. Anyone who sends a body has to call parameters() once and use both values
    // from that result; pairing the stamp of one call with the data of another would break it.
    std::string stamp = parameterText(*second.find("stamp"));
    EXPECT_NE(parameterText(*first.find("stamp")), stamp);
    // Each body deciphers under its own stamp. (Two stamps a millisecond apart may even give the
    // same cipher text: a last digit that differs only in its lowest bit falls on a key bit that
    // triple DES ignores.)
    EXPECT_EQ(stringFromData(DESEncryptor::decryptPostData(dataFromString(parameterText(*second.find("data"))), stamp)),
              "cardId=12&locked=true");
    // With nothing to send there is no envelope either: neither a stamp nor a data key is added.
    EXPECT_EQ(API::cardList().parameters(), Parameters{}); // a GET without arguments
}
} // namespace

// The shared records of the request road: how they map, what they derive.
#include "app/account/kyc/model/KycDataModel.hpp"
#include "app/account/user/model/UserModel.hpp"
#include "app/address/model/AddressDetailModel.hpp"
#include "app/card/model/CardResponseModel.hpp"

#include <gtest/gtest.h>

namespace {

// Checks the shared records by mapping JSON text into them and reading what they derive from it.
// JSON goes in through fromJSONText, and the tests compare the mapped fields, the text that
// toJSONText writes back or the request parameters a record yields. The identity form and the
// plain address cases skip JSON and set fields or call setMobile directly. Each test builds its
// own records, so none depends on another having run first.
TEST(RecordsTest, MoneyResultStatusFallsBackToSuccess)
{
    struct Case {
        const char* json;
        CommonStatus status;
    };
    // The match is exact: lower case, a leading blank, empty text and a missing key all end as
    // success.
    for (auto c : {Case{R"({"status":"PENDING"})", CommonStatus::pending},
                   Case{R"({"status":"FAILURE"})", CommonStatus::failure},
                   Case{R"({"status":"pending"})", CommonStatus::success},
                   Case{R"({"status":" PENDING"})", CommonStatus::success},
                   Case{R"({"status":""})", CommonStatus::success}, Case{R"({})", CommonStatus::success}}) {
        EXPECT_EQ(fromJSONText<CardResponseModel>(c.json)->u_status, c.status) << c.json;
    }
    auto result = fromJSONText<CardResponseModel>(R"({"amount":10.123456789,"currency":"USD"})");
    EXPECT_EQ(result->amount, "10.123456789"); // not re-scaled, exact digits

}

TEST(RecordsTest, UserRecordDefaultsAndRoundTrip)
{
    // The id arrives as the text "12" and is mapped to the number 12.
    auto user = fromJSONText<UserModel>(R"({"email":"a@x.com","nickname":"Ann","id":"12"})");
    EXPECT_EQ(user->id, 12);
    EXPECT_EQ(fromJSONText<UserModel>(R"({"email":"a@x.com"})")->id, 0);
    std::string text = toJSONText(*user);
    // With position 0, rfind can match only at the very start, so this is a prefix test.
    EXPECT_EQ(text.rfind(R"({"documentNo":"","documentType":"","email":"a@x.com","id":12,)", 0), 0u) << text;
    EXPECT_EQ(fromJSONText<UserModel>(text), user);
}

TEST(RecordsTest, IdentityFormRecord)
{
    KycDataModel kyc;
    EXPECT_EQ(kyc.mobile(), "-");
    EXPECT_FALSE(kyc.canSubmit());
    for (std::string* field : {&kyc.firstname, &kyc.lastname, &kyc.phone, &kyc.phoneCode, &kyc.code, &kyc.birthday,
                               &kyc.idType, &kyc.idTypeKey, &kyc.idNumber, &kyc.country, &kyc.photos, &kyc.region}) {
        *field = " ";
    }
    EXPECT_TRUE(kyc.canSubmit()); // blanks count as text; `name` takes no part
    kyc.photos.clear();
    EXPECT_FALSE(kyc.canSubmit());
}

TEST(RecordsTest, AddressMobileSplitsAtTheFirstAndLastDash)
{
    struct Case {
        const char* mobile;
        const char* code;
        const char* phone;
    };
    // "1-2-3" gives "1" before the first dash and "3" after the last one; the "2" is dropped.
    for (auto c : {Case{"+852-5550100", "+852", "5550100"}, Case{"852-", "852", ""}, Case{"-", "", ""},
                   Case{"1-2-3", "1", "3"}}) {
        AddressDetailModel address;
        address.setMobile(c.mobile);
        EXPECT_EQ(address.u_phoneCode, c.code) << c.mobile;
        EXPECT_EQ(address.u_phone, c.phone) << c.mobile;
    }
    AddressDetailModel kept;
    kept.setMobile("86-123");
    kept.setMobile("5550100"); // no dash: the parts stay
    EXPECT_EQ(kept.u_phone, "123");

    // Mapping "mobile" fills both split parts as well, with no call of setMobile here.
    auto mapped = fromJSONText<AddressDetailModel>(R"({"mobile":"+1-555","default":true,"country":{"code":"US"}})");
    EXPECT_EQ(mapped->u_phoneCode, "+1");
    EXPECT_TRUE(mapped->default_);
    EXPECT_EQ(parameterText(*mapped->params().find("country")), "US");
}
} // namespace

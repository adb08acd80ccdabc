// The account's records: the user record and the identity form.
#include "app/account/kyc/model/KycDataModel.hpp"
#include "app/account/user/model/UserModel.hpp"

#include <gtest/gtest.h>

namespace {

TEST(RecordsTest, UserRecordDefaultsAndRoundTrip)
{
    auto user = fromJSONText<UserModel>(R"({"email":"a@x.com","nickname":"Ann","id":"12"})");
    EXPECT_EQ(user->id, 12);
    EXPECT_EQ(fromJSONText<UserModel>(R"({"email":"a@x.com"})")->id, 0);
    std::string text = toJSONText(*user);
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
} // namespace

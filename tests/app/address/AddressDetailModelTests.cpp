// The address record: the mobile number split into code and number.
#include "app/address/model/AddressDetailModel.hpp"

#include <gtest/gtest.h>

namespace {

TEST(RecordsTest, AddressMobileSplitsAtTheFirstAndLastDash)
{
    struct Case {
        const char* mobile;
        const char* code;
        const char* phone;
    };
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

    auto mapped = fromJSONText<AddressDetailModel>(R"({"mobile":"+1-555","default":true,"country":{"code":"US"}})");
    EXPECT_EQ(mapped->u_phoneCode, "+1");
    EXPECT_TRUE(mapped->default_);
    EXPECT_EQ(parameterText(*mapped->params().find("country")), "US");
}
} // namespace

// The address records: the mobile number split into code and number, mapping, the completeness
// test of the form and the request body.
#include "app/address/model/AddressDetailModel.hpp"
#include "app/address/model/AddressListModel.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A table of inputs and the two parts expected from each. Text before the first dash becomes the
// code and all that follows it the number, so "44-20-7946-0000" gives "44" and "20-7946-0000". A
// leading plus stays in the code, and without a dash the whole text is the number.
TEST(RecordsTest, AddressMobileSplitsAtTheFirstDashOnly)
{
    struct Case {
        const char* mobile;
        const char* code;
        const char* phone;
    };
    for (auto c : {Case{"+852-5550100", "+852", "5550100"}, Case{"44-", "44", ""}, Case{"-", "", ""},
                   Case{"+44-7700", "+44", "7700"}, Case{"44-20-7946", "44", "20-7946"},
                   Case{"44-20-7946-0000", "44", "20-7946-0000"}, Case{"7700900123", "", "7700900123"}}) {
        AddressDetailModel address;
        // Gives the last case its force: "7700900123" has no dash, so a setMobile that only wrote
        // the code when it found one would leave "86" behind.
        address.setMobile("86-123"); // what was there before plays no part
        address.setMobile(c.mobile);
        EXPECT_EQ(address.u_phoneCode, c.code) << c.mobile;
        EXPECT_EQ(address.u_phone, c.phone) << c.mobile;
        EXPECT_EQ(address.mobile, c.mobile);
    }
}

TEST(RecordsTest, AMappedAddressIsSplitAndItsCountryIsARegion)
{
    // The country arrives as a nested object and goes out in params() as its code alone, while the
    // mobile goes out as the text that came in, not rebuilt from the two parts.
    auto mapped = fromJSONText<AddressDetailModel>(
        R"({"id":7,"mobile":"44-20-7946-0000","default":true,"country":{"code":"GB","phoneCode":"44","desc":"United Kingdom"}})");
    ASSERT_TRUE(mapped);
    EXPECT_EQ(mapped->u_phoneCode, "44");
    EXPECT_EQ(mapped->u_phone, "20-7946-0000");
    EXPECT_TRUE(mapped->default_);
    ASSERT_TRUE(mapped->country);
    EXPECT_EQ(*mapped->country, (RegionModel{.code = "GB", .phoneCode = "44", .desc = "United Kingdom"}));
    EXPECT_EQ(parameterText(*mapped->params().find("country")), "GB");
    EXPECT_EQ(parameterText(*mapped->params().find("mobile")), "44-20-7946-0000") << "sent back whole";

    auto bare = fromJSONText<AddressDetailModel>(R"({"mobile":"7700900123"})");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->u_phoneCode, "");
    EXPECT_EQ(bare->u_phone, "7700900123");

    // The list record takes its id from "addressId", where the detail record reads "id", and it
    // keeps the mobile unsplit. The expected value below is positional, so it depends on the order
    // of the fields in AddressListModel.
    auto listed = fromJSONText<AddressListModel>(
        R"({"addressId":3,"default":true,"detailedAddress":"1 Main St","mobile":"44-1","name":"Ann Lee","postCode":"N1"})");
    ASSERT_TRUE(listed);
    EXPECT_EQ(*listed, (AddressListModel{3, true, "1 Main St", "44-1", "Ann Lee", "N1"}));
}

// The baseline for the completeness test: each value canSubmit() needs is filled, and the id and
// default flag keep their initial values. A newly required field must be filled here too, or the
// positive check fails.
AddressDetailModel completeAddress()
{
    AddressDetailModel address;
    address.firstName = "Ann";
    address.lastName = "Lee";
    address.country = RegionModel{.code = "GB", .phoneCode = "44", .desc = "United Kingdom"};
    address.province = "London";
    address.city = "London";
    address.detailedAddress = "Flat 2";
    address.postCode = "N1 9GU";
    // Goes through setMobile rather than the field, so that the code and number parts are filled
    // along with it.
    address.setMobile("+44-7700900123");
    address.email = "ann@example.com";
    address.street = "1 Upper St";
    return address;
}

TEST(RecordsTest, AnAddressCanBeSubmittedOnlyWithEveryRequiredValue)
{
    EXPECT_FALSE(AddressDetailModel{}.canSubmit());
    EXPECT_TRUE(completeAddress().canSubmit());
    auto blanks = completeAddress();
    blanks.street = " ";
    blanks.default_ = true;
    EXPECT_TRUE(blanks.canSubmit()) << "blanks count; the default flag plays no part";

    // Each entry empties one value of a fresh complete address, so a refusal can only come from
    // that value. The "44-" entry leaves mobile itself filled but u_phone empty, which must still
    // be refused.
    const std::pair<const char*, std::function<void(AddressDetailModel&)>> emptied[] = {
        {"firstName", [](auto& a) { a.firstName.clear(); }},
        {"lastName", [](auto& a) { a.lastName.clear(); }},
        {"country", [](auto& a) { a.country.reset(); }},
        {"province", [](auto& a) { a.province.clear(); }},
        {"city", [](auto& a) { a.city.clear(); }},
        {"detailedAddress", [](auto& a) { a.detailedAddress.clear(); }},
        {"postCode", [](auto& a) { a.postCode.clear(); }},
        {"mobile", [](auto& a) { a.setMobile(""); }},
        {"a code without a number", [](auto& a) { a.setMobile("44-"); }},
        {"email", [](auto& a) { a.email.clear(); }},
        {"street", [](auto& a) { a.street.clear(); }},
    };
    for (const auto& [what, empty] : emptied) {
        auto address = completeAddress();
        empty(address);
        EXPECT_FALSE(address.canSubmit()) << what;
    }
}

TEST(RecordsTest, TheBodyHasElevenEntriesAndTheIdOnlyOnceSaved)
{
    // An untouched record sends ten texts and the default flag, eleven entries in all. Unfilled
    // texts are sent as empty strings, not left out.
    const Parameters fresh = AddressDetailModel{}.params();
    EXPECT_EQ(fresh.size(), 11u);
    for (const char* key : {"city", "country", "detailedAddress", "firstName", "lastName", "mobile", "postCode", "email",
                            "province", "street"}) {
        ASSERT_TRUE(fresh.find(key)) << key;
        EXPECT_EQ(*fresh.find(key), ParameterValue(std::string())) << key;
    }
    EXPECT_EQ(*fresh.find("default"), ParameterValue(false));
    EXPECT_FALSE(fresh.find("addressId"));

    // Only a positive id counts as saved: -1 and 0 keep the body at eleven entries, and 7 adds
    // "addressId" as the twelfth.
    const std::pair<std::int64_t, bool> ids[] = {{-1, false}, {0, false}, {7, true}};
    for (auto [id, sent] : ids) {
        AddressDetailModel address;
        address.id = id;
        const Parameters body = address.params();
        EXPECT_EQ(body.size(), sent ? 12u : 11u) << id;
        if (sent) {
            EXPECT_EQ(*body.find("addressId"), ParameterValue(std::int64_t{7}));
        }
    }
}

} // namespace

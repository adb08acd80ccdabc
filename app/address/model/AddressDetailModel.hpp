#pragma once
// One delivery address in full: the answer of the address detail and the state of the address
// form. Assigning `mobile` through setMobile() splits it into `u_phoneCode` and `u_phone`;
// the mapper fills `mobile` raw and the post-mapping hook then runs the split once.
#include "app/common/model/RegionModel.hpp"
#include "app/network/Parameters.hpp"
#include "platform/foundation/JsonMapping.hpp"

#include <cstdint>
#include <optional>
#include <string>

struct AddressDetailModel {
    std::string city;
    std::optional<RegionModel> country;
    std::string createTime;
    bool default_ = false; // "default"
    std::string detailedAddress;
    std::string email;
    std::string firstName;
    std::int64_t id = 0;
    std::string lastName;
    std::string mobile;
    std::string postCode;
    std::string province;
    std::string status;
    std::string street;
    std::string tag;
    std::string title;
    std::string updateTime;
    std::int64_t userId = 0;
    std::string u_phone;
    std::string u_phoneCode;

    // Sets `mobile` and splits it: the text before the first "-" is the dialling code, the
    // text after the last "-" the number; a text without "-" leaves both as they were.
    void setMobile(std::string text);
    void didFinishMapping() { setMobile(mobile); }
    bool canSubmit() const;
    // The request body of the address add and update calls.
    Parameters params() const;
};
VORLIX_MAPPABLE(AddressDetailModel, city, country, createTime, default_, detailedAddress, email, firstName, id,
                lastName, mobile, postCode, province, status, street, tag, title, updateTime, userId)
VORLIX_MAPPING_ALIASES(AddressDetailModel, (default_, "default"))

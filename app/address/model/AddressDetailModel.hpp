#pragma once
// One delivery address in full: the answer of the address detail and the state of the address
// form. Assigning `mobile` through setMobile() splits it into `u_phoneCode` and `u_phone`;
// the mapper fills `mobile` raw and the post-mapping hook then runs the split once.
#include "app/address/model/AddressCellType.hpp"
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

    // Sets `mobile` and splits it at its first "-": the text before it is the dialling code,
    // everything after it (further dashes included) the number. A text without "-" is a bare
    // number: no code, the whole text the number. Nothing is trimmed; a leading "+" stays.
    void setMobile(std::string text);
    void didFinishMapping() { setMobile(mobile); }
    // The first row, in the form's order, whose required value is missing: an empty text (blanks
    // count, nothing trimmed), no country, or a phone without a number. None when complete.
    std::optional<AddressCellType> firstMissing() const;
    // Nothing missing.
    bool canSubmit() const { return !firstMissing(); }
    // The request body of the address add and update calls: eleven entries, all texts but the
    // Boolean "default", each present also when empty, and "addressId" only for an id above 0.
    Parameters params() const;
};
VORLIX_MAPPABLE(AddressDetailModel, city, country, createTime, default_, detailedAddress, email, firstName, id,
                lastName, mobile, postCode, province, status, street, tag, title, updateTime, userId)
VORLIX_MAPPING_ALIASES(AddressDetailModel, (default_, "default"))

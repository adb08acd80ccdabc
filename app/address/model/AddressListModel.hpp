#pragma once
// One address of the address list: the short form the list shows and the card application
// picks. `mobile` is as the server gives it (not split). `default` is spelt `default_`.
#include "platform/foundation/JsonMapping.hpp"

#include <cstdint>
#include <string>

struct AddressListModel {
    std::int64_t addressId = 0;
    bool default_ = false; // "default"
    std::string detailedAddress;
    std::string mobile;
    std::string name;
    std::string postCode;

    bool operator==(const AddressListModel&) const = default;
};
VORLIX_MAPPABLE(AddressListModel, addressId, default_, detailedAddress, mobile, name, postCode)
VORLIX_MAPPING_ALIASES(AddressListModel, (default_, "default"))

#pragma once
// The rows of the address form, one per case in this order: AddressCellType names a row,
// AddressCellModel is one row (FormCellModel.hpp), shown by the form cells through their
// addressModel. A new row is a firstname row, the first case. `default` is spelt `default_`.
#include "app/account/kyc/model/FormCellModel.hpp"

enum class AddressCellType {
    firstname,
    lastname,
    country,
    province,
    city,
    street,
    address,
    postCode,
    phone,
    email,
    default_,
};

using AddressCellModel = FormCellModel<AddressCellType>;
using AddressCellModelOptions = FormCellModelOptions<AddressCellType>;

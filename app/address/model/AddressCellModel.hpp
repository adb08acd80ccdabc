#pragma once
// One row of the address form (FormCellModel.hpp), named by its AddressCellType and shown by the
// form cells through their addressModel.
#include "app/account/kyc/model/FormCellModel.hpp"
#include "app/address/model/AddressCellType.hpp"

using AddressCellModel = FormCellModel<AddressCellType>;
using AddressCellModelOptions = FormCellModelOptions<AddressCellType>;

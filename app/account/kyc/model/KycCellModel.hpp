#pragma once
// The rows of the identity form (and of the card phone-number form, which builds a phone row
// and a code row): KycCellType names a row, KycCellModel is one row (FormCellModel.hpp). `name`
// is no row of the form: it is only the default. Cases compare and hash as themselves, so a
// screen finds a row by comparing its cellType.
#include "app/account/kyc/model/FormCellModel.hpp"

enum class KycCellType {
    name,
    firstname,
    lastname,
    phone,
    code,
    birthday,
    idType,
    idNumber,
    country,
};

using KycCellModel = FormCellModel<KycCellType>;
using KycCellModelOptions = FormCellModelOptions<KycCellType>;

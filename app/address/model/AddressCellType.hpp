#pragma once
// The rows of the address form, in their order (AddressCellModel.hpp). A new row is a firstname
// row, the first case. `default` is spelt `default_`.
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

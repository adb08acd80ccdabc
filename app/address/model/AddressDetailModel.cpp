#include "app/address/model/AddressDetailModel.hpp"

void AddressDetailModel::setMobile(std::string text)
{
    mobile = std::move(text);
    const auto dash = mobile.find('-');
    if (dash == std::string::npos) {
        // A bare number, as some saved addresses have it.
        u_phoneCode.clear();
        u_phone = mobile;
        return;
    }
    // The number keeps any further dashes ("44-20-7946-0000" is "44" and "20-7946-0000").
    u_phoneCode = mobile.substr(0, dash);
    u_phone = mobile.substr(dash + 1);
}

bool AddressDetailModel::canSubmit() const
{
    return !firstName.empty() && !lastName.empty() && country && !province.empty() && !city.empty() &&
           !detailedAddress.empty() && !postCode.empty() && !mobile.empty() && !u_phone.empty() && !email.empty() &&
           !street.empty();
}

Parameters AddressDetailModel::params() const
{
    Parameters body{
        {"city", city},
        {"country", country ? country->code : std::string()},
        {"default", default_},
        {"detailedAddress", detailedAddress},
        {"firstName", firstName},
        {"lastName", lastName},
        {"mobile", mobile},
        {"postCode", postCode},
        {"email", email},
        {"province", province},
        {"street", street},
    };
    if (id > 0) {
        body.set("addressId", id);
    }
    return body;
}

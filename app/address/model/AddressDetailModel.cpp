#include "app/address/model/AddressDetailModel.hpp"

void AddressDetailModel::setMobile(std::string text)
{
    mobile = std::move(text);
    auto first = mobile.find('-');
    if (first == std::string::npos) {
        return;
    }
    u_phoneCode = mobile.substr(0, first);
    u_phone = mobile.substr(mobile.rfind('-') + 1);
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

/*
 * Keeps the joined phone text and its two parts in step, finds the first gap in the form and
 * builds the request body, which carries the joined `mobile` and not the parts.
 */
#include "app/address/model/AddressDetailModel.hpp"

#include <utility>

void AddressDetailModel::setMobile(std::string text)
{
    // `text` is the method's own copy, so didFinishMapping() can pass `mobile` itself.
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
    // "44-" gives the code "44" and an empty number, which firstMissing() reports as a missing
    // phone.
    u_phone = mobile.substr(dash + 1);
}

std::optional<AddressCellType> AddressDetailModel::firstMissing() const
{
    using Type = AddressCellType;
    // The order of the entries decides the answer: with city and email both empty, city is
    // returned. default_ has no entry, as a Boolean is never missing.
    const std::pair<Type, bool> given[] = {
        {Type::firstname, !firstName.empty()},
        {Type::lastname, !lastName.empty()},
        {Type::country, country.has_value()},
        {Type::province, !province.empty()},
        {Type::city, !city.empty()},
        {Type::street, !street.empty()},
        {Type::address, !detailedAddress.empty()},
        {Type::postCode, !postCode.empty()},
        {Type::phone, !mobile.empty() && !u_phone.empty()},
        {Type::email, !email.empty()},
    };
    for (const auto& [type, present] : given) {
        if (!present) {
            return type;
        }
    }
    return std::nullopt;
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
    // A new model has id 0 and so sends no addressId.
    if (id > 0) {
        body.set("addressId", id);
    }
    return body;
}

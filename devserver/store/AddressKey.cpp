#include "devserver/store/AddressKey.hpp"

#include <phonenumbers/phonenumber.pb.h>
#include <phonenumbers/phonenumberutil.h>

#include <optional>

namespace devserver {

namespace {

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

// The number libphonenumber reads in "+" and digits, or nothing.
std::optional<PhoneNumber> parsed(const std::string& plusAndDigits)
{
    PhoneNumber number;
    if (PhoneNumberUtil::GetInstance()->Parse(plusAndDigits, "ZZ", &number) != PhoneNumberUtil::NO_PARSING_ERROR) {
        return std::nullopt;
    }
    return number;
}

// A phone number's E.164 form, from "+" and its digits: libphonenumber finds the country calling
// code and takes off the trunk prefix of the regions that drop it after the country code (the
// United Kingdom's "0", North America's "1"), keeping the zeros that belong to the number
// (Italy's, Côte d'Ivoire's). Digits it cannot read as a number stay as they are.
std::string e164(const std::string& plusAndDigits)
{
    const std::optional<PhoneNumber> number = parsed(plusAndDigits);
    if (!number) {
        return plusAndDigits;
    }
    std::string formatted;
    PhoneNumberUtil::GetInstance()->Format(*number, PhoneNumberUtil::E164, &formatted);
    return formatted;
}

} // namespace

std::string addressKey(const std::string& address)
{
    std::string key;
    if (address.find('@') != std::string::npos) {
        for (const char c : address) {
            key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        }
        return key;
    }
    if (!address.starts_with('+')) {
        return address;
    }
    key = "+";
    for (const char c : address) {
        if (c >= '0' && c <= '9') {
            key += c;
        }
    }
    return e164(key);
}

bool isValidPhoneNumber(const std::string& address)
{
    const std::optional<PhoneNumber> number = address.starts_with('+') ? parsed(addressKey(address)) : std::nullopt;
    return number && PhoneNumberUtil::GetInstance()->IsValidNumber(*number);
}

bool receivesSms(const std::string& address)
{
    if (!isValidPhoneNumber(address)) {
        return false;
    }
    const PhoneNumber number = *parsed(addressKey(address));
    const PhoneNumberUtil& util = *PhoneNumberUtil::GetInstance();
    // A number of no country (satellite, international networks, universal freephone: region
    // "001") is no person's mobile, however libphonenumber types it.
    std::string region;
    util.GetRegionCodeForNumber(number, &region);
    if (region == "001") {
        return false;
    }
    const PhoneNumberUtil::PhoneNumberType type = util.GetNumberType(number);
    return type == PhoneNumberUtil::MOBILE || type == PhoneNumberUtil::FIXED_LINE_OR_MOBILE;
}

std::string countryCallingCode(const std::string& key)
{
    const std::optional<PhoneNumber> number = key.starts_with('+') ? parsed(key) : std::nullopt;
    return number ? std::to_string(number->country_code()) : "";
}

} // namespace devserver

#include "devserver/store/AddressKey.hpp"

#include <algorithm>
#include <string_view>

namespace devserver {

namespace {

// The country calling codes of two digits (ITU-T E.164). The world zones 1 (North America) and 7
// have codes of one digit; every other code is of three.
constexpr std::string_view kTwoDigitCodes = "20 27 30 31 32 33 34 36 39 40 41 43 44 45 46 47 48 49 51 52 53 54 55 56 "
                                            "57 58 60 61 62 63 64 65 66 81 82 84 86 90 91 92 93 94 95 98";

// The length of the country calling code the digits of a number start with; 0 for none.
std::size_t countryCodeLength(std::string_view digits)
{
    if (digits.empty() || digits.front() == '0') {
        return 0;
    }
    if (digits.front() == '1' || digits.front() == '7') {
        return 1;
    }
    if (digits.size() < 2) {
        return 0;
    }
    const std::size_t at = kTwoDigitCodes.find(digits.substr(0, 2));
    return at != std::string_view::npos && at % 3 == 0 ? 2 : 3;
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
    std::string digits;
    for (const char c : address) {
        if (c >= '0' && c <= '9') {
            digits += c;
        }
    }
    const std::size_t code = std::min(countryCodeLength(digits), digits.size());
    const std::size_t national = digits.find_first_not_of('0', code);
    return "+" + digits.substr(0, code) + (national == std::string::npos ? "" : digits.substr(national));
}

} // namespace devserver

#pragma once
// Classes of whole texts that forms accept (Common::checkVaild); each raw value is its ICU
// pattern, anchored at both ends. fromRaw<StringValidType>(pattern) is the exact reverse.
#include "platform/foundation/RawEnum.hpp"

#include <string_view>
#include <utility>

enum class StringValidType { number, letter, number_letter, letter_space, number_letter_space, all };

template <>
struct RawValues<StringValidType> {
    using K = StringValidType;
    static constexpr std::pair<K, std::string_view> table[] = {
        {K::number, R"(^[0-9]+$)"},
        {K::letter, R"(^[A-Za-z]+$)"},
        {K::number_letter, R"(^[A-Za-z0-9]+$)"},
        {K::letter_space, R"(^[A-Za-z\s]+$)"},
        {K::number_letter_space, R"(^[A-Za-z0-9\s]+$)"},
        // ASCII letters and digits, white space, and ~ ` ! @ # $ % ^ & * ( ) + , - . / _ = | [ ]
        // { } ; : ' " < > ? \ (")-/" is the range ) * + , - . /).
        {K::all, R"re(^[A-Za-z0-9\s~`!@#$%^&*()-/+_=|//\[\]{};:'",<.>?\\]+$)re"},
    };
};

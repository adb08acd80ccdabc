#pragma once
// The keys of the app's number pad (KeyboardView): ten digits, the point, the dismiss key and
// the delete key. rawValue(key) is the key's text ("0".."9", ".", "board", "delete");
// fromRaw<KeyboardNumberType>(text) accepts exactly those 13 texts.
#include "platform/foundation/RawEnum.hpp"

#include <string_view>
#include <utility>

class UIButton;

enum class KeyboardNumberType { zero, one, two, three, four, five, six, seven, eight, nine, dot, board, delete_ };

template <>
struct RawValues<KeyboardNumberType> {
    using K = KeyboardNumberType;
    static constexpr std::pair<K, std::string_view> table[] = {
        {K::zero, "0"},  {K::one, "1"},  {K::two, "2"},     {K::three, "3"},       {K::four, "4"},
        {K::five, "5"},  {K::six, "6"},  {K::seven, "7"},   {K::eight, "8"},       {K::nine, "9"},
        {K::dot, "."},   {K::board, "board"},               {K::delete_, "delete"},
    };
};

// Titles a key button: the digits and the point show their text; the dismiss and delete keys
// get no title (only their key face shows).
void handle(KeyboardNumberType key, UIButton& button);

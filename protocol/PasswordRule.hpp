#pragma once
// The rule a password follows, which the app checks on its forms and the server peer on every
// route that sets one (sign-up, reset, change): 8 to 24 characters, each a decimal digit (any
// script's), an ASCII letter or one of ~ ! / @ # $ % ^ & * ( ) - _ = + | [ { } ] ; : ' " , < . > ?
#include <string_view>

bool followsPasswordRule(std::string_view password);

#pragma once
// The one form the peer keeps and compares an address in, so that however a person writes it,
// it is one address: for its codes (CodeStore.hpp), the bounds on wrong codes and its accounts
// (AccountStore.hpp).
// - An e-mail address (it holds "@"): its ASCII letters in lower case ("Ann@Example.com" is
//   "ann@example.com"), as SQLite's lower() makes it.
// - A phone number (it starts with "+"): "+", its country calling code (known by its first
//   digits, as ITU-T E.164 assigns them) and the rest of its digits without the zeros they may
//   start with ("+44-07700900123", "+44-7700900123", "+440-7700900123" and "+447700900123" are
//   all "+447700900123"); separators do not count, wherever they are ("+4-47700900123").
// - Anything else as it is.
#include <string>

namespace devserver {

std::string addressKey(const std::string& address);

} // namespace devserver

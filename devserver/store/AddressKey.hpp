#pragma once
// The one form the peer keeps and compares an address in, so that however a person writes it,
// it is one address: for its codes (CodeStore.hpp), the bounds on wrong codes and its accounts
// (AccountStore.hpp).
// - An e-mail address (it holds "@"): its ASCII letters in lower case ("Ann@Example.com" is
//   "ann@example.com"), as SQLite's lower() makes it.
// - A phone number (it starts with "+"; the app sends "+CC-NUMBER"): its E.164 form, as
//   libphonenumber makes it from "+" and the number's digits (separators and other characters do
//   not count, wherever they are). The trunk prefix a region drops after its country code goes
//   ("+44-07700900123", "+440-7700900123" and "+44-7700900123" are all "+447700900123"); the
//   zeros a region keeps stay ("+39-0612345678" and "+39-612345678" are two numbers, as are
//   "+225-0701020304" and "+225-701020304"). Digits libphonenumber cannot read as a number (no
//   such country code, too short or too long) are kept as "+" and the digits.
// - Anything else as it is.
#include <string>

namespace devserver {

std::string addressKey(const std::string& address);

// Whether libphonenumber finds the phone number a valid one: its country calling code exists and
// its digits (separators not counting) have a length and form that region gives its numbers
// ("+44-7700900123" is; "+44-123", "+999-1234567", "+0-123456" and "+1-0000000000" are not).
bool isValidPhoneNumber(const std::string& address);

// Whether a text message reaches the phone number: libphonenumber types it as a mobile, or as a
// number that may be a fixed line or a mobile (North America's numbers are all of that type).
// Fixed lines, freephone, premium-rate, shared-cost, pagers, numbers it cannot type and numbers
// of no country (satellite and international networks, "+870", "+881", "+882", which it may
// type as mobiles) do not:
// a service pays for each message, and premium-rate destinations are where SMS pumping sends them
// ("+44-7400900123" and "+1-2025550123" receive; "+44-2079460000", "+44-8001234567" and
// "+44-9098790000" do not).
bool receivesSms(const std::string& address);

// The country calling code a phone number's key starts with, as libphonenumber reads it
// ("+447700900123": "44"); "" for a key it cannot read as a number.
std::string countryCallingCode(const std::string& key);

} // namespace devserver

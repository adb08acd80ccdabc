#pragma once
// Request text on its way to a log or a terminal. What a client sends is outside input: an
// ESC or another control byte in it must not reach a terminal as it is.
#include "devserver/http/ReceivedRequest.hpp"

#include <string>
#include <string_view>

namespace devserver {

// The text with every control character (C0, DEL and the C1 range U+0080...U+009F) written as
// "\xHH" (the byte) or "\u00HH" (the code point), every byte that is not part of valid UTF-8 as
// "\xHH", and a backslash doubled; other text is kept as it is.
std::string escapedForLog(std::string_view text);

// One line for a request: METHOD path ?query | deciphered body | part name (N bytes) |
// problem: ..., escaped as above; the value of every secret field of the query and the body (a
// password, a code, a PIN, a token: protocol/SecretFields.hpp) shows as "***".
std::string describeForLog(const ReceivedRequest& request);

} // namespace devserver

#pragma once
// The text formats inside a request: URL-encoded pairs (query strings and form bodies), the
// deciphered plain text of a form body, multipart bodies and media types.
#include "devserver/http/ReceivedRequest.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace devserver {

// "%XX" becomes the byte, "+" a space; a "%" not followed by two hexadecimal digits stays.
std::string percentDecoded(std::string_view text);

// "a=1&b=x%2By" to {"a","1"}, {"b","x+y"}, in order; a piece without "=" is a key with an
// empty value; empty pieces are skipped.
ReceivedRequest::Pairs urlEncodedPairs(std::string_view text);

// The plain text of a form body split on "&", each piece on its first "=", nothing decoded;
// the empty text gives no pairs.
ReceivedRequest::Pairs plainTextPairs(std::string_view text);

// The media type of a Content-Type value, lower-cased, without parameters.
std::string mediaType(std::string_view contentType);

// The parts of a multipart/form-data body, their contents views into `body`; nullopt when the
// content type has no boundary or the body does not follow it.
std::optional<std::vector<ReceivedRequest::File>> multipartParts(std::string_view contentType, std::string_view body);

} // namespace devserver

#pragma once
// Turns an HTTP request into the record the local server peer keeps: query pairs, headers,
// the deciphered text of an enciphered form body and its fields, the parts of a multipart
// body. Reading never fails: what cannot be read is simply absent, for the checks to name. The
// record shares the message's body (no copy), and the contents of its parts are views into it.
#include "devserver/http/HttpListener.hpp"
#include "devserver/http/ReceivedRequest.hpp"

#include <optional>
#include <string>

namespace devserver {

ReceivedRequest readReceivedRequest(const HttpRequestMessage& message);

// The plain text of an enciphered "data" field under its stamp; nullopt when it does not
// decipher. (The cipher of the empty text deciphers to "", told apart from a failure.)
std::optional<std::string> decipheredFormText(const std::string& data, const std::string& stamp);

} // namespace devserver

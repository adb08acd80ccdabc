// The server peer's reading of a request: the request line, headers and any body, through
// readReceivedRequest (query, form, the enciphered "data" under its "stamp", multipart parts).
//
// Input: "METHOD target" on the first line, "Name: value" header lines up to an empty line,
// then the body. Properties: reading never crashes; the fields are the deciphered text split on
// "&"; a text (the request target) enciphered under the input's stamp deciphers back to it.
#include "protocol/DESEncryptor.hpp"
#include "devserver/http/BodyParsing.hpp"
#include "devserver/http/HttpListener.hpp"
#include "devserver/http/RequestReading.hpp"
#include "fuzz/support/FuzzCheck.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace {

devserver::HttpRequestMessage messageOf(std::string_view input)
{
    devserver::HttpRequestMessage message;
    const auto headEnd = input.find("\n\n");
    const auto head = input.substr(0, headEnd);
    message.body = std::make_shared<const std::string>(headEnd == std::string_view::npos ? "" : input.substr(headEnd + 2));
    std::size_t at = 0;
    bool first = true;
    while (at <= head.size()) {
        const auto end = std::min(head.find('\n', at), head.size());
        const auto line = head.substr(at, end - at);
        if (first) {
            const auto blank = line.find(' ');
            message.method = std::string(line.substr(0, blank));
            message.target = blank == std::string_view::npos ? "" : std::string(line.substr(blank + 1));
            message.version = "HTTP/1.1";
            first = false;
        } else {
            const auto colon = line.find(':');
            std::string_view value = colon == std::string_view::npos ? "" : line.substr(colon + 1);
            while (!value.empty() && value.front() == ' ') {
                value.remove_prefix(1);
            }
            message.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
        }
        at = end + 1;
    }
    return message;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto input = fuzz::asText(data, size);
    const auto message = messageOf(input);
    const auto request = devserver::readReceivedRequest(message);

    if (request.plainText) {
        fuzz::check(request.fields == devserver::plainTextPairs(*request.plainText),
                    "the fields are the deciphered text split on &", input);
    } else {
        fuzz::check(request.fields.empty(), "no fields without a deciphered text", input);
    }

    // The stamp the body names (or the whole body), and the body's text as a plain text.
    std::string stamp = *message.body;
    for (const auto& [name, value] : devserver::urlEncodedPairs(*message.body)) {
        if (name == "stamp") {
            stamp = value;
            break;
        }
    }
    const std::string plain = message.target;
    if (auto sealed = DESEncryptor::encyptPostData(dataFromString(plain), stamp)) {
        const std::string text = stringFromData(*sealed);
        fuzz::check(devserver::decipheredFormText(text, stamp) == plain, "an enciphered text deciphers back", input);
    }
    return 0;
}

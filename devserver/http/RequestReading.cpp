#include "devserver/http/RequestReading.hpp"

#include "protocol/DESEncryptor.hpp"
#include "devserver/http/BodyParsing.hpp"

#include <cctype>

namespace devserver {

std::optional<std::string> decipheredFormText(const std::string& data, const std::string& stamp)
{
    const Data plain = DESEncryptor::decryptPostData(dataFromString(data), stamp);
    if (!plain.empty()) {
        return stringFromData(plain);
    }
    // An empty result is either a failure or the cipher of the empty text; the cipher is
    // deterministic under one stamp, so enciphering "" again tells which.
    std::string compact;
    for (const char c : data) {
        if (!std::isspace(static_cast<unsigned char>(c))) compact.push_back(c);
    }
    const auto empty = DESEncryptor::encyptPostData({}, stamp);
    if (empty && stringFromData(*empty) == compact) {
        return std::string();
    }
    return std::nullopt;
}

ReceivedRequest readReceivedRequest(const HttpRequestMessage& message)
{
    ReceivedRequest request;
    request.method = message.method;
    const std::size_t question = message.target.find('?');
    request.path = message.target.substr(0, question);
    if (question != std::string::npos) {
        request.query = urlEncodedPairs(std::string_view(message.target).substr(question + 1));
    }
    request.headers = message.headers;
    request.remoteAddress = message.peer;
    request.contentType = request.header("Content-Type").value_or("");
    request.body = message.body; // shared, not copied: the parts below are views into it

    if (mediaType(request.contentType) == "multipart/form-data") {
        request.files = multipartParts(request.contentType, request.rawBody()).value_or(std::vector<ReceivedRequest::File>{});
    } else if (!request.rawBody().empty()) {
        // Read as a form whatever its declared type, so that a wrong Content-Type still shows
        // what the body said.
        std::optional<std::string> data, stamp;
        for (const auto& [name, value] : urlEncodedPairs(request.rawBody())) {
            if (name == "data" && !data) data = value;
            if (name == "stamp" && !stamp) stamp = value;
        }
        request.stamp = stamp;
        if (data && stamp) {
            request.plainText = decipheredFormText(*data, *stamp);
            if (request.plainText) {
                request.fields = plainTextPairs(*request.plainText);
            }
        }
    }
    return request;
}

} // namespace devserver

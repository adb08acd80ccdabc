/*
 * Turns the raw text of a request into key and value pairs, a media type or multipart parts. The
 * pair functions cut on separators first; urlEncodedPairs then decodes each half, while
 * plainTextPairs copies it as it is. multipartParts takes the boundary from the content type and
 * walks the body from delimiter to delimiter; one malformed part rejects the whole body. The
 * helpers trim, lower-case and unquote header text.
 */
#include "devserver/http/BodyParsing.hpp"

#include <algorithm>
#include <cctype>

namespace devserver {

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string lowered(std::string_view text)
{
    std::string out(text);
    // std::tolower is undefined for negative values other than EOF, so bytes above 127 go in as
    // unsigned char.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

std::string unquoted(std::string_view text)
{
    text = trimmed(text);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        return std::string(text.substr(1, text.size() - 2));
    }
    return std::string(text);
}

// The parameter `name` of a header value such as `form-data; name="file"; filename="a.png"`.
std::optional<std::string> headerParameter(std::string_view value, std::string_view name)
{
    // Starting at the first semicolon keeps the leading value, such as form-data, from being read
    // as a parameter. Names are lower-cased before the comparison, so `name` must be given in
    // lower case.
    std::size_t start = value.find(';');
    while (start != std::string_view::npos) {
        const std::size_t end = value.find(';', start + 1);
        const std::string_view piece = value.substr(start + 1, end == std::string_view::npos ? end : end - start - 1);
        const std::size_t equals = piece.find('=');
        if (equals != std::string_view::npos && lowered(trimmed(piece.substr(0, equals))) == name) {
            return unquoted(piece.substr(equals + 1));
        }
        start = end;
    }
    return std::nullopt;
}

} // namespace

std::string percentDecoded(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out.push_back(' ');
        } else if (text[i] == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
            // %2B gives 2 * 16 + 11 = 43, a plus sign. The output is not scanned again, so %2541
            // becomes %41 and not A.
            out.push_back(static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

ReceivedRequest::Pairs urlEncodedPairs(std::string_view text)
{
    ReceivedRequest::Pairs pairs;
    std::size_t start = 0;
    // Splitting comes before decoding, so an encoded %26 stays inside its value. When no ampersand
    // is left, end is text.size() and start passes it by one, which ends the loop.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('&', start), text.size());
        const std::string_view piece = text.substr(start, end - start);
        if (!piece.empty()) {
            const std::size_t equals = piece.find('=');
            pairs.emplace_back(percentDecoded(piece.substr(0, equals)),
                               equals == std::string_view::npos ? std::string() : percentDecoded(piece.substr(equals + 1)));
        }
        start = end + 1;
    }
    return pairs;
}

ReceivedRequest::Pairs plainTextPairs(std::string_view text)
{
    ReceivedRequest::Pairs pairs;
    if (text.empty()) {
        return pairs;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(text.find('&', start), text.size());
        const std::string_view piece = text.substr(start, end - start);
        const std::size_t equals = piece.find('=');
        // Empty pieces are kept here: a=1& gives {"a","1"} and {"",""}.
        pairs.emplace_back(std::string(piece.substr(0, equals)),
                           equals == std::string_view::npos ? std::string() : std::string(piece.substr(equals + 1)));
        if (end == text.size()) break;
        start = end + 1;
    }
    return pairs;
}

std::string mediaType(std::string_view contentType)
{
    return lowered(trimmed(contentType.substr(0, contentType.find(';'))));
}

std::optional<std::vector<ReceivedRequest::File>> multipartParts(std::string_view contentType, std::string_view body)
{
    const auto boundary = headerParameter(contentType, "boundary");
    if (mediaType(contentType) != "multipart/form-data" || !boundary || boundary->empty()) {
        return std::nullopt;
    }
    const std::string delimiter = "--" + *boundary;
    std::size_t position = body.find(delimiter);
    if (position == std::string_view::npos) {
        return std::nullopt;
    }
    std::vector<ReceivedRequest::File> parts;
    for (;;) {
        position += delimiter.size();
        // position is at most body.size() here, so substr cannot throw; a body that ends early
        // gives a shorter piece, which matches neither test.
        if (body.substr(position, 2) == "--") {
            return parts; // the closing delimiter
        }
        if (body.substr(position, 2) != "\r\n") {
            return std::nullopt;
        }
        position += 2;
        const std::size_t headersEnd = body.find("\r\n\r\n", position);
        // The line break before a delimiter belongs to the delimiter, so the content ends ahead of
        // it. headersEnd may lie in a later part, and is used only when it comes before this end.
        const std::size_t contentEnd = body.find("\r\n" + delimiter, position);
        if (contentEnd == std::string_view::npos) {
            return std::nullopt;
        }
        ReceivedRequest::File part;
        std::size_t contentStart;
        if (body.substr(position, 2) == "\r\n") {
            contentStart = position + 2; // a part without headers
        } else if (headersEnd != std::string_view::npos && headersEnd < contentEnd + 2) {
            std::string_view headers = body.substr(position, headersEnd - position);
            while (!headers.empty()) {
                const std::size_t lineEnd = std::min(headers.find("\r\n"), headers.size());
                const std::string_view line = headers.substr(0, lineEnd);
                const std::size_t colon = line.find(':');
                if (colon != std::string_view::npos) {
                    const std::string name = lowered(trimmed(line.substr(0, colon)));
                    const std::string_view value = trimmed(line.substr(colon + 1));
                    if (name == "content-disposition") {
                        part.name = headerParameter(value, "name").value_or("");
                        part.fileName = headerParameter(value, "filename").value_or("");
                    } else if (name == "content-type") {
                        part.contentType = std::string(value);
                    }
                }
                // The last header line has no line break of its own; the min keeps remove_prefix
                // from going past the end, which is undefined.
                headers.remove_prefix(std::min(lineEnd + 2, headers.size()));
            }
            contentStart = headersEnd + 4;
        } else {
            return std::nullopt;
        }
        // One line break cannot serve as both the blank line and the delimiter's: for
        // --b\r\n\r\n--b-- contentStart is 7 and contentEnd 5, and the length below would wrap
        // around.
        if (contentStart > contentEnd) {
            return std::nullopt;
        }
        part.content = body.substr(contentStart, contentEnd - contentStart);
        parts.push_back(std::move(part));
        // Skips the line break, so position is back on the delimiter that the top of the loop
        // steps over.
        position = contentEnd + 2;
    }
}

} // namespace devserver

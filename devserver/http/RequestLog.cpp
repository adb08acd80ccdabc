/*
 * Turns a received request into one line of log text. describeForLog() gathers the method, path,
 * query, deciphered body, parts and problems, masking secret values pair by pair as it goes, and
 * then passes the finished line once through escapedForLog(). That function walks the text one
 * byte or one UTF-8 sequence at a time and keeps no state between calls.
 */
#include "devserver/http/RequestLog.hpp"

#include "devserver/http/BodyParsing.hpp"
#include "platform/foundation/TextServices.hpp"
#include "protocol/SecretFields.hpp"

#include <cstdio>

namespace devserver {

namespace {

std::string hexEscape(const char* prefix, unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%s%02X", prefix, value);
    return text;
}

// The length of the UTF-8 sequence a lead byte announces; 0 for a byte that cannot lead one.
std::size_t sequenceLength(unsigned char lead)
{
    // C0 and C1 could only start overlong forms, and F5 upwards would pass U+10FFFF, so neither
    // range counts as a lead.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// The value of a secret field as the log shows it.
std::string_view shownValue(std::string_view key, std::string_view value)
{
    return isSecretField(key) ? kMaskedValue : value;
}

std::string joined(const ReceivedRequest::Pairs& pairs)
{
    std::string out;
    for (const auto& [key, value] : pairs) {
        out += (out.empty() ? "" : "&") + key + "=" + std::string(shownValue(key, value));
    }
    return out;
}

} // namespace

std::string escapedForLog(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        // Doubled so that a client sending the four characters \x1B cannot be confused with an
        // escaped ESC byte.
        if (byte == '\\') {
            out += "\\\\";
            ++at;
        } else if (byte < 0x20 || byte == 0x7F) {
            out += hexEscape("\\x", byte);
            ++at;
        } else if (byte < 0x80) {
            out.push_back(static_cast<char>(byte));
            ++at;
        } else {
            const std::size_t length = sequenceLength(byte);
            const std::string_view sequence = text.substr(at, length);
            // substr() stops at the end of the text, so a sequence cut short is caught by its
            // size. Only one byte is consumed on failure, and the next is judged afresh: E2 82 41
            // becomes \xE2\x82A.
            if (length == 0 || sequence.size() < length || !text_services::isValidUTF8(sequence)) {
                out += hexEscape("\\x", byte);
                ++at;
            } else if (byte == 0xC2 && static_cast<unsigned char>(sequence[1]) < 0xA0) {
                out += hexEscape("\\u00", static_cast<unsigned char>(sequence[1])); // C1: U+0080...U+009F
                at += length;
            } else {
                out += sequence;
                at += length;
            }
        }
    }
    return out;
}

std::string describeForLog(const ReceivedRequest& request)
{
    std::string line = request.method + " " + request.path;
    if (!request.query.empty()) line += " ?" + joined(request.query);
    // Split as the peer reads it, so that what it reads as a password is what is masked.
    if (request.plainText) line += " | " + joined(plainTextPairs(*request.plainText));
    for (const auto& file : request.files) line += " | part " + file.name + " (" + std::to_string(file.content.size()) + " bytes)";
    for (const auto& problem : request.problems) line += " | problem: " + problem;
    // Escaping comes last and covers the whole line, so part names and problem texts go through it
    // too.
    return escapedForLog(line);
}

} // namespace devserver

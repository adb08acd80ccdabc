/*
 * Turns a payment request into a link with an enciphered query item, and such a link back into a
 * request. Writing tests each optional field and leaves out one that fails, so a bad amount never
 * costs the whole link. Reading undoes the steps in reverse order and gives up at the first one
 * that fails, up to and including the payee's id; after that a bad field is only dropped. The
 * split works on views into the deciphered text, which are copied into strings for the request.
 */
#include "app/wallet/ReceiveCode.hpp"

#include "protocol/AESEncryptor.hpp"
#include "app/extensions/StringOperation.hpp"
#include "app/network/BaseUrl.hpp"
#include "platform/foundation/TextServices.hpp"
#include "platform/foundation/URL.hpp"

#include <algorithm>
#include <charconv>
#include <map>
#include <string_view>
#include <system_error>
#include <vector>

namespace Common {
const std::string qrcodePrefix = std::string(BaseUrl::builtInWebDomain) + "/f2f";
} // namespace Common

namespace {

// The text cut at every separator, empty pieces included ("a=" gives "a" and "").
std::vector<std::string_view> pieces(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    // The rest after the last separator is a piece too. For "a=" the loop leaves start at 2, the
    // text's size, where substr still gives an empty view, so a text without any separator or with
    // one at its end needs no case of its own.
    parts.push_back(text.substr(start));
    return parts;
}

// The payload's keys and values: pieces of exactly two parts, a later key replacing an earlier.
std::map<std::string_view, std::string_view> payloadValues(std::string_view payload)
{
    std::map<std::string_view, std::string_view> values;
    for (const auto piece : pieces(payload, '&')) {
        const auto parts = pieces(piece, '=');
        // "a=b=c" has three parts and "a" one, so both are skipped; "a=" has two and stores an
        // empty value.
        if (parts.size() == 2) {
            values[parts[0]] = parts[1];
        }
    }
    return values;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// One or more ASCII digits whose value fits the id.
std::optional<std::int64_t> payeeId(std::string_view text)
{
    if (text.empty() || !isDigit(text.front())) { // from_chars would take a sign
        return std::nullopt;
    }
    std::int64_t id = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, id);
    // "12x" parses as 12 but stops at the "x", and 9223372036854775808 is out of range by one;
    // both are refused.
    if (error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return id;
}

} // namespace

bool ReceiveCode::isAmount(const std::string& text)
{
    // The character test alone would pass "1.2.3", "." and an empty text, so the dots are counted
    // and a digit is required. The comparison with zero comes last and sees only well-formed
    // decimals.
    const auto dots = std::count(text.begin(), text.end(), '.');
    const bool wellFormed = dots <= 1 && std::any_of(text.begin(), text.end(), isDigit)
                            && std::all_of(text.begin(), text.end(), [](char c) { return c == '.' || isDigit(c); });
    return wellFormed && isGreatThan(text, "0");
}

bool ReceiveCode::isCurrency(const std::string& text)
{
    return !text.empty() && text.find_first_of("&=") == std::string::npos && text_services::isValidUTF8(text);
}

std::optional<std::string> ReceiveCode::write(std::int64_t userId, const std::optional<std::string>& amount,
                                              const std::optional<std::string>& currency)
{
    // The reader takes digits only, so a code with a minus sign could never be read back.
    if (userId < 0) {
        return std::nullopt;
    }
    std::string payload = "userId=";
    payload += std::to_string(userId);
    if (amount && isAmount(*amount)) {
        payload += "&amount=";
        payload += *amount;
    }
    if (currency && isCurrency(*currency)) {
        payload += "&currency=";
        payload += *currency;
    }
    std::string link = Common::qrcodePrefix;
    link += "?t=";
    link += AESEncryptor::encrypt(payload);
    return link;
}

std::optional<ReceiveCodeRequest> ReceiveCode::read(const std::string& text)
{
    if (!text.starts_with(Common::qrcodePrefix)) {
        return std::nullopt;
    }
    const auto url = URL::fromString(text);
    if (!url) {
        return std::nullopt;
    }
    const auto items = url->queryItems();
    const auto token = std::find_if(items.begin(), items.end(), [](const URLQueryItem& item) { return item.name == "t"; });
    if (token == items.end() || !token->value) {
        return std::nullopt;
    }
    // The map made from this payload holds views into it, so it must stay in scope until the
    // request has its own copies.
    const auto payload = AESEncryptor::decrypt(*token->value);
    if (!payload) {
        return std::nullopt;
    }
    const auto values = payloadValues(*payload);
    const auto userId = values.find("userId");
    const auto id = userId == values.end() ? std::nullopt : payeeId(userId->second);
    if (!id) {
        return std::nullopt;
    }
    ReceiveCodeRequest request;
    request.userId = *id;
    if (const auto amount = values.find("amount"); amount != values.end() && isAmount(std::string(amount->second))) {
        request.amount = std::string(amount->second);
    }
    // No test for "&" or "=" is needed here: the split has already removed both from any value.
    if (const auto currency = values.find("currency"); currency != values.end() && !currency->second.empty()) {
        request.currency = std::string(currency->second);
    }
    return request;
}

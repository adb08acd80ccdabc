/*
 * Turns request text into checked values and values into answer text, mostly without touching any
 * state. Readers check the characters first and convert afterwards, so signs, exponents and
 * trailing text never reach the number conversions. Failure is an empty optional, an empty string,
 * 0 or a ready Answer, depending on the function. Amounts go from isAmountText to exactValue and
 * on to positiveAmount; page queries go from pageField to the numeric pageWindow; rates go from
 * objectArray through seededRateRecord to seededRate.
 */
#include "devserver/service/SandboxSupport.hpp"

#include "devserver/service/FieldBounds.hpp"

#include <algorithm>
#include <charconv>
#include <limits>
#include <stdexcept>

namespace devserver::sandbox {

namespace {

// Compares ASCII ranges directly, so the locale has no influence and bytes of multi-byte
// characters are not letters.
bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isLetterOrDigit(char c)
{
    return isLetter(c) || (c >= '0' && c <= '9');
}

bool allOf(std::string_view text, std::string_view others)
{
    // Empty text is refused explicitly, because all_of is true for an empty range.
    return !text.empty() && std::all_of(text.begin(), text.end(), [others](char c) {
        return isLetterOrDigit(c) || others.find(c) != std::string_view::npos;
    });
}

// The amount text written as Decimal writes its value: no leading zeros before the units, no
// trailing zeros after the point, no bare point ("007.50" -> "7.5", ".5" -> "0.5").
std::string plainAmountText(const std::string& text)
{
    const std::size_t point = text.find('.');
    std::string whole = text.substr(0, point);
    std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
    // For all zeros the search returns npos, and min limits the erase to the whole length; "000"
    // becomes empty and is written as "0" below.
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    // With nothing but zeros npos + 1 wraps to 0, so the entire fraction goes: "5.00" becomes "5".
    fraction.erase(fraction.find_last_not_of('0') + 1);
    return (whole.empty() ? "0" : whole) + (fraction.empty() ? "" : "." + fraction);
}

// The value of an amount text when Decimal holds it to the last digit.
std::optional<Decimal> exactValue(const std::string& text)
{
    const Decimal value = Decimal::fromString(text);
    // A Decimal that had to round prints differently from the normalised input, and that
    // difference is the test. "007.50" passes, since both sides read "7.5".
    return value.stringValue() == plainAmountText(text) ? std::optional(value) : std::nullopt;
}

// A page number or size of the query: its digits' value (past the largest number: the largest),
// 1 when the query has none, nothing for any other text.
std::optional<std::int64_t> pageField(const ReceivedRequest& request, const char* key)
{
    const auto text = request.queryValue(key);
    if (!text) {
        return 1;
    }
    // Must precede from_chars, which would accept "-1" and would read "12abc" as 12.
    if (text->empty() || text->find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    const auto read = std::from_chars(text->data(), text->data() + text->size(), value);
    // On overflow from_chars leaves value at 0, so the error code has to be checked to get the
    // largest number instead.
    return read.ec == std::errc::result_out_of_range ? std::numeric_limits<std::int64_t>::max() : value;
}

} // namespace

bool isEmailAddress(std::string_view text)
{
    // The first "@" splits the text; a second one lands in the domain, where allOf refuses it.
    const std::size_t at = text.find('@');
    if (text.size() > 254 || at == std::string_view::npos) return false;
    const std::string_view local = text.substr(0, at);
    const std::string_view domain = text.substr(at + 1);
    const std::size_t dot = domain.rfind('.');
    // The last dot starts the ending, and a dot at position 0 would leave no name before it, as in
    // "a@.com".
    if (dot == std::string_view::npos || dot == 0) return false;
    const std::string_view ending = domain.substr(dot + 1);
    return allOf(local, "._%+-") && allOf(domain, ".-") && ending.size() >= 2 &&
           std::all_of(ending.begin(), ending.end(), isLetter);
}

bool isPhoneDestination(std::string_view text)
{
    const std::size_t dash = text.find('-');
    if (text.size() > 32 || text.empty() || text.front() != '+' || dash == std::string_view::npos) return false;
    const auto digits = [](std::string_view part) {
        return !part.empty() && std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // The text starts with "+", so dash is at least 1 and dash - 1 cannot wrap. In
    // "+44-7700900123" dash is 3 and the first part is "44"; "+-123" gives an empty part and is
    // refused, as is a second dash.
    return digits(text.substr(1, dash - 1)) && digits(text.substr(dash + 1));
}

std::optional<Decimal> exactAmount(const std::string& text)
{
    return isAmountText(text) ? exactValue(text) : std::nullopt;
}

std::optional<Decimal> positiveAmount(const std::string& text)
{
    const auto amount = exactAmount(text);
    // "0.00" is an exact amount but not above zero, so it gives nothing.
    return amount && *amount > Decimal() ? amount : std::nullopt;
}

std::string amountRefusal(const std::string& text, const std::string& otherwise)
{
    // Zero and text that is no amount both get `otherwise`; only the failed exactness check has
    // its own message.
    return isAmountText(text) && !exactValue(text) ? kTooManyDigits : otherwise;
}

Answer refusedMove(MoveResult result)
{
    // Only a shortfall has its own code, 803; results without a case of their own share the
    // general message of the default.
    switch (result) {
    case MoveResult::beyondBalance:
        return Answer::envelope(kInsufficient, "Insufficient balance");
    case MoveResult::notPositive:
        return Answer::envelope(kParamError, "The amount is too small");
    case MoveResult::tooPrecise:
        return Answer::envelope(kParamError, "The amount has too many decimal places");
    case MoveResult::beyondLargest:
        return Answer::envelope(kParamError, "The balance would pass the most it can hold");
    case MoveResult::inexact:
        return Answer::envelope(kParamError, "The balance cannot hold this amount exactly");
    case MoveResult::convertsToNothing:
        return Answer::envelope(kParamError, "The amount converts to zero at this rate");
    default:
        return Answer::envelope(kParamError, "The money could not be moved");
    }
}

std::string dumped(const nlohmann::json& json)
{
    // The replace handler matters for stored or received text: the library's default throws on
    // invalid UTF-8. The -1 keeps the text on one line.
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

int envelopeCode(const Answer& answer)
{
    const auto envelope = nlohmann::json::parse(answer.body, nullptr, false);
    const auto code = envelope.is_object() ? envelope.find("code") : envelope.end();
    // A code sent as text, such as "200", is not an integer and gives 0.
    return envelope.is_object() && code != envelope.end() && code->is_number_integer() ? code->get<int>() : 0;
}

std::string jsonText(const std::string& text)
{
    return dumped(nlohmann::json(text));
}

std::string bearerToken(const ReceivedRequest& request)
{
    const std::string value = request.header("Authorization").value_or("");
    const std::string prefix = "Bearer ";
    // The prefix is matched exactly, including case and the single space.
    return value.compare(0, prefix.size(), prefix) == 0 ? value.substr(prefix.size()) : std::string();
}

std::string nicknameOf(const std::string& email, const std::optional<std::string>& stored)
{
    // A stored empty nickname still counts as the account's own. Without an "@" the whole email is
    // used, since find returns npos.
    return boundedName(stored ? *stored : email.substr(0, email.find('@')));
}

std::string signInData(const std::string& token, std::int64_t userId)
{
    return dumped(nlohmann::json{{"token", token}, {"userId", userId}});
}

std::optional<nlohmann::json> objectArray(const std::string& text)
{
    auto json = nlohmann::json::parse(text, nullptr, false);
    // An empty array passes; a single element that is no object refuses the whole text.
    if (!json.is_array() ||
        !std::all_of(json.begin(), json.end(), [](const nlohmann::json& element) { return element.is_object(); })) {
        return std::nullopt;
    }
    return json;
}

std::string fieldText(const nlohmann::json& record, const char* key)
{
    const auto found = record.find(key);
    if (found == record.end()) {
        return "";
    }
    // Dumping a text would add quotes, so texts are taken directly; a null member reads as "null".
    return found->is_string() ? found->get<std::string>() : found->dump();
}

std::optional<std::int64_t> integerField(const ReceivedRequest& request, const char* key)
{
    const auto text = request.field(key);
    // Eighteen digits stay below the 64-bit limit of about 9.2 * 10^18, so stoll cannot overflow.
    if (!text || text->empty() || text->find_first_not_of("0123456789") != std::string::npos || text->size() > 18) {
        return std::nullopt;
    }
    return std::stoll(*text);
}

bool isAmountText(const std::string& text)
{
    const auto dot = text.find('.');
    // Without a dot, dot + 1 wraps to 0 and the second search finds nothing again, so whole
    // numbers pass.
    return text.find_first_not_of("0123456789.") == std::string::npos && text.find('.', dot + 1) == std::string::npos &&
           text != "." && !text.empty();
}

std::optional<nlohmann::json> seededRateRecord(const std::string& ratesJson, const std::string& from,
                                               const std::string& to)
{
    // Decided before the rates are parsed, so one currency against itself has a rate even when the
    // list is empty or unreadable.
    if (from == to) {
        return nlohmann::json{{"currencyFrom", from}, {"currencyTo", to}, {"value", "1"}};
    }
    const auto rates = objectArray(ratesJson);
    // Unreadable rates are treated as an empty list. The first matching record wins, and the pair
    // is directional: a rate from one currency to another does not serve the reverse.
    for (const auto& rate : rates ? *rates : nlohmann::json::array()) {
        if (fieldText(rate, "currencyFrom") == from && fieldText(rate, "currencyTo") == to) {
            return rate;
        }
    }
    return std::nullopt;
}

std::optional<Decimal> seededRate(const std::string& ratesJson, const std::string& from, const std::string& to)
{
    const auto record = seededRateRecord(ratesJson, from, to);
    if (!record) {
        return std::nullopt;
    }
    const Decimal value = Decimal::fromString(fieldText(*record, "value"));
    // NaN is tested on its own, so the result does not depend on how it compares with zero.
    return value.isNaN() || value <= Decimal() ? std::nullopt : std::optional(value);
}

std::variant<PageWindow, Answer> pageWindow(const ReceivedRequest& request)
{
    const auto pageNo = pageField(request, "pageNo");
    const auto pageSize = pageField(request, "pageSize");
    // pageNo is checked first, so it is the one named when both are wrong.
    for (const auto& [value, key] : {std::pair{pageNo, "pageNo"}, std::pair{pageSize, "pageSize"}}) {
        if (!value) {
            return Answer::envelope(kParamError, std::string("The value of ") + key + " must be a non-negative whole number");
        }
    }
    return pageWindow(*pageNo, *pageSize);
}

PageWindow pageWindow(std::int64_t pageNo, std::int64_t pageSize)
{
    const std::int64_t size = std::max<std::int64_t>(1, pageSize);
    const std::int64_t before = std::max<std::int64_t>(1, pageNo) - 1;
    const std::int64_t most = std::numeric_limits<std::int64_t>::max();
    // Dividing instead of multiplying tests for overflow without causing it, and size is at least
    // 1, so the division is defined. Page 3 of size 20 gives 2 * 20 = 40 rows to skip; a product
    // past the largest number becomes that number.
    return {size, before > most / size ? most : before * size};
}

} // namespace devserver::sandbox

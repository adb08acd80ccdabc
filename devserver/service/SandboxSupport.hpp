#pragma once
// What the sandbox's behaviours share: the result codes of the server's envelope and the small
// JSON texts its answers are made of.
#include "devserver/http/Answer.hpp"
#include "devserver/store/Money.hpp"
#include "devserver/http/ReceivedRequest.hpp"
#include "platform/foundation/Decimal.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace devserver::sandbox {

// Result codes of the server's envelope.
constexpr int kSuccess = 200;
constexpr int kParamError = 401;
constexpr int kInvalidToken = 402;
constexpr int kAccountExist = 601;
constexpr int kAccountNotExist = 602;
constexpr int kIncorrectAccountOrPwd = 603;
constexpr int kVerifyCodeError = 630;
constexpr int kVerifyCodeLimit = 631;
constexpr int kVerifyCodeTooFrequently = 632;
constexpr int kInsufficient = 803;

// An e-mail address of the form the app's forms accept: a local part of letters, digits and
// "._%+-", one "@", a domain of letters, digits, "." and "-" ending in a dot and two or more
// letters; at most 254 bytes. Anything else (spaces, control bytes, other text) is not one.
bool isEmailAddress(std::string_view text);

// A phone number as the app sends it for an SMS code: "+", the dialling code's digits, "-" and
// the number's digits ("+44-7700900123"); at most 32 bytes.
bool isPhoneDestination(std::string_view text);

// An amount a request sends, read once and exactly: ASCII digits with at most one "." (at least
// one digit), above zero, that a Decimal holds to the last digit; nothing for any other text
// ("-5", "1e3", " 5", ".", "1.000000000000000000000000000000000000001", which would round).
std::optional<Decimal> positiveAmount(const std::string& text);
// The same reading with zero allowed.
std::optional<Decimal> exactAmount(const std::string& text);
// Why positiveAmount refused `text`: kTooManyDigits for an amount text that a Decimal cannot
// hold exactly, else `otherwise`.
std::string amountRefusal(const std::string& text, const std::string& otherwise);
inline constexpr const char* kTooManyDigits = "The amount has more digits than can be held";

// The answer of a money request whose move was refused: 803 "Insufficient balance" for a
// shortfall, else 401 with the reason.
Answer refusedMove(MoveResult result);

// The JSON text of a value; invalid UTF-8 is replaced, never thrown on.
std::string dumped(const nlohmann::json& json);
// The "code" of the answer's envelope; 0 for an answer that is no envelope.
int envelopeCode(const Answer& answer);
// A JSON string literal of `text`.
std::string jsonText(const std::string& text);
// The token of the "Authorization: Bearer ..." header, or "" without one.
std::string bearerToken(const ReceivedRequest& request);
// The nickname an account shows (and a record copies): its own, else the part of its e-mail
// address before the "@", cut to the bound of a nickname (boundedName, FieldBounds.hpp).
std::string nicknameOf(const std::string& email, const std::optional<std::string>& stored);
// The data of a sign-in or sign-up answer.
std::string signInData(const std::string& token, std::int64_t userId);
// The parsed text when it is a JSON array of objects, else nothing.
std::optional<nlohmann::json> objectArray(const std::string& text);
// The rows of the page a request asks for, as a LIMIT and an OFFSET; a page far past any table
// gives an offset past every row, never an overflow.
struct PageWindow {
    std::int64_t limit = 1;
    std::int64_t offset = 0;
};
// The one reader of "pageNo" and "pageSize" for every paged route: each is a plain decimal
// number of ASCII digits ("0", "12", "007"; 1 when the query has none). Below 1 counts as 1,
// and a number past the largest as the largest, so a page past the rows is an empty one. Any
// other text ("-1", "1e30", "1.5", " 1", "+1", "0x10", "") is no page: the answer is 401
// "The value of <key> must be a non-negative whole number", never the first page.
std::variant<PageWindow, Answer> pageWindow(const ReceivedRequest& request);
// The same for a page number and size given as numbers (below 1 counts as 1).
PageWindow pageWindow(std::int64_t pageNo, std::int64_t pageSize);
// A member as the app sends it (decimal text), whether the record holds a number or a text.
std::string fieldText(const nlohmann::json& record, const char* key);
// A whole number of the body ("cardId"), digits only and at most 18 of them, else nothing.
std::optional<std::int64_t> integerField(const ReceivedRequest& request, const char* key);
// Digits with at most one "." among or around them ("12", "12.", ".5", "0.25"): the amount
// texts the app's filter lets through. Signs, exponents and trailing text are no amount.
bool isAmountText(const std::string& text);
// The rate record {currencyFrom, currencyTo, value} of the pair among the seeded rates (a JSON
// array): {from, to, "1"} within one currency, nothing for a pair without a rate.
std::optional<nlohmann::json> seededRateRecord(const std::string& ratesJson, const std::string& from,
                                               const std::string& to);
// Units of `to` per unit of `from` by seededRateRecord; nothing when its value is no number
// above zero.
std::optional<Decimal> seededRate(const std::string& ratesJson, const std::string& from, const std::string& to);

} // namespace devserver::sandbox

#include "app/network/CodeResendWait.hpp"

#include "app/extensions/CommonLog.hpp"
#include "app/network/CommonNetwork.hpp"
#include "app/network/CommonResponseCode.hpp"
#include "app/resources/R.hpp"

#include <utility>

namespace {

// A wait longer than a code lives is no reading of the message.
constexpr int kLongestWaitSeconds = 600;

// The first run of ASCII digits in the text, when it is a number from 1 to kLongestWaitSeconds.
std::optional<int> secondsIn(const std::string& text)
{
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t at = 0;
    while (at < text.size() && !isDigit(text[at])) {
        ++at;
    }
    int seconds = 0;
    bool any = false;
    for (; at < text.size() && isDigit(text[at]); ++at) {
        seconds = seconds * 10 + (text[at] - '0');
        any = true;
        if (seconds > kLongestWaitSeconds) {
            return std::nullopt;
        }
    }
    return any && seconds > 0 ? std::optional(seconds) : std::nullopt;
}

} // namespace

namespace Common {

std::optional<CodeResendWait> codeResendWait(std::int64_t code, const std::string& msg)
{
    if (code != rawValue(CommonResponseCode::verifyCodeTooFrequently)) {
        return std::nullopt;
    }
    CodeResendWait wait{secondsIn(msg).value_or(kCodeResendSeconds), RS::verify_Code_Still_Valid()};
    Common::LOG(LogLevel::info, "[ CODE WAIT ] --------", wait.seconds);
    return wait;
}

CodeSendAnswer codeSendAnswer(std::int64_t code, const std::string& msg)
{
    if (isSuccess(code)) {
        return {kCodeResendSeconds, std::nullopt};
    }
    if (auto wait = codeResendWait(code, msg)) {
        return {wait->seconds, std::move(wait->message)};
    }
    Common::LOG(LogLevel::info, "[ CODE REFUSED ] --------", code);
    return {std::nullopt, refusalText(code, msg)};
}

} // namespace Common

#include "devserver/service/FieldBounds.hpp"

#include "devserver/http/ReceivedRequest.hpp"
#include "devserver/service/SandboxSupport.hpp"

#include <algorithm>

namespace devserver {

namespace {

bool isContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

bool isLetterOrDigit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

} // namespace

std::size_t characterCount(std::string_view text)
{
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return !isContinuation(c); }));
}

std::optional<Answer> fieldBoundRefusal(const ReceivedRequest& request)
{
    for (const auto* pairs : {&request.fields, &request.query}) {
        for (const auto& [key, value] : *pairs) {
            if (characterCount(value) <= kFieldCharacters) {
                continue;
            }
            const std::string bound = std::to_string(kFieldCharacters);
            return key.size() <= 64
                       ? Answer::envelope(sandbox::kParamError, "The field " + key + " is too long: at most " + bound + " characters")
                       : Answer::envelope(sandbox::kParamError, "A field is too long: at most " + bound + " characters");
        }
    }
    return std::nullopt;
}

std::optional<Answer> nicknameRefusal(const std::string& nickname)
{
    if (characterCount(nickname) > kNicknameCharacters) {
        return Answer::envelope(sandbox::kParamError,
                                "Nickname is too long: at most " + std::to_string(kNicknameCharacters) + " characters");
    }
    return std::nullopt;
}

std::optional<Answer> localeRefusal(const std::string& locale)
{
    const bool tag = locale.size() <= kLocaleCharacters &&
                     std::all_of(locale.begin(), locale.end(), [](char c) { return isLetterOrDigit(c) || c == '-' || c == '_'; });
    if (tag) {
        return std::nullopt;
    }
    return Answer::envelope(sandbox::kParamError, "Locale must be a language tag such as en or zh-Hans");
}

std::optional<Answer> inviteCodeRefusal(const std::string& code)
{
    if (characterCount(code) <= kInviteCodeCharacters) {
        return std::nullopt;
    }
    return Answer::envelope(sandbox::kParamError, "The invitation code is too long: at most " +
                                                      std::to_string(kInviteCodeCharacters) + " characters");
}

std::string boundedName(const std::string& name)
{
    std::size_t characters = 0;
    for (std::size_t at = 0; at < name.size(); ++at) {
        if (!isContinuation(name[at]) && ++characters > kNicknameCharacters) {
            return name.substr(0, at);
        }
    }
    return name;
}

} // namespace devserver

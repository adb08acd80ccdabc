#include "devserver/service/FieldBounds.hpp"

#include "devserver/http/ReceivedRequest.hpp"
#include "devserver/service/SandboxSupport.hpp"
#include "platform/foundation/TextServices.hpp"

#include <algorithm>
#include <array>

namespace devserver {

namespace {

// The fields whose values are compared and never shown: what was set before the rule on
// characters stays usable.
constexpr std::array<std::string_view, 3> kSecretFields = {"password", "oldPassword", "newPassword"};

bool isLetterOrDigit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// A key a message may name: a short name of letters, digits and "_".
bool isPlainName(std::string_view key)
{
    return !key.empty() && key.size() <= 64 && std::all_of(key.begin(), key.end(), [](char c) { return isLetterOrDigit(c) || c == '_'; });
}

// A character that is not read but changes how the text around it reads.
bool changesReading(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F || c == 0x2028 ||
           c == 0x2029 || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

// Calls visit(character, its bytes) for each code point of well-formed UTF-8 text; stops when it
// answers false.
template <class Visit>
void forEachCodePoint(std::string_view text, Visit visit)
{
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t i = 1; i < length; ++i) {
            c = (c << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
        }
        if (!visit(c, text.substr(at, length))) return;
        at += length;
    }
}

// Whether well-formed UTF-8 text holds such a character.
bool holdsReadingChange(std::string_view text)
{
    bool holds = false;
    forEachCodePoint(text, [&](char32_t c, std::string_view) {
        holds = changesReading(c);
        return !holds;
    });
    return holds;
}

// Well-formed UTF-8 text without those characters.
std::string withoutReadingChanges(std::string_view text)
{
    std::string kept;
    forEachCodePoint(text, [&](char32_t c, std::string_view bytes) {
        if (!changesReading(c)) kept += bytes;
        return true;
    });
    return kept;
}

} // namespace

bool withinCharacters(std::string_view text, std::size_t characters)
{
    if (text.size() <= characters) return true; // a character is a byte at least
    return text.size() <= characters * kBytesPerCharacter && text_services::characterCount(text) <= characters;
}

std::optional<Answer> fieldRefusal(const ReceivedRequest& request)
{
    using sandbox::kParamError;
    const std::string bound = std::to_string(kFieldCharacters);
    for (const auto* pairs : {&request.fields, &request.query}) {
        for (const auto& [key, value] : *pairs) {
            const bool named = isPlainName(key);
            if (!text_services::isValidUTF8(key) || !text_services::isValidUTF8(value)) {
                return named ? Answer::envelope(kParamError, "The field " + key + " is not valid UTF-8 text")
                             : Answer::envelope(kParamError, "A field is not valid UTF-8 text");
            }
            if (!withinCharacters(key, kFieldCharacters) || !withinCharacters(value, kFieldCharacters)) {
                return named ? Answer::envelope(kParamError, "The field " + key + " is too long: at most " + bound + " characters")
                             : Answer::envelope(kParamError, "A field is too long: at most " + bound + " characters");
            }
            const bool secret = std::find(kSecretFields.begin(), kSecretFields.end(), key) != kSecretFields.end();
            if (holdsReadingChange(key) || (!secret && holdsReadingChange(value))) {
                return named ? Answer::envelope(kParamError, "The field " + key + " holds a control or text-direction character")
                             : Answer::envelope(kParamError, "A field holds a control or text-direction character");
            }
        }
    }
    return std::nullopt;
}

std::optional<Answer> nicknameRefusal(const std::string& nickname)
{
    if (!withinCharacters(nickname, kNicknameCharacters)) {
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
    if (withinCharacters(code, kInviteCodeCharacters)) {
        return std::nullopt;
    }
    return Answer::envelope(sandbox::kParamError, "The invitation code is too long: at most " +
                                                      std::to_string(kInviteCodeCharacters) + " characters");
}

std::string boundedName(const std::string& name)
{
    std::string shown = text_services::validUTF8(name);
    if (holdsReadingChange(shown)) {
        shown = withoutReadingChanges(shown);
    }
    if (withinCharacters(shown, kNicknameCharacters)) {
        return shown;
    }
    std::string kept;
    std::size_t count = 0;
    for (const std::string& character : text_services::characters(shown)) {
        if (++count > kNicknameCharacters || kept.size() + character.size() > kNicknameCharacters * kBytesPerCharacter) break;
        kept += character;
    }
    return kept;
}

} // namespace devserver

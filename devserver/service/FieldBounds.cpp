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

using text_services::CharacterReading;

// The fields a person types and is shown the refusal of, named in the person's words (each
// message with that name has its row in PeerTexts.cpp); any other field is named by its key.
struct FieldWords {
    std::string_view key;
    std::string_view words;
};
constexpr std::array<FieldWords, 1> kFieldWords = {{{"nickname", "Nickname"}}};

// The first code point of well-formed UTF-8 text that is not read as shown, if any.
CharacterReading hiddenReading(std::string_view text)
{
    for (const auto& point : text_services::readCodePoints(text)) {
        if (point.reading != CharacterReading::shown) return point.reading;
    }
    return CharacterReading::shown;
}

// A field's refusal: "<name> <what>", named as kFieldWords says, by its key ("The field key
// <what>"), or, for a key that is no plain name, by none ("A field <what>").
Answer refusalOf(const std::string& key, const std::string& what)
{
    const auto words = std::find_if(kFieldWords.begin(), kFieldWords.end(), [&](const FieldWords& w) { return w.key == key; });
    if (words != kFieldWords.end()) return Answer::envelope(sandbox::kParamError, std::string(words->words) + " " + what);
    return Answer::envelope(sandbox::kParamError, isPlainName(key) ? "The field " + key + " " + what : "A field " + what);
}

} // namespace

bool withinCharacters(std::string_view text, std::size_t characters)
{
    if (text.size() <= characters) return true; // a character is a byte at least
    return text.size() <= characters * kBytesPerCharacter && text_services::characterCount(text) <= characters;
}

std::optional<Answer> fieldRefusal(const ReceivedRequest& request)
{
    const std::string bound = std::to_string(kFieldCharacters);
    for (const auto* pairs : {&request.fields, &request.query}) {
        for (const auto& [key, value] : *pairs) {
            if (!text_services::isValidUTF8(key) || !text_services::isValidUTF8(value)) {
                return refusalOf(key, "is not valid UTF-8 text");
            }
            if (!withinCharacters(key, kFieldCharacters) || !withinCharacters(value, kFieldCharacters)) {
                return refusalOf(key, "is too long: at most " + bound + " characters");
            }
            const bool secret = std::find(kSecretFields.begin(), kSecretFields.end(), key) != kSecretFields.end();
            CharacterReading hidden = hiddenReading(key);
            if (hidden == CharacterReading::shown && !secret) hidden = hiddenReading(value);
            if (hidden == CharacterReading::control) return refusalOf(key, "holds a control or text-direction character");
            if (hidden == CharacterReading::invisible) return refusalOf(key, "holds an invisible or unassigned character");
        }
    }
    return std::nullopt;
}

std::optional<Answer> nicknameRefusal(const std::string& nickname)
{
    if (!withinCharacters(nickname, kNicknameCharacters)) {
        return refusalOf("nickname", "is too long: at most " + std::to_string(kNicknameCharacters) + " characters");
    }
    if (!text_services::hasVisibleCharacter(nickname)) {
        return refusalOf("nickname", "has no visible character");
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
    std::string shown;
    for (const auto& point : text_services::readCodePoints(text_services::validUTF8(name))) {
        if (point.reading == CharacterReading::shown) shown += point.bytes;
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

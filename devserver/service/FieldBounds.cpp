/*
 * Refuses request texts that are malformed, too long or not read as shown, and trims stored names
 * to the same bounds. fieldRefusal is the general pass over form fields and query values; the
 * nickname, locale and invitation code checks add their own narrower rules to a single value.
 * Refusals come back as an optional answer, empty when the text passes. boundedName refuses
 * nothing: it repairs, filters and cuts. Length is judged in withinCharacters, by characters and
 * by bytes.
 */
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
    // A key is repeated in a message only when it passes this, so an echoed key is short and plain
    // ASCII, even when the field was refused for bad UTF-8.
    return !key.empty() && key.size() <= 64 && std::all_of(key.begin(), key.end(), [](char c) { return isLetterOrDigit(c) || c == '_'; });
}

using text_services::CharacterReading;

// The first code point of well-formed UTF-8 text that is not read as shown, if any.
CharacterReading hiddenReading(std::string_view text)
{
    CharacterReading hidden = CharacterReading::shown;
    // The callback asks to go on only while the reading is shown; going further would overwrite
    // the reading that is to be reported.
    text_services::forEachReading(text, [&](const text_services::ReadCodePoint& point) {
        hidden = point.reading;
        return hidden == CharacterReading::shown;
    });
    return hidden;
}

// A field's refusal, of the three written for it: the nickname's, in the person's words (a person
// types it and is shown the refusal in the editor); any other plain name's, naming its key; or,
// for a key that is no plain name, the one that names none.
Answer refusalOf(const std::string& key, Answer nickname, Answer keyed, Answer unnamed)
{
    // Tested first because "nickname" is a plain name too and would otherwise get the keyed
    // message.
    if (key == "nickname") return nickname;
    return isPlainName(key) ? keyed : unnamed;
}

} // namespace

bool withinCharacters(std::string_view text, std::size_t characters)
{
    if (text.size() <= characters) return true; // a character is a byte at least
    // The byte bound comes first, so characters are counted only in a text of limited size: for a
    // bound of 32, a text of 257 bytes is refused uncounted, and one of 33 to 256 bytes is
    // counted.
    return text.size() <= characters * kBytesPerCharacter && text_services::characterCount(text) <= characters;
}

std::optional<Answer> fieldRefusal(const ReceivedRequest& request)
{
    using sandbox::kParamError;
    const std::string bound = std::to_string(kFieldCharacters);
    // Form fields go before query values, and the first pair that fails decides the answer.
    for (const auto* pairs : {&request.fields, &request.query}) {
        for (const auto& [key, value] : *pairs) {
            // This check comes first because the counting and reading below work on well-formed
            // UTF-8.
            if (!text_services::isValidUTF8(key) || !text_services::isValidUTF8(value)) {
                return refusalOf(key, Answer::envelope(kParamError, "Nickname is not valid UTF-8 text"),
                                 Answer::envelope(kParamError, "The field " + key + " is not valid UTF-8 text"),
                                 Answer::envelope(kParamError, "A field is not valid UTF-8 text"));
            }
            if (!withinCharacters(key, kFieldCharacters) || !withinCharacters(value, kFieldCharacters)) {
                return refusalOf(key, Answer::envelope(kParamError, "Nickname is too long: at most " + bound + " characters"),
                                 Answer::envelope(kParamError, "The field " + key + " is too long: at most " + bound + " characters"),
                                 Answer::envelope(kParamError, "A field is too long: at most " + bound + " characters"));
            }
            // A password's value skips only the reading of its characters; its key is still read,
            // and the UTF-8 and length rules hold for both.
            const bool secret = std::find(kSecretFields.begin(), kSecretFields.end(), key) != kSecretFields.end();
            CharacterReading hidden = hiddenReading(key);
            if (hidden == CharacterReading::shown && !secret) hidden = hiddenReading(value);
            if (hidden == CharacterReading::control) {
                return refusalOf(key, Answer::envelope(kParamError, "Nickname holds a control or text-direction character"),
                                 Answer::envelope(kParamError, "The field " + key + " holds a control or text-direction character"),
                                 Answer::envelope(kParamError, "A field holds a control or text-direction character"));
            }
            if (hidden == CharacterReading::invisible) {
                return refusalOf(key, Answer::envelope(kParamError, "Nickname holds an invisible or unassigned character"),
                                 Answer::envelope(kParamError, "The field " + key + " holds an invisible or unassigned character"),
                                 Answer::envelope(kParamError, "A field holds an invisible or unassigned character"));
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
    // An empty nickname is within the length bound, so it is left to this test.
    if (!text_services::hasVisibleCharacter(nickname)) {
        return Answer::envelope(sandbox::kParamError, "Nickname has no visible character");
    }
    return std::nullopt;
}

std::optional<Answer> localeRefusal(const std::string& locale)
{
    // Bytes can stand for characters here, as the letters let through are all ASCII. An empty
    // locale passes, since all_of is true of an empty range.
    const bool tag = locale.size() <= kLocaleCharacters &&
                     std::all_of(locale.begin(), locale.end(), [](char c) { return isLetterOrDigit(c) || c == '-' || c == '_'; });
    if (tag) {
        return std::nullopt;
    }
    return Answer::envelope(sandbox::kParamError, "Locale must be a language tag such as en or zh-Hans");
}

std::optional<Answer> inviteCodeRefusal(const std::string& code)
{
    // Only the length is judged; an empty code passes, and whether the code exists is not asked
    // here.
    if (withinCharacters(code, kInviteCodeCharacters)) {
        return std::nullopt;
    }
    return Answer::envelope(sandbox::kParamError, "The invitation code is too long: at most " +
                                                      std::to_string(kInviteCodeCharacters) + " characters");
}

std::string boundedName(const std::string& name)
{
    // The repair goes before the reading, which needs well-formed text.
    const std::string text = text_services::validUTF8(name);
    std::string shown;
    text_services::forEachReading(text, [&](const text_services::ReadCodePoint& point) {
        if (point.reading == CharacterReading::shown) shown += point.bytes;
        return true;
    });
    if (withinCharacters(shown, kNicknameCharacters)) {
        return shown;
    }
    std::string kept;
    std::size_t count = 0;
    for (const std::string& character : text_services::characters(shown)) {
        // Stops at the 33rd character or at the one that would take the name past 256 bytes: with
        // 250 bytes kept, a character of 8 ends it. Characters are added whole and none is skipped
        // to fit a later one, so the result is a true beginning of the name.
        if (++count > kNicknameCharacters || kept.size() + character.size() > kNicknameCharacters * kBytesPerCharacter) break;
        kept += character;
    }
    return kept;
}

} // namespace devserver

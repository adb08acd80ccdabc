#pragma once
// The one gate every field of a request passes before any route reads it (fieldRefusal), and the
// bounds of the free-form texts the peer takes and keeps, so that no field of a request (a form
// field or a query value) makes a record of megabytes, nor a page of records that copy it, and
// no text another person is shown can hide what it says.
// - Any field (its key and its value) is UTF-8 text: bytes that are not are refused ("The field
//   %@ is not valid UTF-8 text", or "A field is not valid UTF-8 text" for a key that is no plain
//   name), so no route counts, keeps or shows them.
// - Any field: at most kFieldCharacters characters, far more than any box of the app takes (a
//   street, a document number, a list of picture paths, a push token), so that a route's own rule
//   still speaks for a text of a few thousand characters (a password's "8-24 characters") while
//   no record keeps more than a few kilobytes a field; refused before anything is read with
//   kParamError "The field %@ is too long: at most 8192 characters" (naming the field's key, or
//   "A field is too long: …" for a key that is no plain name).
// - Characters are counted as a person counts them (text_services::characterCount, the
//   platform's one counter: a flag or an accented letter is one), and a text is held to
//   kBytesPerCharacter bytes a character of its bound besides (one character of a thousand
//   combining marks is no short text): past either, it is too long.
// - No field but a password holds a character that changes how text around it reads rather than
//   being read itself: controls (C0 with tab and the line breaks, DEL, C1), the line and paragraph
//   separators, the direction marks, embeddings, overrides and isolates (U+200E, U+200F, U+061C,
//   U+202A..U+202E, U+2066..U+2069) and the byte-order mark U+FEFF. Every such field is one line
//   the app takes from one box, and many are shown to another person (a nickname in a payee's
//   look-up, names on a card or an address, a card's cancellation reason): "Bob" followed by
//   U+202E is refused, not kept. Refused, not dropped: what is kept is what was sent, and the
//   person who sent it is told ("The field %@ holds a control or text-direction character").
//   A password is compared, never shown, and may have been set before this rule: it is left as
//   it is.
// - The nickname: at most kNicknameCharacters ("Nickname is too long: at most 32 characters"),
//   as long as a name the screens show whole in a payee's row; the app's field has no rule of
//   its own. What the peer shows and a record copies of a name (a payee's look-up and row, a
//   transfer's fund-flow titles) is cut to the same bound (boundedName), names kept before the
//   bound included, and a name kept before the rule on characters is shown without them.
// - The locale: a language tag ("en", "zh-Hans", "pt_BR") of letters, digits, "-" and "_", at
//   most kLocaleCharacters (the longest tag a system needs to keep), or none (""): "Locale must be
//   a language tag such as en or zh-Hans".
// - The invitation code given at sign-up (kept as it was sent): at most kInviteCodeCharacters (the
//   peer's own codes have six): "The invitation code is too long: at most 32 characters".
// - An e-mail address: at most 254 characters, as the mail system takes (isEmailAddress).
// Each refusal changes nothing and is answered in the request's language (PeerTexts.hpp).
#include "devserver/http/Answer.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

struct ReceivedRequest;

namespace devserver {

inline constexpr std::size_t kFieldCharacters = 8192;
inline constexpr std::size_t kNicknameCharacters = 32;
inline constexpr std::size_t kLocaleCharacters = 35;
inline constexpr std::size_t kInviteCodeCharacters = 32;
inline constexpr std::size_t kBytesPerCharacter = 8;

// Whether UTF-8 text is within `characters` characters (and kBytesPerCharacter bytes each).
bool withinCharacters(std::string_view text, std::size_t characters);

// The refusal of a request with a form field or a query value (its key or its value) that is not
// UTF-8, is past kFieldCharacters, or holds a control or text-direction character (a password's
// value excepted); nothing otherwise.
std::optional<Answer> fieldRefusal(const ReceivedRequest& request);

// The refusals of a nickname, a locale and an invitation code past their bounds or forms.
std::optional<Answer> nicknameRefusal(const std::string& nickname);
std::optional<Answer> localeRefusal(const std::string& locale);
std::optional<Answer> inviteCodeRefusal(const std::string& code);

// A name as the peer shows it and a record copies it: its first kNicknameCharacters characters.
// A name kept before the rules above is shown safely too: bytes that are not UTF-8 read as U+FFFD,
// and the characters fieldRefusal refuses are dropped.
std::string boundedName(const std::string& name);

} // namespace devserver

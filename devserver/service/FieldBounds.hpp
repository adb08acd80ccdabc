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
// - No field but a password holds a character that is not read as itself, by Unicode's own
//   classes through the platform's text service (text_services::forEachReading): one that changes
//   how the text around it reads (controls: C0 with tab and the line breaks, DEL, C1; the line
//   and paragraph separators; the direction marks, embeddings, overrides and isolates), refused
//   with "The field %@ holds a control or text-direction character"; or one that shows nothing or
//   means nothing yet (Default_Ignorable_Code_Point, format, private use, unassigned and
//   noncharacters: U+200B, U+2060, U+FEFF, the soft hyphen, tag characters, U+3164, U+180E, U+E000
//   and the like), refused with "The field %@ holds an invisible or unassigned character". What
//   ordinary names need is text: variation selectors after a character (an emoji's form), the
//   joiner inside an emoji sequence, the joiner and non-joiner between letters of a joining script
//   or after a virama (Persian, Arabic, the Indic scripts). Every such field is one line the app
//   takes from one box, and many are shown to another person (a nickname in a payee's look-up,
//   names on a card or an address, a card's cancellation reason): "Bob" followed by U+202E or by
//   U+200B is refused, not kept. Refused, not dropped: what is kept is what was sent, and the
//   person who sent it is told. A password is compared, never shown, and may have been set before
//   this rule: it is left as it is.
// - A field a person types and is shown the refusal of is named in the person's words, in the
//   request's language: the nickname's ("Nickname is not valid UTF-8 text", "昵称含有控制字符或文字方向
//   字符"); any other field by its key.
// - The nickname: at most kNicknameCharacters ("Nickname is too long: at most 32 characters"),
//   as long as a name the screens show whole in a payee's row; the app's field has no rule of
//   its own. A nickname sent has a visible character (one shown that is no white space): a name of
//   spaces, of fillers or of nothing is refused ("Nickname has no visible character"). What the
//   peer shows and a record copies of a name (a payee's look-up and row, a transfer's fund-flow
//   titles) is cut to the same bound (boundedName), names kept before the bound included, and a
//   name kept before the rule on characters is shown without those it refuses.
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
// UTF-8, is past kFieldCharacters, or holds a character that is not read as itself (a password's
// value excepted); nothing otherwise.
std::optional<Answer> fieldRefusal(const ReceivedRequest& request);

// The refusals of a nickname (past its bound, or with no visible character), a locale and an
// invitation code past their bounds or forms.
std::optional<Answer> nicknameRefusal(const std::string& nickname);
std::optional<Answer> localeRefusal(const std::string& locale);
std::optional<Answer> inviteCodeRefusal(const std::string& code);

// A name as the peer shows it and a record copies it: its first kNicknameCharacters characters.
// A name kept before the rules above is shown safely too: bytes that are not UTF-8 read as U+FFFD,
// and the characters fieldRefusal refuses are dropped.
std::string boundedName(const std::string& name);

} // namespace devserver

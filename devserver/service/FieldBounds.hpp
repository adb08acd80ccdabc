#pragma once
// Bounds of the free-form texts the peer takes and keeps, so that no field of a request (a form
// field or a query value) makes a record of megabytes, nor a page of records that copy it.
// - Any field: at most kFieldCharacters characters (code points), far more than any box of the
//   app takes (a street, a document number, a list of picture paths, a push token), so that a
//   route's own rule still speaks for a text of a few thousand characters (a password's "8-24
//   characters") while no record keeps more than a few kilobytes a field; refused before anything
//   is read with kParamError "The field %@ is too long: at most 8192 characters" (naming the
//   field's key, or "A field is too long: …" for a key past 64 bytes).
// - The nickname: at most kNicknameCharacters ("Nickname is too long: at most 32 characters"),
//   as long as a name the screens show whole in a payee's row; the app's field has no rule of
//   its own. What a record copies of a name (a transfer's fund-flow titles, a payee's row) is cut
//   to the same bound (boundedName), names kept before the bound included.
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

// The number of characters (code points) of UTF-8 text.
std::size_t characterCount(std::string_view text);

// The refusal of a request with a form field or a query value past kFieldCharacters; nothing
// otherwise.
std::optional<Answer> fieldBoundRefusal(const ReceivedRequest& request);

// The refusals of a nickname, a locale and an invitation code past their bounds or forms.
std::optional<Answer> nicknameRefusal(const std::string& nickname);
std::optional<Answer> localeRefusal(const std::string& locale);
std::optional<Answer> inviteCodeRefusal(const std::string& code);

// A name as a record copies it: its first kNicknameCharacters characters.
std::string boundedName(const std::string& name);

} // namespace devserver

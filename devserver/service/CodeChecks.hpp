#pragma once
// The sandbox's answers to the limits of verification codes (CodeStore.hpp), one message for
// each refusal, the same on every route that takes or sends a code:
// - a wrong code: kVerifyCodeError, "Verification code error";
// - no code was sent: kVerifyCodeError, "No verification code was sent to this address";
// - older than ten minutes: kVerifyCodeError, "The verification code has expired; ask for a new one";
// - five wrong tries: kVerifyCodeLimit, "Too many wrong tries; ask for a new verification code";
// - a new code within a minute of the last: kVerifyCodeTooFrequently, "Wait N seconds before
//   asking for a new code" ("1 second" for one).
#include "devserver/http/Answer.hpp"

#include <optional>
#include <string>

namespace devserver {

struct SandboxState;

// The refusal of `code` for the destination and channel at the peer's clock (a wrong try is
// counted); nothing when it is the right one.
std::optional<Answer> codeRefusal(SandboxState& state, const std::string& dest, const std::string& type,
                                  const std::string& code);

// The refusal of a new code for the destination and channel at the peer's clock; nothing when
// one may be sent now.
std::optional<Answer> resendRefusal(SandboxState& state, const std::string& dest, const std::string& type);

} // namespace devserver

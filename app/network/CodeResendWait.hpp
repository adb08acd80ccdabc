#pragma once
// A refused request for a new verification code: the server answers verifyCodeTooFrequently
// (632) with "wait N seconds before asking for a new code" while a code it sent to the address
// less than a minute ago is still there to be used. Every screen that asks for a code (the
// e-mail code sheet, the sign-up and recovery code pages, the phone rows' "Get Code") turns such
// an answer into a wait with this one helper: it tells the person once, in the app's language,
// that the code already sent still works, and runs its get-code countdown for the seconds the
// server named, as after a sent code.
//
//     if (const auto wait = Common::codeResendWait(code, msg)) {
//         Common::showToast(wait->message);
//         startCountdown(wait->seconds);
//     }
#include <cstdint>
#include <optional>
#include <string>

namespace Common {

// The seconds a code screen counts down after a sent code.
inline constexpr int kCodeResendSeconds = 60;

struct CodeResendWait {
    int seconds = kCodeResendSeconds; // until a new code may be asked for
    std::string message;              // what the screen tells, once
};

// For a 632: the first whole number of the server's message (whatever its language) as the
// seconds, when it is from 1 to 600, else kCodeResendSeconds; and RS::verify_Code_Still_Valid().
// Nothing for any other result. Each wait is logged ("[ CODE WAIT ]" and its seconds), so a run's
// log shows one for every refused new code a screen told.
std::optional<CodeResendWait> codeResendWait(std::int64_t code, const std::string& msg);

} // namespace Common

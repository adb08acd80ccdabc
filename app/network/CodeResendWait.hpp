#pragma once
// The answer to a request for a new verification code, as every screen that asks for one tells
// it (the e-mail code sheet, the sign-up and recovery forms and the code page's Resend, the phone
// rows' "Get Code"):
// - sent: the get-code countdown runs kCodeResendSeconds, nothing is told;
// - a 632 (verifyCodeTooFrequently, "wait N seconds before asking for a new code"): a code the
//   server sent less than a minute ago is still there to be used. The screen tells once, in the
//   app's language, that the code already sent still works, and counts down the seconds the
//   server named, as after a sent code;
// - any other refusal (631, "Too many wrong codes for this address; try again in 57 minutes",
//   a parameter error, no answer at all): no code went out, so no countdown starts; the screen
//   tells the refusal once, in the server's words (which come in the request's language), or
//   the app's network-error text where the request layer has not spoken already
//   (Common::refusalText).
//
//     const auto answer = Common::codeSendAnswer(code, msg);
//     if (answer.told) {
//         Common::showToast(answer.told);
//     }
//     if (answer.countdown) {
//         startCountdown(*answer.countdown);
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

struct CodeSendAnswer {
    // The seconds to count down: a code went out, or one sent before still works (632). None
    // when no code can be used: the screen starts no countdown and keeps its button usable.
    std::optional<int> countdown;
    // What the screen tells, once: the wait's message, or the refusal. None after a sent code
    // and where the request layer has told the refusal itself.
    std::optional<std::string> told;
};

// The one reading of a code request's answer (above): codeResendWait, then refusalText.
CodeSendAnswer codeSendAnswer(std::int64_t code, const std::string& msg);

} // namespace Common

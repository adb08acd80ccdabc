#include "devserver/service/CodeChecks.hpp"

#include "devserver/service/SandboxState.hpp"
#include "devserver/service/SandboxSupport.hpp"

namespace devserver {

using namespace sandbox;

std::optional<Answer> channelRefusal(const std::string& dest, const std::string& type)
{
    if ((type == "EMAIL" && isEmailAddress(dest)) || (type == "PHONE" && isPhoneDestination(dest))) {
        return std::nullopt;
    }
    return Answer::envelope(kParamError, "Type must be EMAIL for an e-mail address or PHONE for a phone number");
}

namespace {

// Too many wrong tries of the address lately: the wait, in whole minutes or hours (rounded up, so
// that a try at the time told is checked).
Answer heldAnswer(std::int64_t wait)
{
    const std::int64_t minutes = (wait + 59'999) / 60'000;
    const std::int64_t hours = (minutes + 59) / 60;
    if (minutes <= 1) {
        return Answer::envelope(kVerifyCodeLimit, "Too many wrong codes for this address; try again in 1 minute");
    }
    if (minutes < 60) {
        return Answer::envelope(kVerifyCodeLimit, "Too many wrong codes for this address; try again in " +
                                                      std::to_string(minutes) + " minutes");
    }
    if (hours == 1) {
        return Answer::envelope(kVerifyCodeLimit, "Too many wrong codes for this address; try again in 1 hour");
    }
    return Answer::envelope(kVerifyCodeLimit, "Too many wrong codes for this address; try again in " +
                                                  std::to_string(hours) + " hours");
}

} // namespace

std::optional<Answer> codeRefusal(SandboxState& state, const std::string& dest, const std::string& type,
                                  const std::string& code)
{
    switch (state.codes.check(dest, type, code, state.now())) {
    case CodeStore::Check::right:
        return std::nullopt;
    case CodeStore::Check::none:
        return Answer::envelope(kVerifyCodeError, "No verification code was sent to this address");
    case CodeStore::Check::expired:
        return Answer::envelope(kVerifyCodeError, "The verification code has expired; ask for a new one");
    case CodeStore::Check::exhausted:
        return Answer::envelope(kVerifyCodeLimit, "Too many wrong tries; ask for a new verification code");
    case CodeStore::Check::spent:
        return Answer::envelope(kVerifyCodeError, "The verification code has already been used; ask for a new one");
    case CodeStore::Check::held:
        return heldAnswer(state.codes.heldFor(dest, state.now()));
    case CodeStore::Check::wrong:
        break;
    }
    return Answer::envelope(kVerifyCodeError, "Verification code error");
}

void spendCode(SandboxState& state, const std::string& dest, const std::string& type)
{
    state.codes.spend(dest, type);
}

std::optional<Answer> resendRefusal(SandboxState& state, const std::string& dest)
{
    if (const std::int64_t held = state.codes.heldFor(dest, state.now()); held > 0) {
        return heldAnswer(held);
    }
    const std::int64_t wait = state.codes.waitBeforeNext(dest, state.now());
    if (wait == 0) {
        return std::nullopt;
    }
    const std::int64_t seconds = (wait + 999) / 1000;
    return Answer::envelope(kVerifyCodeTooFrequently, "Wait " + std::to_string(seconds) +
                                                          (seconds == 1 ? " second" : " seconds") +
                                                          " before asking for a new code");
}

} // namespace devserver

#include "devserver/service/CodeChecks.hpp"

#include "devserver/service/SandboxState.hpp"
#include "devserver/service/SandboxSupport.hpp"

namespace devserver {

using namespace sandbox;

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
    case CodeStore::Check::wrong:
        break;
    }
    return Answer::envelope(kVerifyCodeError, "Verification code error");
}

std::optional<Answer> resendRefusal(SandboxState& state, const std::string& dest, const std::string& type)
{
    const std::int64_t wait = state.codes.waitBeforeNext(dest, type, state.now());
    if (wait == 0) {
        return std::nullopt;
    }
    const std::int64_t seconds = (wait + 999) / 1000;
    return Answer::envelope(kVerifyCodeTooFrequently, "Wait " + std::to_string(seconds) +
                                                          (seconds == 1 ? " second" : " seconds") +
                                                          " before asking for a new code");
}

} // namespace devserver

#include "devserver/service/PasswordChecks.hpp"

#include "devserver/service/Askers.hpp"
#include "devserver/service/CodeChecks.hpp"
#include "devserver/service/SandboxState.hpp"
#include "devserver/service/SandboxSupport.hpp"
#include "devserver/store/AddressKey.hpp"
#include "protocol/PasswordRule.hpp"

namespace devserver {

namespace {
const std::string kWrongPassword = "password";
constexpr std::int64_t kMinute = 60'000;
} // namespace

std::optional<Answer> passwordRuleRefusal(const std::string& password)
{
    if (followsPasswordRule(password)) {
        return std::nullopt;
    }
    return Answer::envelope(sandbox::kParamError, "8-24 characters");
}

std::optional<Answer> passwordRefusal(SandboxState& state, const ReceivedRequest& request, const std::string& email,
                                      const std::string& stored, const std::string& tried, const Answer& wrong)
{
    state.codes.settle(state.now());
    const std::string asker = askerOf(state, request, email);
    const std::string account = addressKey(email);
    const std::int64_t wait =
        state.attempts.wait(kWrongPassword, {{"subject", account}, {"holder", asker}},
                            {{kWrongPasswordsPerQuarter, 15 * kMinute},
                             {kWrongPasswordsPerHour, 60 * kMinute},
                             {kWrongPasswordsPerDay, 24 * 60 * kMinute}},
                            state.now());
    if (wait > 0) {
        return waitAnswer(kPasswordTriesLimit, "Too many wrong passwords for this account", wait);
    }
    if (tried == stored) {
        return std::nullopt;
    }
    state.attempts.record(kWrongPassword, account, asker, state.now());
    return wrong;
}

} // namespace devserver

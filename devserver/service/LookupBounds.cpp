/*
 * Decides whether an account may look up one more user: it asks the attempt log how long the
 * account must still wait, and either words that wait as a refusal or records this look-up and
 * lets it through.
 */
#include "devserver/service/LookupBounds.hpp"

#include "devserver/http/ReceivedRequest.hpp"
#include "devserver/service/CodeChecks.hpp"
#include "devserver/service/SandboxState.hpp"
#include "devserver/service/SandboxSupport.hpp"
#include "devserver/store/CodeStore.hpp"

#include <string>

namespace devserver {

namespace {
const std::string kLookup = "lookup";
const std::string kAccountHolder = "account";
} // namespace

std::optional<Answer> lookupRefusal(SandboxState& state, std::int64_t account)
{
    const std::int64_t now = state.now();
    state.codes.settle(now); // a stamp from a clock stepped back counts as now
    const std::string subject = std::to_string(account);
    if (const std::int64_t wait = state.attempts.wait(kLookup, {{"subject", subject}, {"holder", kAccountHolder}},
                                                      {{kLookupsPerAccountPerHour, CodeStore::kHourMilliseconds}}, now)) {
        return waitAnswer(sandbox::kParamError, "Too many look-ups by this account", wait);
    }
    // Reached only when no wait was left, so a refused look-up is not recorded here and does not
    // count against the account.
    state.attempts.record(kLookup, subject, kAccountHolder, now);
    return std::nullopt;
}

} // namespace devserver

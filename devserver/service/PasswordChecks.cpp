/*
 * Judges passwords tried and set, and turns the outcome into the answer a route gives.
 * passwordRefusal goes from the account's hold to the network's hold for strangers, then to the
 * comparison, and counts a password only once it is known to be wrong; unknownAccountAnswer takes
 * the same network steps without an account. Slow digests go through state.passwordWork when it is
 * set. An empty result from there means the caller returns passwordWorkAnswer() and is run again
 * later.
 */
#include "devserver/service/PasswordChecks.hpp"

#include "devserver/service/Askers.hpp"
#include "devserver/service/CodeChecks.hpp"
#include "devserver/http/ReceivedRequest.hpp"
#include "devserver/service/NetworkBounds.hpp"
#include "devserver/service/SandboxState.hpp"
#include "devserver/service/SandboxSupport.hpp"
#include "devserver/store/AddressKey.hpp"
#include "devserver/service/PasswordWork.hpp"
#include "devserver/store/PasswordDigest.hpp"
#include "protocol/PasswordRule.hpp"

namespace devserver {

namespace {
const std::string kWrongPassword = "password";
// A kind of its own keeps the rows keyed by network apart from those keyed by account.
const std::string kWrongPasswordFromNetwork = "network-password";
constexpr std::int64_t kMinute = 60'000;

// The wait of the request's networks for strangers' wrong passwords, in words; nothing when none
// holds it.
std::optional<Answer> networkRefusal(SandboxState& state, const ReceivedRequest& request)
{
    const auto held =
        networkWait(state.attempts, kWrongPasswordFromNetwork, request.remoteAddress, wrongPasswordsPerHour, state.now());
    if (!held) {
        return std::nullopt;
    }
    return waitAnswer(kPasswordTriesLimit,
                      held->scope == Network::Scope::address ? "Too many wrong passwords from this network address"
                                                             : "Too many wrong passwords from this network",
                      held->wait);
}

// Whether `tried` is the password kept as `stored`: an interim form is checked at once with the
// store's key, a slow digest by the request's password work (nothing while it is to be done).
std::optional<bool> storedPasswordMatches(SandboxState& state, const std::string& stored, const std::string& tried)
{
    if (isInterimPasswordDigest(stored)) {
        return interimPasswordMatches(state.store.key(), stored, tried);
    }
    if (!isPasswordDigest(stored)) {
        // False and not an empty result, which passwordRefusal would take for work still to be
        // done. A stored value in neither form matches no password.
        return false;
    }
    // Without password work the digest is computed right here, on the calling thread.
    return state.passwordWork ? state.passwordWork->matches(stored, tried) : passwordMatches(stored, tried);
}

} // namespace

Answer passwordWorkAnswer()
{
    return Answer::envelope(500, "The server's store is busy"); // Sandbox::kBusyMessage, should it ever be sent
}

std::optional<std::string> newPasswordDigest(SandboxState& state, const std::string& password)
{
    return state.passwordWork ? state.passwordWork->digestOf(password) : passwordDigest(password);
}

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
    // The three windows are asked together, and any of them can hold the asker: ten wrong
    // passwords in the last 15 minutes are enough, although the hour's 20 and the day's 40 are not
    // reached.
    const std::int64_t wait =
        state.attempts.wait(kWrongPassword, {{"subject", account}, {"holder", asker}},
                            {{kWrongPasswordsPerQuarter, 15 * kMinute},
                             {kWrongPasswordsPerHour, 60 * kMinute},
                             {kWrongPasswordsPerDay, 24 * 60 * kMinute}},
                            state.now());
    if (wait > 0) {
        return waitAnswer(kPasswordTriesLimit, "Too many wrong passwords for this account", wait);
    }
    // Strangers' wrong passwords are counted per network too, over all accounts; the owner's
    // session and known devices neither count nor are held there.
    const bool stranger = asker.empty();
    if (stranger) {
        if (auto refusal = networkRefusal(state, request)) {
            return refusal;
        }
    }
    const auto matches = storedPasswordMatches(state, stored, tried);
    // Nothing has been recorded up to here, so a run that stops for the password work and is
    // repeated counts a wrong password once, not twice.
    if (!matches) {
        return passwordWorkAnswer();
    }
    // Only here is the right password at hand in clear, so only here can the interim form give way
    // to a slow digest. If that digest is still to be made, the stored form is left as it is, and
    // the repeated run comes back to this step.
    if (*matches && isInterimPasswordDigest(stored)) {
        const auto digest = newPasswordDigest(state, tried);
        if (!digest) {
            return passwordWorkAnswer();
        }
        state.accounts.setPasswordDigest(email, *digest);
    }
    if (*matches) {
        return std::nullopt;
    }
    // Recorded under the same account and asker that the wait above reads. A stranger's wrong
    // password is counted for the networks as well.
    state.attempts.record(kWrongPassword, account, asker, state.now());
    if (stranger) {
        recordFromNetworks(state.attempts, kWrongPasswordFromNetwork, request.remoteAddress, state.now());
    }
    return wrong;
}

void endWrongPasswords(SandboxState& state, const std::string& email, const std::string& holder)
{
    if (!holder.empty()) {
        // Names the same kind, subject and holder that passwordRefusal records under, so the
        // counts of other askers for this account stay.
        state.attempts.forget(kWrongPassword, {{"subject", addressKey(email)}, {"holder", holder}});
    }
}

Answer unknownAccountAnswer(SandboxState& state, const ReceivedRequest& request, const Answer& unknown)
{
    state.codes.settle(state.now());
    if (auto refusal = networkRefusal(state, request)) {
        return *refusal;
    }
    // Shares its kind and its networks with passwordRefusal: 30 sign-ins to unknown addresses and
    // 20 wrong passwords of strangers, all from one network address within an hour, together reach
    // its 50. A try refused above is not counted.
    recordFromNetworks(state.attempts, kWrongPasswordFromNetwork, request.remoteAddress, state.now());
    return unknown;
}

} // namespace devserver

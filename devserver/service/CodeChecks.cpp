#include "devserver/service/CodeChecks.hpp"

#include "devserver/http/ReceivedRequest.hpp"
#include "devserver/service/Askers.hpp"
#include "devserver/service/NetworkBounds.hpp"
#include "devserver/service/SandboxState.hpp"
#include "devserver/service/SandboxSupport.hpp"
#include "devserver/store/AddressKey.hpp"

#include <iostream>

namespace devserver {

using namespace sandbox;

namespace {

const std::string kSend = "send";
// SMS codes a signed-in account asked for (any account may verify a number, so every one counts
// as a number's owner): by account ("holder", kSmsSendsPerAccountPerHour) and by account and
// number ("subject" too, kSmsSendsPerAccountPerNumberPerHour), and counted in its networks' sends
// as well.
const std::string kAccountSmsSend = "account-sms-send";
constexpr std::int64_t kHour = CodeStore::kHourMilliseconds;

// Too many wrong tries of the address lately: the wait, rounded up, so that a try at the time
// told is checked.
Answer heldAnswer(std::int64_t wait)
{
    return waitAnswer(kVerifyCodeLimit, "Too many wrong codes for this address", wait);
}

// The asker of the request at the peer's clock, with the store settled at that clock.
std::string settledAsker(SandboxState& state, const ReceivedRequest& request, const std::string& dest)
{
    state.codes.settle(state.now());
    return askerOf(state, request, dest);
}

bool isAccountSms(const std::string& asker, const std::string& dest)
{
    return asker.starts_with("account:") && isPhoneDestination(dest);
}

// Strangers' sends past a bound of the request's networks (NetworkBounds.hpp).
std::optional<Answer> sendBoundRefusal(SandboxState& state, const ReceivedRequest& request)
{
    const auto held = networkWait(state.attempts, kSend, request.remoteAddress, sendsPerHour, state.now());
    if (!held) {
        return std::nullopt;
    }
    return waitAnswer(kVerifyCodeLimit,
                      held->scope == Network::Scope::address ? "Too many codes asked for from this network address"
                                                             : "Too many codes asked for from this network",
                      held->wait);
}

// The sends the network bounds count (strangers' codes and signed-in accounts' SMS codes) in the
// hour before `now`: a row each names its address.
int sendsInAll(const SandboxState& state)
{
    return state.attempts.count(kSend, {{"holder", kAddressScopeName}}, state.now() - kHour);
}

// Whether those reach kSendsInAllPerHour (read as a bound: no more than that many rows).
bool manySendsInAll(const SandboxState& state)
{
    return state.attempts.wait(kSend, {{"holder", kAddressScopeName}}, {{kSendsInAllPerHour, kHour}}, state.now()) > 0;
}

// A send the network bounds count, counted for its networks; the operator is told on standard
// error when the sends of the last hour reach kSendsInAllPerHour (a flood to look at; no one is
// refused for it).
void recordSend(SandboxState& state, const ReceivedRequest& request)
{
    const bool many = manySendsInAll(state);
    recordFromNetworks(state.attempts, kSend, request.remoteAddress, state.now());
    if (!many && manySendsInAll(state)) {
        std::cerr << "peer: " << kSendsInAllPerHour << " codes (strangers' codes and accounts' SMS codes) were sent in the last hour\n";
    }
}

} // namespace

std::string sendsAlarm(const SandboxState& state)
{
    const int sends = sendsInAll(state);
    return std::string(sends >= kSendsInAllPerHour ? "ALARM: " : "") +
           "codes sent to strangers and accounts' SMS codes in the last hour: " + std::to_string(sends) +
           " (an alarm at " + std::to_string(kSendsInAllPerHour) + ")";
}

Answer waitAnswer(int code, const std::string& lead, std::int64_t wait)
{
    const std::string text = lead + "; try again in " + waitInWords(wait); // PeerTexts.cpp has each lead's rows
    Answer answer = Answer::envelope(code, text);
    answer.tellsWait = true;
    return answer;
}

std::optional<Answer> channelRefusal(const std::string& dest, const std::string& type)
{
    if ((type == "EMAIL" && isEmailAddress(dest)) || (type == "PHONE" && isPhoneDestination(dest))) {
        return std::nullopt;
    }
    return Answer::envelope(kParamError, "Type must be EMAIL for an e-mail address or PHONE for a phone number");
}

std::optional<Answer> codeRefusal(SandboxState& state, const ReceivedRequest& request, const std::string& dest,
                                  const std::string& type, const std::string& code)
{
    const std::string asker = settledAsker(state, request, dest);
    switch (state.codes.check(dest, type, asker, code, state.now())) {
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
        return heldAnswer(state.codes.heldFor(dest, asker, state.now()));
    case CodeStore::Check::wrong:
        break;
    }
    return Answer::envelope(kVerifyCodeError, "Verification code error");
}

void spendCode(SandboxState& state, const ReceivedRequest& request, const std::string& dest, const std::string& type)
{
    state.codes.spend(dest, type, askerOf(state, request, dest));
}

std::optional<Answer> resendRefusal(SandboxState& state, const ReceivedRequest& request, const std::string& dest)
{
    const std::string asker = settledAsker(state, request, dest);
    if (const std::int64_t held = state.codes.heldFor(dest, asker, state.now()); held > 0) {
        return heldAnswer(held);
    }
    // The minute between codes is the asker's own: another account's asks for the number never
    // hold this one's.
    const std::int64_t wait = state.codes.waitBeforeNext(dest, asker, state.now());
    if (wait > 0) {
        const std::int64_t seconds = (wait + 999) / 1000;
        Answer answer = Answer::envelope(kVerifyCodeTooFrequently, "Wait " + std::to_string(seconds) +
                                                                       (seconds == 1 ? " second" : " seconds") +
                                                                       " before asking for a new code");
        answer.tellsWait = true;
        return answer;
    }
    const bool accountSms = isAccountSms(asker, dest);
    if (accountSms) {
        if (const auto many = state.attempts.wait(kAccountSmsSend, {{"holder", asker}},
                                                  {{kSmsSendsPerAccountPerHour, kHour}}, state.now());
            many > 0) {
            return waitAnswer(kVerifyCodeLimit, "Too many SMS codes asked for by this account", many);
        }
        if (const auto many = state.attempts.wait(kAccountSmsSend, {{"subject", addressKey(dest)}, {"holder", asker}},
                                                  {{kSmsSendsPerAccountPerNumberPerHour, kHour}}, state.now());
            many > 0) {
            return waitAnswer(kVerifyCodeLimit, "Too many SMS codes to this number asked for by this account", many);
        }
    }
    return asker.empty() || accountSms ? sendBoundRefusal(state, request) : std::nullopt;
}

void codeSent(SandboxState& state, const ReceivedRequest& request, const std::string& dest, const std::string& type,
              const std::string& code)
{
    const std::string asker = askerOf(state, request, dest);
    state.codes.issue(dest, type, asker, code, state.now());
    if (isAccountSms(asker, dest)) {
        state.attempts.record(kAccountSmsSend, addressKey(dest), asker, state.now());
    }
    if (asker.empty() || isAccountSms(asker, dest)) {
        recordSend(state, request);
    }
}

} // namespace devserver

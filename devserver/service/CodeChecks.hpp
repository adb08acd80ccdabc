#pragma once
// The sandbox's answers to the limits of verification codes (CodeStore.hpp), one message for
// each refusal, the same on every route that takes or sends a code:
// - a channel other than "EMAIL" (an e-mail address) or "PHONE" (a phone number), or one that
//   does not fit the address: kParamError, "Type must be EMAIL for an e-mail address or PHONE
//   for a phone number";
// - a wrong code: kVerifyCodeError, "Verification code error";
// - no code was sent: kVerifyCodeError, "No verification code was sent to this address";
// - older than ten minutes: kVerifyCodeError, "The verification code has expired; ask for a new one";
// - five wrong tries: kVerifyCodeLimit, "Too many wrong tries; ask for a new verification code";
// - already used: kVerifyCodeError, "The verification code has already been used; ask for a new one";
// - a new code within a minute of the last to the address (on any channel):
//   kVerifyCodeTooFrequently, "Wait N seconds before asking for a new code" ("1 second" for one);
// - any code of an address, right or wrong, and a new code for it, while it is held after too
//   many wrong tries (ten in an hour or twenty in a day, CodeStore.hpp): kVerifyCodeLimit, "Too
//   many wrong codes for this address; try again in N minutes" (under an hour, rounded up; "1
//   minute" for one) or "… in N hours" ("1 hour"). It is told as a wait, since a stranger may have
//   made the tries: the account and its password are as they were.
// - a new code asked for by strangers past the bounds of sends of the request's networks (its
//   address and the prefixes it lies in, each with its own figure in any hour, NetworkBounds.hpp):
//   kVerifyCodeLimit, "Too many codes asked for from this network address; try again in N
//   minutes" or "Too many codes asked for from this network; …". What the network bounds count
//   in all (strangers' codes and signed-in accounts' SMS codes) is no refusal: when it reaches kSendsInAllPerHour in an hour the peer says so on standard error
//   and in the operator's status (sendsAlarm), and a newcomer on another network still gets its
//   code.
//
// Each address's codes and counts are kept apart by who asks (Askers.hpp): its account's
// signed-in session, a device the account knows, a signed-in account asking SMS codes, or
// strangers; what strangers do never holds the owner. The bounds of sends hold strangers and a
// signed-in account's SMS codes: the owner's e-mail codes are bounded by the minute between its
// own codes. Any account may verify a number, so every one counts as a number's owner: its SMS
// codes share one count per account, however many times it signed in (kSmsSendsPerAccountPerHour,
// kVerifyCodeLimit "Too many SMS codes asked for by this account; try again in …"), of which at
// most kSmsSendsPerAccountPerNumberPerHour go to one number ("Too many SMS codes to this number
// asked for by this account; …"), so texting one person takes many accounts, which the network
// bounds of sign-up limit. The minute between codes is each account's own
// (kVerifyCodeTooFrequently, "Wait N seconds …"): another account asking for the number never
// holds the account's code. They count in their networks' sends. Every check first settles the store at the peer's clock
// (CodeStore::settle): a stamp from its future is treated as now.
//
// A code serves one operation. A route that takes a code checks it with codeRefusal before it
// writes anything and, once the operation has succeeded, spends it with spendCode in the same
// request; a refusal after the check leaves the code as it was. The routes that spend a code:
// POST "/user/auth/register", PUT "/user/auth/password/reset", PUT "/user/info/update/email"
// (both codes) and PUT "/user/info/update/identity/audit" (the SMS code); PUT
// "/user/auth/destruction" removes the account's codes with the account. PUT
// "/user/vcode/verify" only checks: the app verifies a code, then sends the operation with the
// same code (or, for an operation that carries none, acts on the verification alone: a verified
// code of the signed-in account's own address proves its sign-in for one of the operations the
// app asks it for, which spends the code when it succeeds, OperationProofs.hpp).
#include "devserver/http/Answer.hpp"

#include <cstdint>
#include <optional>
#include <string>

struct ReceivedRequest;

namespace devserver {

struct SandboxState;

inline constexpr int kSmsSendsPerAccountPerHour = 20;
inline constexpr int kSmsSendsPerAccountPerNumberPerHour = 5;
inline constexpr int kSendsInAllPerHour = 600;

// The operator's line on the sends the network bounds counted in the last hour (strangers'
// codes and signed-in accounts' SMS codes): "codes sent to strangers and accounts' SMS codes in
// the last hour: N (an alarm at 600)", led by "ALARM: " once N reaches kSendsInAllPerHour.
std::string sendsAlarm(const SandboxState& state);

// A hold (Answer::tellsWait) of `code` with `lead` and the wait in words ("…; try again in 12
// minutes", AttemptLog.hpp).
Answer waitAnswer(int code, const std::string& lead, std::int64_t wait);

// The refusal of a channel for the address: nothing for "EMAIL" with an e-mail address and
// "PHONE" with a phone number.
std::optional<Answer> channelRefusal(const std::string& dest, const std::string& type);

// The refusal of `code` for the address and channel, for the request's asker at the peer's
// clock (a wrong try is counted); nothing when it is the right one.
std::optional<Answer> codeRefusal(SandboxState& state, const ReceivedRequest& request, const std::string& dest,
                                  const std::string& type, const std::string& code);

// The asker's code of the address and channel has served its operation (after codeRefusal
// passed it).
void spendCode(SandboxState& state, const ReceivedRequest& request, const std::string& dest, const std::string& type);

// The refusal of a new code for the address and the request's asker at the peer's clock (held,
// within a minute of its last, or past the bounds of sends); nothing when one may be sent now.
std::optional<Answer> resendRefusal(SandboxState& state, const ReceivedRequest& request, const std::string& dest);

// Keeps `code` as the asker's new code of the address and channel, counted among the sends.
void codeSent(SandboxState& state, const ReceivedRequest& request, const std::string& dest, const std::string& type,
              const std::string& code);

} // namespace devserver

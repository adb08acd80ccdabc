#pragma once
// The sandbox's answers about passwords, the same on every route that takes or sets one:
// - a password set (sign-up, reset, change) that does not follow the app's rule
//   (protocol/PasswordRule.hpp): kParamError, "8-24 characters" (the app's own words);
// - a password tried (sign-in, and the old password of a change) while the account is held for
//   the asker: kPasswordTriesLimit, "Too many wrong passwords for this account; try again in N
//   minutes" ("… in N hours"; AttemptLog.hpp's words), checked before the password is compared;
// - a password tried by a stranger (no session, no known device) while the request's network is
//   held: kPasswordTriesLimit, "Too many wrong passwords from this network address; try again in
//   N minutes" or "… from this network; …", also checked before the password is compared.
//
// Wrong passwords are bounded per account over time, like wrong codes: at most
// kWrongPasswordsPerQuarter in any 15 minutes, kWrongPasswordsPerHour in any hour and
// kWrongPasswordsPerDay in any day, so the wait grows with the tries (up to 15 minutes, then an
// hour, then a day). The counts are kept apart by who asks (Askers.hpp: the account's session,
// a device it has signed in on, strangers), so strangers guessing never hold the owner on a
// known device; they are rows of the store (AttemptLog, kind "password"), kept across restarts.
// Strangers' wrong passwords are also counted per network, over all accounts (NetworkBounds.hpp:
// 50 an hour from an address, 100 from an IPv4 /24 or IPv6 /64, 200 from an IPv6 /48), so one
// client cannot try a few passwords on each of many accounts; the owner's session and known
// devices are never held by, nor counted in, those counts.
// The slow digest of a password is checked and made on the sandbox's password workers, outside its
// lock (PasswordWork.hpp): a behaviour that gets passwordWorkAnswer() from these functions (or
// nothing from newPasswordDigest) returns it at once, and is run again once the work is done.
// A password a store of before kept in clear is kept in an interim form (PasswordDigest.hpp),
// checked at once; the right password tried against it is kept as its slow digest from then on.
//
// An unknown account and a wrong password keep their answers (kAccountNotExist "Account does not
// exist", kIncorrectAccountOrPwd; the app shows them apart). A sign-in to an address no account
// has is a stranger's (no account knows its device) and counts in the network's bound of wrong
// passwords as a stranger's wrong password does, so trying addresses one after another to learn
// which hold accounts is bounded alike.
#include "devserver/http/Answer.hpp"

#include <cstdint>
#include <optional>
#include <string>

struct ReceivedRequest;

namespace devserver {

struct SandboxState;

inline constexpr int kPasswordTriesLimit = 605;
inline constexpr int kWrongPasswordsPerQuarter = 10;
inline constexpr int kWrongPasswordsPerHour = 20;
inline constexpr int kWrongPasswordsPerDay = 40;

// kParamError "8-24 characters" for a password that does not follow the rule; nothing when it does.
std::optional<Answer> passwordRuleRefusal(const std::string& password);

// For a password tried for the account stored as `email` whose password digest is `stored`
// (AccountStore::Account::password): the wait
// while the asker is held (nothing compared or counted), `wrong` for another password (counted),
// nothing for the right one.
std::optional<Answer> passwordRefusal(SandboxState& state, const ReceivedRequest& request, const std::string& email,
                                      const std::string& stored, const std::string& tried, const Answer& wrong);

// The answer a behaviour returns while its password work is to be done (never sent).
Answer passwordWorkAnswer();

// The slow digest a password set (sign-up, reset, change) is kept as; nothing while it is to be
// made (return passwordWorkAnswer()).
std::optional<std::string> newPasswordDigest(SandboxState& state, const std::string& password);

// A successful password reset by code: the wrong passwords `holder` (Askers.hpp) tried for the
// account stored as `email` no longer count. Strangers' count ("") is everyone's and stays.
void endWrongPasswords(SandboxState& state, const std::string& email, const std::string& holder);

// For a sign-in to an address no account has: the wait while the request's networks are held for
// strangers' wrong passwords, else `unknown`, counted as a stranger's wrong password there.
Answer unknownAccountAnswer(SandboxState& state, const ReceivedRequest& request, const Answer& unknown);

} // namespace devserver

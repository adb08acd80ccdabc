#pragma once
// The sandbox's accounts and codes: sign-up (which opens the new account's wallet,
// SandboxWallet.hpp), sign-in, password reset, e-mail codes, tokens (issued, refreshed, ended)
// and the user's own record (nickname, mobile, profile photo, locale,
// invitation code, region: its "regionCode" and the region's name as "regionDesc", both "" until
// a region is set). PUT "/user/info/update" writes "nickname", "profilePhoto" and "locale", only
// those the form carries; a "profilePhoto" that names an upload of this peer other than the
// account's own is refused (kParamError) and nothing changes, and so are a nickname or a locale
// past their bounds (FieldBounds.hpp; so is a sign-up's invitation code). GET
// "/user/info/agentDetail" answers an empty record: no account of this service is an agent.
//
// Codes: "/user/vcode/send" makes a new six-digit code for the destination and channel (an
// e-mail address, "EMAIL"; or a phone number such as "+44-7700900123", "PHONE"; any other
// channel, or one that does not fit the address, is refused with kParamError),
// "/user/vcode/sendToCurrentUser" one for the signed-in account's e-mail address (the earlier
// one stops working). "/user/vcode/verify" checks a code against the last one of its "dest" and
// "type" and spends nothing (checked with a token of the address's account, it proves that
// sign-in for one sensitive operation, OperationProofs.hpp); signing up and resetting the
// password take only the last e-mail code of the address, and spend it when they succeed. Codes
// are kept in the store (CodeStore.hpp), so they outlive a restart. An address is compared in one form (AddressKey.hpp):
// an e-mail address without regard to case, a phone number without its separators or the zeros
// after its country code. A code is void after ten minutes, after five wrong tries and once it
// has served an operation, and an address gets at most one new code a minute on any channel;
// after ten wrong tries in an hour or twenty in a day no code of the address is checked until
// the wait told has passed; each refusal has its own message (CodeChecks.hpp, which lists the
// routes that spend a code). Codes and their counts are kept apart by who asks (Askers.hpp), and
// strangers' sends are bounded per device, network address and in all (CodeChecks.hpp).
//
// Passwords (PasswordChecks.hpp): sign-up and reset take only a password of the app's rule;
// sign-in checks the account's bound of wrong passwords before it compares the password, and a
// successful sign-in, sign-up or reset gives the request's device a new secret of the account's
// (Askers.hpp; a reset forgets the account's other devices and ends the wrong passwords of the
// device that made it); a sign-out forgets its device. A reset ends every sign-in of the account,
// its refreshed tokens too (AccountStore::endSignIns). An account keeps at most
// AccountStore::kSessionsPerAccount sign-ins live, the oldest ended first.
//
// Accounts: an e-mail address is one account however its letters are cased (AccountStore.hpp).
// Signing in, resetting the password and every other lookup by address find it in any case; a
// sign-up to an address that an account has in any case is refused (kAccountExist, "Account
// exists"); the account keeps its address as it was written at sign-up, and tokens and answers
// name it so.
//
// "/user/auth/destruction" with the last e-mail code of the signed-in account deletes the account
// and everything kept for it (AccountDeletion.hpp); a wrong or empty code changes nothing, and so
// does a deletion while a card or wallet asset holds a balance above zero (401, a message that
// says to withdraw first).
#include "devserver/catalogue/PeerTexts.hpp"
#include "devserver/service/BehaviourTable.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace devserver {

struct SandboxState;

// The user record GET "/user/info" answers for the account of `email` (JSON text): its id,
// nickname, e-mail, mobile, profile photo and region (named in `language`), the other keys empty.
std::string userRecord(SandboxState& state, const std::string& email, Language language = Language::english);

class SandboxAccounts {
public:
    SandboxAccounts(SandboxState& state, BehaviourTable& table);

    // A new token for the account of `email`, created (with an empty password) if need be.
    std::string issueToken(const std::string& email);
    // The account of `email` (made if need be) shows this nickname.
    void setNickname(const std::string& email, const std::string& nickname);
    // The account's mobile number and profile photo (an address; one of this peer is kept as its
    // path and answered at the current address), as GET "/user/info" answers them.
    void setMobile(const std::string& email, const std::string& mobile);
    void setProfilePhoto(const std::string& email, const std::string& photo);
    // The account of `email` (made if need be) is of the region of that code.
    void setRegion(const std::string& email, const std::string& regionCode);

private:
    Answer registerAccount(const ReceivedRequest& request);
    Answer login(const ReceivedRequest& request);
    // The success of a sign-in or sign-up of the account: a new sign-in on the request's device.
    Answer signedIn(const ReceivedRequest& request, std::int64_t account, const std::string& email);
    Answer resetPassword(const ReceivedRequest& request);
    Answer sendCode(const ReceivedRequest& request);
    Answer sendCodeToCurrent(const ReceivedRequest& request, const std::string& email);
    Answer verifyCode(const ReceivedRequest& request);
    Answer refreshToken(const ReceivedRequest& request);
    Answer destruction(const ReceivedRequest& request, const std::string& email);
    Answer logout(const ReceivedRequest& request, const std::string& email);
    Answer userInfo(const std::string& email, Language language);
    Answer updateInfo(const ReceivedRequest& request, const std::string& email);

    // One column of the account's row (made if need be).
    void setUserField(const std::string& email, const std::string& column, const std::string& value);
    // Makes a new code for the destination and channel and tells the code observer; refused
    // within a minute of the last one (CodeChecks.hpp).
    Answer issueCode(const ReceivedRequest& request, const std::string& dest, const std::string& type);
    // The refusal of the e-mail code for the address and the request's asker (CodeChecks.hpp);
    // nothing when it is right.
    std::optional<Answer> emailCodeRefusal(const ReceivedRequest& request, const std::string& address,
                                           const std::string& code);

    SandboxState& state_;
};

} // namespace devserver

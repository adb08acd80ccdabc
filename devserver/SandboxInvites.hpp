#pragma once
// The sandbox's invitations. Every account has its own invitation code (accounts.own_invite_code,
// six letters and digits, made at first need and kept); an account keeps the code it signed up
// with (accounts.invite_code) and the time of its sign-up (accounts.registered_at, milliseconds).
//
// GET "/activity/invite/inviteRecord" ("searchType", "pageNo", "pageSize"): the accounts that
// signed up with the signed-in account's code, newest first, a page of them as {"list": [...]}:
// "name" (the nickname), "avatar" (""), "time" (the sign-up time in milliseconds, as text),
// "completeStatus" ("SUCCESS" once the invitee holds a card, "REGISTERED" before), "profit"
// ("10" for a successful invitation, "" before) and "userId". "CARDHOLDER" lists only the
// invitees holding a card. A page past the end is empty; a page number or size below 1 counts
// as 1. It writes nothing.
#include "devserver/BehaviourTable.hpp"

#include <cstdint>
#include <string>

namespace devserver {

struct SandboxState;

class SandboxInvites {
public:
    SandboxInvites(SandboxState& state, BehaviourTable& table);

    // The invitation code of the account of `email` (both made if need be).
    std::string inviteCode(const std::string& email);
    // The account of `email` (made if need be) has this invitation code from now on.
    void setInviteCode(const std::string& email, const std::string& code);
    // The account of `inviteeEmail` (made if need be) signed up now with the code of the account
    // of `inviterEmail`.
    void addInvitee(const std::string& inviterEmail, const std::string& inviteeEmail);

private:
    Answer inviteRecord(const ReceivedRequest& request, const std::string& email);

    SandboxState& state_;
};

} // namespace devserver

#pragma once
// The sandbox's invitations. Every account has its own invitation code (accounts.own_invite_code,
// six letters and digits, made at first need and kept); an account keeps the code it signed up
// with (accounts.invite_code) and the time of its sign-up (accounts.registered_at, milliseconds).
//
// GET "/activity/invite/inviteRecord" ("searchType", "pageNo", "pageSize"): the accounts that
// signed up with the signed-in account's code, newest first, a page of them as {"list": [...]}:
// "name" (the nickname), "avatar" (the account's profile photo, "" without one), "time" (the sign-up time in milliseconds, as text),
// "completeStatus" ("SUCCESS" once the invitee holds a card, "REGISTERED" before), "profit"
// ("10" for a successful invitation, "" before) and "userId". "CARDHOLDER" lists only the
// invitees holding a card. A page past the end is empty; a page number or size below 1 counts
// as 1. It writes nothing.
//
// GET "/activity/invite/inviterData": the signed-in account's statistics, inviterData(email):
// "inviteCode" (its own code), "inviteAddress" (the invitation link: the peer's own address, then
// "/register?inviteCode=" and the code, where the peer serves the invitation page,
// InvitationPage.hpp), "inviteCount" (the accounts that
// signed up with the code), "inviteSuccess" (those of them holding a card), "totalProfit" (the
// sum of their rewards, exact decimal text), "bind" (the account signed up with a code) and
// "kyc" (its identity is approved). It writes nothing but the code made at first need.
#include "devserver/service/BehaviourTable.hpp"
#include "devserver/service/SandboxSupport.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace devserver {

struct SandboxState;

class SandboxInvites {
public:
    SandboxInvites(SandboxState& state, BehaviourTable& table);

    // The invitation code of the account of `email` (both made if need be).
    std::string inviteCode(const std::string& email);
    // Whether `code` is the own invitation code of an account. Reads only.
    bool knowsInviteCode(const std::string& code);
    // The account of `email` (made if need be) has this invitation code from now on.
    void setInviteCode(const std::string& email, const std::string& code);
    // The account of `inviteeEmail` (made if need be) signed up now with the code of the account
    // of `inviterEmail`.
    void addInvitee(const std::string& inviterEmail, const std::string& inviteeEmail);
    // The statistics GET "/activity/invite/inviterData" answers for the account of `email`.
    nlohmann::json inviterData(const std::string& email);
    // The rows of invitees GET "/activity/invite/inviteRecord" lists in that window.
    nlohmann::json invitees(const std::string& email, bool cardholdersOnly, sandbox::PageWindow page);

private:
    Answer inviteRecord(const ReceivedRequest& request, const std::string& email);

    SandboxState& state_;
};

} // namespace devserver

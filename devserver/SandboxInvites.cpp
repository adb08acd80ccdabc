/*
 * Gives accounts their invitation codes and lists who signed up with them. Inviter and invitee are
 * linked by the code's text alone: addInvitee copies the inviter's own code into the invitee's
 * invite_code, and inviteRecord selects the accounts whose invite_code equals the caller's code.
 * All of them get the code through inviteCode, which makes and stores one when the account has
 * none.
 */
#include "devserver/SandboxInvites.hpp"

#include "devserver/SandboxState.hpp"
#include "devserver/SandboxSupport.hpp"
#include "devserver/Statement.hpp"
#include "platform/security/RandomBytes.hpp"

#include <sqlite3.h>

namespace devserver {

using namespace sandbox;

namespace {

// The reward of a successful invitation.
constexpr const char* kInviteReward = "10";

// Each random byte picks one of 32 characters. As 32 divides 256, every character answers to
// exactly 8 byte values and all are equally likely; an alphabet of another length could favour its
// first characters. The - 1 leaves out the terminating zero of the array.
std::string newInviteCode()
{
    static constexpr char kLetters[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::string code;
    for (const unsigned char byte : secureRandomBytes(6)) {
        code += kLetters[byte % (sizeof(kLetters) - 1)];
    }
    return code;
}

} // namespace

SandboxInvites::SandboxInvites(SandboxState& state, BehaviourTable& table) : state_(state)
{
    table.add("GET", "/activity/invite/inviteRecord",
              {[this](const ReceivedRequest& request, const std::string& email) { return inviteRecord(request, email); }});
}

std::string SandboxInvites::inviteCode(const std::string& email)
{
    const std::int64_t account = state_.accountId(email);
    Statement stored(state_.store.handle(), "SELECT own_invite_code FROM accounts WHERE id = ?", {account});
    // NULL means that no code has been made yet; a stored code is returned as it is, so it stays
    // the same between calls.
    if (stored.step() == SQLITE_ROW && !stored.isNull(0)) {
        return stored.text(0);
    }
    std::string code = newInviteCode();
    setInviteCode(email, code);
    return code;
}

// Accounts that signed up with the former code keep its text, so after a change they no longer
// appear in this account's list.
void SandboxInvites::setInviteCode(const std::string& email, const std::string& code)
{
    Statement(state_.store.handle(), "UPDATE accounts SET own_invite_code = ? WHERE id = ?",
              {code, state_.accountId(email)})
        .run();
}

// Overwrites both columns: a second call for the same invitee moves it to the new inviter and
// gives it a new sign-up time.
void SandboxInvites::addInvitee(const std::string& inviterEmail, const std::string& inviteeEmail)
{
    Statement(state_.store.handle(), "UPDATE accounts SET invite_code = ?, registered_at = ? WHERE id = ?",
              {inviteCode(inviterEmail), state_.now(), state_.accountId(inviteeEmail)})
        .run();
}

Answer SandboxInvites::inviteRecord(const ReceivedRequest& request, const std::string& email)
{
    const PageWindow page = pageWindow(request);
    const bool cardholdersOnly = request.queryValue("searchType").value_or("") == "CARDHOLDER";
    // With the flag at 0 the condition holds for every row; with 1 only rows whose holder is 1
    // remain. Ordering by id as well settles equal sign-up times, so that rows do not change
    // places between pages.
    Statement invitees(state_.store.handle(),
                       "SELECT id, email, nickname, registered_at, "
                       "EXISTS (SELECT 1 FROM cards WHERE cards.account = accounts.id) AS holder FROM accounts "
                       "WHERE invite_code = ? AND (? = 0 OR holder) "
                       "ORDER BY registered_at DESC, id DESC LIMIT ? OFFSET ?",
                       {inviteCode(email), std::int64_t{cardholdersOnly}, page.limit, page.offset});
    auto list = nlohmann::json::array();
    while (invitees.step() == SQLITE_ROW) {
        // Any card counts, whatever its status.
        const bool holder = invitees.integer(4) != 0;
        list.push_back({
            {"avatar", ""},
            {"completeStatus", holder ? "SUCCESS" : "REGISTERED"},
            {"name", nicknameOf(invitees.text(1), invitees.isNull(2) ? std::nullopt : std::optional(invitees.text(2)))},
            {"profit", holder ? kInviteReward : ""},
            {"time", std::to_string(invitees.isNull(3) ? 0 : invitees.integer(3))},
            {"userId", invitees.integer(0)},
        });
    }
    return Answer::envelope(kSuccess, "", dumped({{"list", list}}));
}

} // namespace devserver

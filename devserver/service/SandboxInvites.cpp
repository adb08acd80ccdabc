/*
 * Answers the two invitation routes from the accounts table, where an inviter and its invitees are
 * linked by text alone: the invitee's invite_code equals the inviter's own_invite_code. Both
 * routes go through inviteCode, which creates the account and stores a code when either is
 * missing, so even a GET can write once. addInvitee makes the link at sign-up; inviterData and
 * invitees follow it later and decide success at query time, by whether the invitee has a row in
 * cards. No count or profit is stored.
 */
#include "devserver/service/SandboxInvites.hpp"

#include "devserver/service/SandboxState.hpp"
#include "devserver/service/SandboxSupport.hpp"
#include "devserver/store/Statement.hpp"
#include "platform/foundation/Decimal.hpp"
#include "platform/foundation/CharacterSet.hpp"
#include "platform/foundation/URL.hpp"
#include "platform/security/RandomBytes.hpp"

#include <sqlite3.h>

namespace devserver {

using namespace sandbox;

namespace {

// The reward of a successful invitation.
constexpr const char* kInviteReward = "10";
// The invitation link after the peer's own address: its invitation page with the code.
constexpr const char* kInvitePath = "/register?inviteCode=";

// The code as it stands in the link: its ASCII letters and digits (all of a code made here) as
// they are, anything else percent-encoded.
std::string encodedCode(const std::string& code)
{
    // Built on the first call and reused afterwards.
    static const CharacterSet kept = CharacterSet::matching([](char32_t c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
    return addingPercentEncoding(code, kept);
}

std::string newInviteCode()
{
    static constexpr char kLetters[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::string code;
    for (const unsigned char byte : secureRandomBytes(6)) {
        // sizeof counts the closing null, hence the minus 1, which leaves 32 characters. A byte
        // has 256 values, a multiple of 32, so the remainder favours no character; byte 37 gives
        // 37 % 32 = 5, the letter F. An alphabet of another length could make some characters
        // likelier.
        code += kLetters[byte % (sizeof(kLetters) - 1)];
    }
    return code;
}

} // namespace

// The handlers capture this, so the object must stay at its address for as long as the table can
// call them.
SandboxInvites::SandboxInvites(SandboxState& state, BehaviourTable& table) : state_(state)
{
    table.add("GET", "/activity/invite/inviteRecord",
              {[this](const ReceivedRequest& request, const std::string& email) { return inviteRecord(request, email); }});
    table.add("GET", "/activity/invite/inviterData",
              {[this](const ReceivedRequest&, const std::string& email) {
                  return Answer::envelope(kSuccess, "", inviterData(email).dump());
              }});
}

nlohmann::json SandboxInvites::inviterData(const std::string& email)
{
    // Runs first because it creates the account and its code if need be: the first query then has
    // a code to match, and the second finds a row.
    const std::string code = inviteCode(email);
    // An aggregate without GROUP BY yields one row even when no account matches, so the step needs
    // no check; SUM over no rows is NULL, which COALESCE turns into 0. EXISTS counts an invitee
    // once however many cards it holds: invitees with 2, 1 and 0 cards give a count of 3, a
    // success of 2 and a profit of 10 * 2 = 20.
    Statement counts(state_.store.handle(),
                     "SELECT COUNT(*), COALESCE(SUM(EXISTS (SELECT 1 FROM cards WHERE cards.account = accounts.id)), 0) "
                     "FROM accounts WHERE invite_code = ?",
                     {code});
    counts.step();
    const std::int64_t success = counts.integer(1);
    Statement own(state_.store.handle(),
                  "SELECT invite_code IS NOT NULL AND invite_code != '', "
                  "EXISTS (SELECT 1 FROM identity_status s WHERE s.account = accounts.id AND s.status = 'APPROVED') "
                  "FROM accounts WHERE id = ?",
                  {state_.accountId(email)});
    own.step();
    return {
        {"bind", own.integer(0) != 0},
        {"inviteAddress", state_.pictureBase + kInvitePath + encodedCode(code)},
        {"inviteCode", code},
        {"inviteCount", counts.integer(0)},
        {"inviteSuccess", success},
        {"kyc", own.integer(1) != 0},
        {"totalProfit", (Decimal::fromString(kInviteReward) * Decimal(success)).stringValue()},
    };
}

std::string SandboxInvites::inviteCode(const std::string& email)
{
    const std::int64_t account = state_.accountId(email);
    Statement stored(state_.store.handle(), "SELECT own_invite_code FROM accounts WHERE id = ?", {account});
    // NULL means that no code was made yet; a stored code is returned unchanged, so links already
    // given out keep working.
    if (stored.step() == SQLITE_ROW && !stored.isNull(0)) {
        return stored.text(0);
    }
    std::string code = newInviteCode();
    setInviteCode(email, code);
    return code;
}

bool SandboxInvites::knowsInviteCode(const std::string& code)
{
    // The empty text is refused before the query, so it never counts as a code, whatever the rows
    // hold.
    return !code.empty() &&
           Statement(state_.store.handle(), "SELECT 1 FROM accounts WHERE own_invite_code = ?", {code}).step() == SQLITE_ROW;
}

// Replaces the account's code without touching the invite_code of those who signed up with the
// earlier one, so they stop appearing among its invitees.
void SandboxInvites::setInviteCode(const std::string& email, const std::string& code)
{
    Statement(state_.store.handle(), "UPDATE accounts SET own_invite_code = ? WHERE id = ?",
              {code, state_.accountId(email)})
        .run();
}

void SandboxInvites::addInvitee(const std::string& inviterEmail, const std::string& inviteeEmail)
{
    // The inviter's code is made here if it has none yet. The code and the time are written in one
    // statement, so an invitee never has one without the other from this call.
    Statement(state_.store.handle(), "UPDATE accounts SET invite_code = ?, registered_at = ? WHERE id = ?",
              {inviteCode(inviterEmail), state_.now(), state_.accountId(inviteeEmail)})
        .run();
}

Answer SandboxInvites::inviteRecord(const ReceivedRequest& request, const std::string& email)
{
    // Any other searchType, or none, lists all invitees.
    const bool cardholdersOnly = request.queryValue("searchType").value_or("") == "CARDHOLDER";
    const auto window = pageWindow(request);
    if (const auto* refusal = std::get_if<Answer>(&window)) {
        return *refusal;
    }
    return Answer::envelope(kSuccess, "",
                            dumped({{"list", invitees(email, cardholdersOnly, std::get<PageWindow>(window))}}));
}

nlohmann::json SandboxInvites::invitees(const std::string& email, bool cardholdersOnly, PageWindow page)
{
    // The flag is bound as 0 or 1: with 0 the first half of the OR holds for every row, with 1
    // only holders pass. Ordering by id after the time keeps rows with equal times in a fixed
    // order, without which pages could repeat or skip one.
    Statement invitees(state_.store.handle(),
                       "SELECT id, email, nickname, registered_at, "
                       "EXISTS (SELECT 1 FROM cards WHERE cards.account = accounts.id) AS holder, profile_photo "
                       "FROM accounts "
                       "WHERE invite_code = ? AND (? = 0 OR holder) "
                       "ORDER BY registered_at DESC, id DESC LIMIT ? OFFSET ?",
                       {inviteCode(email), std::int64_t{cardholdersOnly}, page.limit, page.offset});
    auto list = nlohmann::json::array();
    while (invitees.step() == SQLITE_ROW) {
        const bool holder = invitees.integer(4) != 0;
        nlohmann::json invitee = {
            {"avatar", invitees.isNull(5) ? "" : invitees.text(5)},
            {"completeStatus", holder ? "SUCCESS" : "REGISTERED"},
            {"name", nicknameOf(invitees.text(1), invitees.isNull(2) ? std::nullopt : std::optional(invitees.text(2)))},
            {"profit", holder ? kInviteReward : ""},
            {"time", std::to_string(invitees.isNull(3) ? 0 : invitees.integer(3))},
            {"userId", invitees.integer(0)},
        };
        // Applied to the avatar alone, so that a nickname that happens to begin with "/files/" is
        // left as it is.
        state_.addPictureAddresses(invitee["avatar"]);
        list.push_back(std::move(invitee));
    }
    return list;
}

} // namespace devserver

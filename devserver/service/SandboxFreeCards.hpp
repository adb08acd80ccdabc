#pragma once
// The sandbox's free-card activity. The activities are the same for every account and kept in
// memory: a category, the card product it offers (a record of the card-product list, with a
// style) and its terms {cardId, currency, requiredAmount, timeLimit}. Category 3 offers a styled
// product for "50" USDT within 86400 s; categories 1, 2 and 4 are those of the demo account's
// participations. The accounts' participations are the state: table free_card_participations.
//
// Time is milliseconds since 1970 from the peer's clock when one is set (Sandbox::setClock), else
// from the app's clock (appClockMilliseconds: app tests on the virtual clock move it too). A participation still "ONGOING"
// at or past createTime + timeLimit has ended: every behaviour below writes it as "EXPIRED"
// (with that update time) before it reads, so answers never show it running.
//
// Behaviours (token required, each in the request's one transaction):
// - GET "/activity/cardFree/records": the account's participations, newest first (by createTime,
//   then the latest made), each as {cardId, cardNumber, createTime (text), id,
//   rechargedAmount, requiredAmount, status, timeLimit, updateTime (text), userId}.
// - GET "/activity/cardFree/ongoing": the same, only those still running.
// - GET "/activity/cardFree/detail?categoryId=N": {card, activityInfo, on} ("card" named in the
//   request's language), "on" the account's latest participation of that category, left out
//   when there is none. 401 "Activity not found" for a category the peer does not offer (or no
//   whole number).
// - POST "/activity/cardFree/join" ("categoryId"): a new "ONGOING" participation of the
//   account with createTime now, the activity's terms and nothing recharged ("0"). While one of
//   that category is running it answers success and adds nothing. 401 "Activity not found" for
//   an unknown category.
//
// Seeds and readers take and give the participations as the records answer sends them plus
// "categoryId".
#include "devserver/service/BehaviourTable.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>

namespace devserver {

struct SandboxState;

class SandboxFreeCards {
public:
    SandboxFreeCards(SandboxState& state, BehaviourTable& table);

    // The account's participations (made if need be) become those of the JSON array: records
    // with "categoryId" (required), "createTime" and "updateTime" (milliseconds, as text or
    // number), "timeLimit", "rechargedAmount", "requiredAmount", "status", "cardId",
    // "cardNumber". False, and nothing changed, for any other key, a value of another kind or
    // an amount that is no decimal text.
    bool setParticipations(const std::string& email, const std::string& participationsJson);
    // The account's participations as stored, newest first (nothing is expired by reading).
    std::string participations(const std::string& email);
    // The operator's "expire EMAIL CATEGORY": the account's running participation of that
    // category ends now; one answer line, "error: ..." when nothing changed.
    std::string expire(const std::string& email, const std::string& category);

private:
    Answer records(const std::string& email, bool runningOnly);
    // The account's participations as stored, newest first, as records: `runningOnly` keeps the
    // running ones, `withCategory` adds each one's "categoryId".
    nlohmann::json listOf(std::int64_t account, bool runningOnly, bool withCategory);
    Answer detail(const ReceivedRequest& request, const std::string& email);
    Answer join(const ReceivedRequest& request, const std::string& email);
    // Writes the account's running participations that have ended as "EXPIRED".
    void expireEnded(std::int64_t account);
    std::int64_t now() const;

    SandboxState& state_;
};

} // namespace devserver

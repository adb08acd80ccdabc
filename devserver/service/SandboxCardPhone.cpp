/*
 * Puts a new phone number on a card once the same account has verified that number by SMS code.
 * recordVerifiedPhone writes a time-stamped row to verified_phones, and changePhone looks for a
 * recent one before it updates cards, so the recording has to come first. Both pass the number
 * through addressKey, without which the row kept and the row sought might not match. cardPhone
 * reads the stored pair back.
 */
#include "devserver/service/SandboxCardPhone.hpp"

#include "devserver/service/SandboxState.hpp"
#include "devserver/service/SandboxSupport.hpp"
#include "devserver/store/AddressKey.hpp"
#include "devserver/store/Statement.hpp"

#include <sqlite3.h>

namespace devserver {

using namespace sandbox;

SandboxCardPhone::SandboxCardPhone(SandboxState& state, BehaviourTable& table) : state_(state)
{
    table.add("POST", "/card/changePhone",
              {.behaviour = [this](const ReceivedRequest& request, const std::string& email) { return changePhone(request, email); },
               .proven = true});
}

Answer SandboxCardPhone::changePhone(const ReceivedRequest& request, const std::string& email)
{
    const std::string cardId = request.field("cardId").value_or("");
    const std::string countryCode = request.field("countryCode").value_or("");
    const std::string mobile = request.field("mobilePhone").value_or("");
    if (countryCode.empty() || mobile.empty()) {
        return Answer::envelope(kParamError, "CountryCode and mobilePhone are required");
    }
    const std::int64_t account = state_.accountId(email);
    Statement card(state_.store.handle(), "SELECT row_id FROM cards WHERE account = ? AND CAST(card_id AS TEXT) = ?",
                   {account, cardId});
    // The id is compared as text, so "007" does not find card 7.
    if (cardId.empty() || card.step() != SQLITE_ROW) {
        return Answer::envelope(kParamError, "No such card");
    }
    // The comparison is strict: a number verified at 1,000,000 ms is accepted up to 1,599,999 and
    // refused from 1,600,000 on.
    Statement verified(state_.store.handle(), "SELECT 1 FROM verified_phones WHERE account = ? AND dest = ? AND at > ?",
                       {account, addressKey(countryCode + "-" + mobile), state_.now() - kVerifiedPhoneMilliseconds});
    if (verified.step() != SQLITE_ROW) {
        return Answer::envelope(kVerifyCodeError, "Verify the new number with an SMS code first");
    }
    Statement(state_.store.handle(), "UPDATE cards SET country_code = ?, mobile_phone = ? WHERE row_id = ?",
              {countryCode, mobile, card.integer(0)})
        .run();
    return Answer::envelope(kSuccess);
}

void recordVerifiedPhone(SandboxState& state, std::int64_t account, const std::string& dest)
{
    // Verifying a number again replaces the row on a key clash, which starts its period anew.
    Statement(state.store.handle(), "INSERT OR REPLACE INTO verified_phones (account, dest, at) VALUES (?, ?, ?)",
              {account, addressKey(dest), state.now()})
        .run();
}

std::optional<std::pair<std::string, std::string>> SandboxCardPhone::cardPhone(const std::string& email, std::int64_t cardId)
{
    Statement card(state_.store.handle(), "SELECT country_code, mobile_phone FROM cards WHERE account = ? AND card_id = ?",
                   {state_.accountId(email), cardId});
    if (card.step() != SQLITE_ROW) {
        return std::nullopt;
    }
    // A card without a number gives two empty texts; nullopt is kept for "no such card".
    return std::pair{card.isNull(0) ? "" : card.text(0), card.isNull(1) ? "" : card.text(1)};
}

} // namespace devserver

#pragma once
// The sandbox's transfers between accounts: table transfers (payer, payee, asset, currency,
// amount as exact decimal text, time), one row per transfer, and the recent payees it gives.
//
// GET "/transfers/recentTransfers" ("pageNo", "pageSize"): the distinct payees of the signed-in
// account's transfers, the most recently paid first, a page of them as {"list": [...]} of the
// payees' records ("id", "nickname", "email", "profilePhoto": the account's own photo, "" without
// one) read from their accounts; a page past the end is an empty list, and a page number or size
// below 1 counts as 1. It writes nothing.
//
// GET "/user/info/profile" ("userIdOrEmail"): a text of decimal digits finds the account of
// that id, any other text the account of that exact e-mail; the answer is what the transfer
// screens show of a payee: "id", "nickname", "email" and "profilePhoto" as GET "/user/info" gives
// them, and "mobile" empty (never the number, nor the region). No key, an empty one, or nobody
// found: a refusal with a message. Look-ups are bounded per account (LookupBounds.hpp); apart
// from their counts (and the payee found, for a day) it writes nothing.
//
// POST "/transfers/user" ("fromAssetId", "account", "fromAmount"), a money row (`once`) of a
// proven sign-in (`proven`, OperationProofs.hpp): the
// asset must be the payer's, "fromAmount" digits with at most one "." above zero, at most the
// asset's balance and with no more decimal places than it keeps, "account" the decimal id of
// another existing account. What does not need the payee is checked first; then a payee the
// account has not paid, nor looked up and found in the last day, counts as a look-up and is
// refused past the look-up bound whether or not it exists, so transfers tell no more about which
// ids are accounts than look-ups do. Then the payer's asset pays the payee's asset of the same currency (made
// at "0" when the payee has none, like the payer's), one transfer row is written, and the answer
// is {"amount", "currency", "status": "SUCCESS"}. Every refusal changes nothing and answers a
// code the app's request layer leaves to the screen: kTransferRefused with the reason, or
// kInsufficientBalance "Insufficient balance".
#include "devserver/service/BehaviourTable.hpp"

#include <cstdint>
#include <string>

namespace devserver {

struct SandboxState;

class SandboxTransfers {
public:
    static constexpr int kInsufficientBalance = 1001;
    static constexpr int kTransferRefused = 1002;

    SandboxTransfers(SandboxState& state, BehaviourTable& table);

    // Records an earlier transfer (a seed: no balance moves) of `amount` from the payer's asset
    // `assetId` to the payee, at the peer's time now; both accounts are made if need be. False,
    // and nothing written, when the payer has no such asset or the amount is no decimal text.
    bool addTransfer(const std::string& payerEmail, const std::string& payeeEmail, std::int64_t assetId,
                     const std::string& amount);

    // The account's transfers as payer, oldest first: [{"payee", "currency", "amount"}] (JSON).
    std::string transfersOf(const std::string& email);

private:
    Answer recentTransfers(const ReceivedRequest& request, const std::string& email);
    Answer profile(const ReceivedRequest& request, const std::string& asker);
    Answer transfer(const ReceivedRequest& request, const std::string& email);
    // Whether the account of `payer` has paid the account numbered `payee` (its text), or looked
    // it up and found it in the last day.
    bool knownPayee(std::int64_t payer, const std::string& payee);

    SandboxState& state_;
};

} // namespace devserver

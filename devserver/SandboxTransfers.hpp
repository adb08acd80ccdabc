#pragma once
// The sandbox's transfers between accounts: table transfers (payer, payee, asset, currency,
// amount as exact decimal text, time), one row per transfer, and the recent payees it gives.
//
// GET "/transfers/recentTransfers" ("pageNo", "pageSize"): the distinct payees of the signed-in
// account's transfers, the most recently paid first, a page of them as {"list": [...]} of the
// payees' records ("id", "nickname", "email", "profilePhoto") read from their accounts; a page
// past the end is an empty list, and a page number or size below 1 counts as 1. It writes
// nothing.
#include "devserver/BehaviourTable.hpp"

#include <cstdint>
#include <string>

namespace devserver {

struct SandboxState;

class SandboxTransfers {
public:
    SandboxTransfers(SandboxState& state, BehaviourTable& table);

    // Records an earlier transfer (a seed: no balance moves) of `amount` from the payer's asset
    // `assetId` to the payee, at the peer's time now; both accounts are made if need be. False,
    // and nothing written, when the payer has no such asset or the amount is no decimal text.
    bool addTransfer(const std::string& payerEmail, const std::string& payeeEmail, std::int64_t assetId,
                     const std::string& amount);

private:
    Answer recentTransfers(const ReceivedRequest& request, const std::string& email);

    SandboxState& state_;
};

} // namespace devserver

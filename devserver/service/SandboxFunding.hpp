#pragma once
// The sandbox's money between an account's wallet and its cards:
//
//   POST "/cardAsset/deposit"  ("cardAssetId", "fromAmount", "fromAssetId"): asset -> card
//   POST "/cardAsset/withdraw" ("cardAssetId", "fromAmount", "toAssetId"):   card -> asset
//   POST "/card/active"        ("cardId", "fromAmount", "fromAssetId"):      asset -> card
//
// A card is activated by its first top-up: a deposit onto a PENDING_ACTIVATION card (the app's
// way: its activate link opens the deposit page) or "/card/active" (for a PENDING_ACTIVATION
// card only; its bill is "Activation") moves the money and makes the card ACTIVE in the same
// transaction. Deposits take ACTIVE and PENDING_ACTIVATION cards, withdrawals ACTIVE ones.
//
// Refused with an error envelope and a message, nothing moved: a card that is not the account's
// or in a status the call does not take, an asset the account does not hold (401); an amount
// that is no decimal above zero, has more digits than a decimal holds, or is finer than the
// paying balance keeps (401); no rate between the two currencies (401); an amount above the
// paying balance (803, "Insufficient balance"); a balance the move would take past the largest
// (Money.hpp) or leave inexact (401).
//
// Within one currency nothing is converted and nothing rounded: the credit is the debit, and an
// amount finer than the receiving balance keeps is refused (0.005 USD onto a card of cents).
// Across two currencies the credit is the debit converted by the peer's one rule
// (Conversion.hpp: rounded down to the receiving balance's places); a credit that comes to
// nothing is refused (401, "The amount converts to zero at this rate"). The two balances move in
// the request's one transaction (Money.hpp: moveMoney within one currency, exchangeMoney across
// two). A success answers {"amount": the credit, "currency": the receiving currency,
// "status": "SUCCESS"}. With the movement the card gets its bill in card_bills
// (recordCardBill): "Deposit" of the credit, or "Withdraw" of the debit as a negative amount;
// when the bill cannot be written the whole request rolls back (500) and nothing moves. The three
// rows are `once`: a request repeated byte for byte gets its first answer and moves nothing.
#include "devserver/service/BehaviourTable.hpp"

#include <string>

namespace devserver {

struct SandboxState;

class SandboxFunding {
public:
    SandboxFunding(SandboxState& state, BehaviourTable& table);

private:
    Answer deposit(const ReceivedRequest& request, const std::string& email);
    Answer withdraw(const ReceivedRequest& request, const std::string& email);
    Answer activate(const ReceivedRequest& request, const std::string& email);

    SandboxState& state_;
};

} // namespace devserver

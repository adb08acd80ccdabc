#pragma once
// The sandbox's USDT withdraws to outside addresses: the networks the peer offers, and table
// crypto_withdraws (account, address, network, both amounts as exact decimal text, time), one
// row per withdraw.
//
// GET "/crypto/usdt/withdrawInfo": the networks, the same for every account, in this order:
// TRC20 (rate "0.01", minimum "10") and ERC20 (rate "0.003", minimum "20"), as
// [{"network", "rate", "minWithdrawAmount"}]. It writes nothing.
//
// POST "/crypto/usdt/withdraw" ("address", "network", "receiveAmount", "withdrawAmount"), a money
// row (`once`) of a proven sign-in (`proven`, OperationProofs.hpp): the network must be one of
// those, the address not empty and one of the network's, its checksum included
// (protocol/CryptoAddress.hpp; else kWithdrawRefused "This is not a TRC20 address: check it and
// try again"; an Ethereum address is read in its one spelling whatever its case, ReadField::As::
// wallet, and kept so), "withdrawAmount" digits with at most one "." at or above the network's
// minimum and at most the account's USDT balance
// (within its decimal places), and "receiveAmount" equal as a decimal to withdrawAmount -
// withdrawAmount x rate, so that the page and the peer agree on the fee. Then the USDT asset
// sends the withdraw amount out of the service (sendOut), one withdraw row and its fund-flow row
// ("PAYOUT", writeFundFlow) are written, and the
// answer is {"amount", "currency": "USDT", "status": "SUCCESS"}. Every refusal changes nothing
// and answers a code the app's request layer leaves to the screen: kWithdrawRefused with the
// reason, or kInsufficientBalance "Insufficient balance".
#include "devserver/service/BehaviourTable.hpp"

#include <string>

namespace devserver {

struct SandboxState;

class SandboxCryptoWithdraws {
public:
    static constexpr int kInsufficientBalance = 1001;
    static constexpr int kWithdrawRefused = 1002;

    SandboxCryptoWithdraws(SandboxState& state, BehaviourTable& table);

    // The account's withdraws, oldest first: [{"address", "network", "withdrawAmount",
    // "receiveAmount", "at"}] (JSON).
    std::string withdrawsOf(const std::string& email);

private:
    Answer withdrawInfo();
    Answer withdraw(const ReceivedRequest& request, const std::string& email);

    SandboxState& state_;
};

} // namespace devserver

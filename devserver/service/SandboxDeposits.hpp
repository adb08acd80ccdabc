#pragma once
// The sandbox's USDT deposits from outside: each account's own deposit address on each network
// the peer offers, and deposits that arrive at them. Table deposit_addresses (address, account,
// network): an account's addresses are made the first time it asks, all in that request's
// transaction, and kept, so they are the same in every later run; an address belongs to one
// account and one network.
//
// GET "/crypto/usdt/depositInfo": the signed-in account's addresses, one per network in this
// order: TRC20 ("T" and 33 base-58 characters, a base58check address a wallet takes), ERC20 and
// BEP20 ("0x" and 40 lower-case hex digits), as [{"address", "network"}] (CryptoAddress.hpp).
//
// A deposit arrives (depositArrived: a seed for tests and the operator's "deposit" command, not
// a request of the app): the amount (digits with at most one ".", above zero, within the asset's
// decimal places) comes into the USDT asset of the address's account from outside the service
// (bringIn) and its fund-flow row ("TOPUP", "Deposit from <network>", writeFundFlow) is written,
// in one transaction. A deposit of leastDeposit() or less is not credited, as the deposit page
// tells ("must be >0.5 USDT, or cannot be credited"): it is recorded as a fund-flow row of status
// "FAILURE" and no money moves. Each call is one more deposit: a chain delivers every transfer
// it is sent, so there is no repeat guard here. An unknown address, an amount that does not read
// as one above zero, an account without a USDT asset or too many decimal places changes nothing.
//
// A deleted account's addresses go to table closed_deposit_addresses (AccountDeletion.hpp): no
// account is given one of them again, and a deposit to one is refused with its own reason.
#include "devserver/service/BehaviourTable.hpp"
#include "platform/foundation/Decimal.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>

namespace devserver {

struct SandboxState;

// The least USDT deposit is above this (0.5): one of it or less is recorded, not credited.
Decimal leastDeposit();

// What became of an arriving deposit: when it arrived (was recorded), the account's e-mail, the
// network, whether it was credited and the USDT balance after; otherwise why nothing changed.
struct DepositArrival {
    bool arrived = false;
    bool credited = true;
    std::string email;
    std::string network;
    std::string balance;
    std::string reason;
};

class SandboxDeposits {
public:
    SandboxDeposits(SandboxState& state, BehaviourTable& table);

    // The account's addresses as the endpoint answers them, made first if need be: as a record
    // ([{"address", "network"}...]) and as its JSON text.
    nlohmann::json addressesOf(const std::string& email);
    std::string depositInfo(const std::string& email);
    DepositArrival depositArrived(const std::string& address, const std::string& amount);

private:

    SandboxState& state_;
};

} // namespace devserver

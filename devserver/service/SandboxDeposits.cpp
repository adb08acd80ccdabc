/*
 * Gives each account a deposit address per network and books the deposits that arrive at them.
 * Addresses are made when first asked for and kept in table deposit_addresses, which is also how
 * depositArrived finds the account to credit, so an account can receive nothing before its
 * addresses were listed once. An arrival ends in one of three ways: refused with a reason,
 * recorded as a failed fund-flow row because it is too small, or credited with its row. Both
 * address creation and booking run inside a store transaction that counts only once committed.
 */
#include "devserver/service/SandboxDeposits.hpp"

#include "devserver/store/Money.hpp"
#include "devserver/service/SandboxFundFlow.hpp"
#include "devserver/service/SandboxState.hpp"
#include "devserver/service/SandboxSupport.hpp"
#include "devserver/store/Statement.hpp"
#include "platform/security/Digest.hpp"
#include "protocol/CryptoAddress.hpp"

#include <sqlite3.h>

#include <array>

namespace devserver {

using namespace sandbox;

// The bound itself is still too little: depositArrived compares with <=, so 0.5 is recorded as
// failed and 0.51 is credited.
Decimal leastDeposit()
{
    return Decimal::fromString("0.5");
}

namespace {

struct DepositNetwork {
    const char* name;
    AddressShape shape;
};

// ERC20 and BEP20 share a shape, yet an account gets a different address on each because the
// network's name is part of the seed.
constexpr std::array<DepositNetwork, 3> kDepositNetworks{{{"TRC20", AddressShape::tron}, {"ERC20", AddressShape::evm}, {"BEP20", AddressShape::evm}}};

// An address of the network's shape that only this account, network and attempt give.
std::string makeAddress(const DepositNetwork& network, std::int64_t account, int attempt)
{
    // For account 7 on TRC20 the first seed is "TRC20:7:0". The separators keep account 1 with
    // attempt 11 apart from account 11 with attempt 1.
    const std::string seed = std::string(network.name) + ":" + std::to_string(account) + ":" + std::to_string(attempt);
    Data bytes;
    // One MD5 digest has 16 bytes, fewer than the 20 an address is made of, so three digests over
    // different suffixes are joined to 48 and the first 20 are used. Changing the seed or suffixes
    // changes the addresses made from then on, not those already kept.
    for (const char* part : {"/0", "/1", "/2"}) {
        const Data digest = CC_MD5(seed + part);
        bytes.insert(bytes.end(), digest.begin(), digest.end());
    }
    if (network.shape == AddressShape::evm) {
        // 40 hex digits are the same 20 bytes that the other branch takes.
        return "0x" + hexString(bytes).substr(0, 40);
    }
    return tronAddress(Data(bytes.begin(), bytes.begin() + 20));
}

bool isClosedAddress(Store& store, const std::string& address)
{
    return Statement(store.handle(), "SELECT 1 FROM closed_deposit_addresses WHERE address = ?", {address}).step() ==
           SQLITE_ROW;
}

// An address of an account, or one a deleted account had.
bool addressTaken(Store& store, const std::string& address)
{
    return Statement(store.handle(), "SELECT 1 FROM deposit_addresses WHERE address = ?", {address}).step() ==
               SQLITE_ROW ||
           isClosedAddress(store, address);
}

// Whether the balance keeps the amount's decimal places (a finer amount is refused, however small).
bool keepsPlacesOf(Store& store, BalanceRef balance, const Decimal& amount)
{
    // A table name cannot be a bound parameter, so it is joined into the text; the row number is
    // bound.
    Statement places(store.handle(), std::string("SELECT decimal_places FROM ") + balanceTable(balance.holder) +
                                         " WHERE row_id = ?",
                     {balance.row});
    // Cutting to the kept places must leave the amount as it was: with 2 places 0.12 stays 0.12,
    // while 0.123 becomes 0.12 and fails. A balance row that is not found fails too.
    return places.step() == SQLITE_ROW &&
           amount.rounded(static_cast<int>(places.integer(0)), RoundingMode::down) == amount;
}

// Carries the reason alone: the e-mail address and network already gathered for an arrival are not
// passed on.
DepositArrival refusedArrival(std::string reason)
{
    return {.reason = std::move(reason)};
}

} // namespace

SandboxDeposits::SandboxDeposits(SandboxState& state, BehaviourTable& table) : state_(state)
{
    table.add("GET", "/crypto/usdt/depositInfo", {[this](const ReceivedRequest&, const std::string& email) {
                  return Answer::envelope(kSuccess, "", depositInfo(email));
              }});
}

std::string SandboxDeposits::depositInfo(const std::string& email)
{
    return dumped(addressesOf(email));
}

// The first call for an account writes its addresses; later calls find them and return the same
// ones.
nlohmann::json SandboxDeposits::addressesOf(const std::string& email)
{
    Store& store = state_.store;
    const std::int64_t account = state_.accountId(email);
    Store::Transaction transaction(store); // all of an account's addresses, or none
    auto list = nlohmann::json::array();
    for (const auto& network : kDepositNetworks) {
        Statement kept(store.handle(), "SELECT address FROM deposit_addresses WHERE account = ? AND network = ?",
                       {account, network.name});
        std::string address = kept.step() == SQLITE_ROW ? kept.text(0) : "";
        if (address.empty()) {
            int attempt = 0;
            // The same seed would give the same address again, so the attempt has to rise each
            // round: if the address of "TRC20:7:0" is taken, "TRC20:7:1" is tried. Closed
            // addresses count as taken, so a late deposit to a deleted account cannot reach a new
            // one.
            do {
                address = makeAddress(network, account, attempt++);
            } while (addressTaken(store, address));
            Statement(store.handle(), "INSERT INTO deposit_addresses (address, account, network) VALUES (?, ?, ?)",
                      {address, account, network.name})
                .run();
        }
        list.push_back({{"address", address}, {"network", network.name}});
    }
    transaction.commit();
    return list;
}

DepositArrival SandboxDeposits::depositArrived(const std::string& address, const std::string& amountText)
{
    Store& store = state_.store;
    Statement owner(store.handle(),
                    "SELECT d.account, d.network, a.email FROM deposit_addresses d JOIN accounts a ON a.id = d.account "
                    "WHERE d.address = ?",
                    {address});
    // The join wants a living account. Without a row, the closed addresses decide which of the two
    // reasons is given.
    if (owner.step() != SQLITE_ROW) {
        return refusedArrival(isClosedAddress(store, address)
                           ? "the deposit address " + address + " belonged to a deleted account; nothing was credited"
                           : "no deposit address " + address);
    }
    DepositArrival arrival{.arrived = true, .email = owner.text(2), .network = owner.text(1)};
    const auto amount = positiveAmount(amountText);
    if (!amount) {
        return refusedArrival(amountRefusal(amountText, "the amount must be a number above zero"));
    }
    const auto usdt = assetBalance(store, owner.integer(0), "USDT");
    if (!usdt) {
        return refusedArrival(arrival.email + " has no USDT asset");
    }
    Store::Transaction transaction(store); // the money and its fund-flow row, or neither
    // A small amount that is also too fine skips this branch and goes on to bringIn, which has its
    // own result for it: with 6 decimal places kept, 0.1 is recorded as failed, while 0.1234567 is
    // refused and leaves no row.
    if (*amount <= leastDeposit() && keepsPlacesOf(store, *usdt, *amount)) {
        // The deposit page's rule: kept as a failed row, no money moves.
        if (!writeFundFlow(store, usdt->row, state_.now(), "TOPUP", "Deposit from " + arrival.network, *amount,
                           "FAILURE") ||
            !transaction.commit()) {
            return refusedArrival("the deposit could not be recorded");
        }
        // The arrival still counts as arrived; only the crediting is denied, and the balance given
        // is the unchanged one.
        arrival.credited = false;
        arrival.balance = balanceOf(store, *usdt).value_or(Decimal()).stringValue();
        return arrival;
    }
    // Each refusal here returns before the commit, so no fund-flow row is written for it.
    switch (bringIn(store, *usdt, *amount, "crypto deposit over " + arrival.network)) {
    case MoveResult::moved:
        break;
    case MoveResult::tooPrecise:
        return refusedArrival("the amount has more decimal places than the USDT asset keeps");
    case MoveResult::beyondLargest:
    case MoveResult::inexact:
        return refusedArrival("the USDT balance cannot hold this deposit exactly");
    default:
        return refusedArrival("the deposit could not be credited");
    }
    // The row is written first, and if that fails the commit is not tried, so the money brought in
    // above is not kept without its row.
    if (!writeFundFlow(store, usdt->row, state_.now(), "TOPUP", "Deposit from " + arrival.network, *amount) || !transaction.commit()) {
        return refusedArrival("the deposit could not be credited");
    }
    // Read after the commit, so it includes this deposit.
    arrival.balance = balanceOf(store, *usdt).value_or(Decimal()).stringValue();
    return arrival;
}

} // namespace devserver

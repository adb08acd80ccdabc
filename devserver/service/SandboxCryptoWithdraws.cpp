/*
 * Offers the withdraw networks and carries out USDT withdraws against the account's balance. One
 * constant table feeds both the offer and the checks, so the page is told the same minimum and
 * rate that a withdraw is held to. A withdraw goes from the cheap checks of its text to the
 * balance, then moves the money, and last writes its own row and the fund-flow row; a refusal on
 * the way returns before any of these rows is written. withdrawsOf reads the withdraw rows back.
 */
#include "devserver/service/SandboxCryptoWithdraws.hpp"

#include "devserver/store/Money.hpp"
#include "devserver/service/SandboxFundFlow.hpp"
#include "devserver/service/SandboxState.hpp"
#include "devserver/service/SandboxSupport.hpp"
#include "devserver/store/Statement.hpp"
#include "platform/foundation/Decimal.hpp"
#include "protocol/CryptoAddress.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <array>

namespace devserver {

using namespace sandbox;

namespace {

// Rate and minimum are kept as decimal text: they are sent to the page as they stand and turned
// into exact Decimals for the sums, with no binary rounding.
struct WithdrawNetwork {
    const char* name;
    const char* rate;
    const char* minWithdrawAmount;
};

// The rate is a share of the amount: withdrawing 100 leaves 99 to receive over TRC20 and 99.7 over
// ERC20.
constexpr std::array<WithdrawNetwork, 2> kWithdrawNetworks{{{"TRC20", "0.01", "10"}, {"ERC20", "0.003", "20"}}};

Answer refusedWithdraw(const std::string& reason)
{
    return Answer::envelope(SandboxCryptoWithdraws::kWithdrawRefused, reason);
}

} // namespace

SandboxCryptoWithdraws::SandboxCryptoWithdraws(SandboxState& state, BehaviourTable& table) : state_(state)
{
    table.add("GET", "/crypto/usdt/withdrawInfo", {[this](const ReceivedRequest&, const std::string&) { return withdrawInfo(); }});
    table.add("POST", "/crypto/usdt/withdraw",
              {.behaviour = [this](const ReceivedRequest& request, const std::string& email) { return withdraw(request, email); },
               .once = true,
               .proven = true,
               .reads = {{"address", ReadField::As::wallet},
                         {"network"},
                         {"withdrawAmount", ReadField::As::amount},
                         {"receiveAmount", ReadField::As::decimal}}});
}

// Keeps the order of the table above.
Answer SandboxCryptoWithdraws::withdrawInfo()
{
    auto list = nlohmann::json::array();
    for (const auto& network : kWithdrawNetworks) {
        list.push_back({{"minWithdrawAmount", network.minWithdrawAmount}, {"network", network.name}, {"rate", network.rate}});
    }
    return Answer::envelope(kSuccess, "", dumped(list));
}

Answer SandboxCryptoWithdraws::withdraw(const ReceivedRequest& request, const std::string& email)
{
    Store& store = state_.store;
    const std::string name = request.field("network").value_or("");
    // The name must match exactly, so "trc20" is refused, as is a missing network, which is looked
    // up as empty text.
    const auto network = std::find_if(kWithdrawNetworks.begin(), kWithdrawNetworks.end(), [&](const WithdrawNetwork& n) { return name == n.name; });
    if (network == kWithdrawNetworks.end()) {
        return refusedWithdraw("Unsupported network");
    }
    const std::string address = request.field("address").value_or("");
    if (address.empty()) {
        return refusedWithdraw("Address is required");
    }
    // The shape follows from the chosen network, so a TRC20 address sent with network ERC20 is
    // refused, though it is valid in itself.
    if (const auto shape = addressShapeOf(name); !shape || !isCryptoAddress(*shape, address)) {
        return refusedWithdraw("This is not a " + name + " address: check it and try again");
    }
    const std::string amountText = request.field("withdrawAmount").value_or("");
    const auto amount = positiveAmount(amountText);
    if (!amount) {
        return refusedWithdraw(amountRefusal(amountText, "Invalid amount"));
    }
    // The minimum itself is allowed: over TRC20 "10" passes and "9.99" does not.
    if (*amount < Decimal::fromString(network->minWithdrawAmount)) {
        return refusedWithdraw(std::string("Minimum limit:") + network->minWithdrawAmount);
    }
    // The fee is taken out of the amount, not added to it. For 50 over ERC20 it is 50 x 0.003 =
    // 0.15, so the page must send 49.85.
    const Decimal expected = *amount - *amount * Decimal::fromString(network->rate);
    const std::string receiveText = request.field("receiveAmount").value_or("");
    const Decimal receive = Decimal::fromString(receiveText);
    // NaN is tested on its own so that unreadable text is refused whatever the comparison says of
    // it. Nothing is rounded: 49.8 for the 49.85 above is refused.
    if (receive.isNaN() || receive != expected) {
        return refusedWithdraw("The receive amount does not match the network fee");
    }
    const std::int64_t account = state_.accountId(email);
    const auto from = assetBalance(store, account, "USDT");
    // A balance that cannot be read counts as zero. The whole amount has to be there, fee
    // included, and a balance equal to it is enough.
    if (!from || balanceOf(store, *from).value_or(Decimal()) < *amount) {
        return Answer::envelope(kInsufficientBalance, "Insufficient balance");
    }
    // The move can still refuse after the balance check. Too many decimal places gets a reason the
    // user can act on; the other results go through refusedMove. The rows below are written only
    // once the money has moved.
    if (const MoveResult sent = sendOut(store, *from, *amount, "crypto withdraw"); sent != MoveResult::moved) {
        return sent == MoveResult::tooPrecise ? refusedWithdraw("Too many decimal places") : refusedMove(sent);
    }
    Statement(store.handle(),
              "INSERT INTO crypto_withdraws (account, address, network, withdraw_amount, receive_amount, at) "
              "VALUES (?, ?, ?, ?, ?, ?)",
              {account, address, name, amount->stringValue(), receive.stringValue(), state_.now()})
        .run();
    // The amount is negative because the money leaves, and it is the full amount with the fee, not
    // what the receiver gets.
    writeFundFlow(store, from->row, state_.now(), "PAYOUT", "Withdraw to " + name, -*amount);
    // The answer repeats the amount as the request spelled it, while the row above keeps the
    // Decimal's own text.
    return Answer::envelope(kSuccess, "", dumped({{"amount", amountText}, {"currency", "USDT"}, {"status", "SUCCESS"}}));
}

std::string SandboxCryptoWithdraws::withdrawsOf(const std::string& email)
{
    // Ordered by row number rather than by time, so withdraws made at the same moment keep a fixed
    // order.
    Statement rows(state_.store.handle(),
                   "SELECT address, network, withdraw_amount, receive_amount, at FROM crypto_withdraws "
                   "WHERE account = ? ORDER BY row_id",
                   {state_.accountId(email)});
    auto list = nlohmann::json::array();
    while (rows.step() == SQLITE_ROW) {
        list.push_back({{"address", rows.text(0)},
                        {"network", rows.text(1)},
                        {"withdrawAmount", rows.text(2)},
                        {"receiveAmount", rows.text(3)},
                        {"at", rows.integer(4)}});
    }
    return dumped(list);
}

} // namespace devserver

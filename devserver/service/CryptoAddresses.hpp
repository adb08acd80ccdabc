#pragma once
// The shapes of the addresses the peer's USDT networks write: the deposit addresses it gives
// (SandboxDeposits.hpp) have them, and a withdraw goes only to an address that has its network's
// (SandboxCryptoWithdraws.hpp).
#include <string_view>

namespace devserver {

enum class AddressShape {
    tron, // TRC20: "T" and 33 more characters of base58 (34 in all)
    evm,  // ERC20, BEP20: "0x" and 40 hexadecimal digits
};

// The base58 alphabet: the digits and letters without 0, O, I and l.
inline constexpr std::string_view kBase58 = "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz";

// Whether the address has that shape (letters of either case in the hexadecimal digits).
bool hasAddressShape(AddressShape shape, std::string_view address);

} // namespace devserver

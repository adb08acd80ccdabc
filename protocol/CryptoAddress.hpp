#pragma once
// The addresses of the USDT networks, one rule for the app (which refuses an address before it
// asks for the e-mail code) and the server peer (which pays out only to one):
// - TRC20 (AddressShape::tron), base58check: "T" and 33 more characters of base 58 that read as
//   25 bytes: the version byte 0x41, the 20 bytes of the account, and the first 4 bytes of
//   SHA-256(SHA-256(those 21 bytes)). A character changed, another version ("T" and 33 × "1"
//   reads as version 0) or a checksum that does not match: no address.
// - ERC20 and BEP20 (AddressShape::evm): "0x" and 40 hexadecimal digits, read without regard to
//   case. All lower or all upper case, it is taken as it is; in mixed case it carries the EIP-55
//   checksum and must match it: each letter is upper case exactly where the digit of Keccak-256
//   of the lower-case hex at its place is 8 or more (one case flipped: no address).
// An address is one account whatever the case of an EVM one: canonicalAddress gives its one
// spelling, the checksummed form, so that the peer keeps and tells repeats by that.
#include "platform/foundation/Data.hpp"

#include <optional>
#include <string>
#include <string_view>

enum class AddressShape {
    tron, // TRC20
    evm,  // ERC20, BEP20
};

// The base58 alphabet: the digits and letters without 0, O, I and l.
inline constexpr std::string_view kBase58 = "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz";

// The shape of the network's addresses ("TRC20"; "ERC20", "BEP20"); none for another name.
std::optional<AddressShape> addressShapeOf(std::string_view network);

// Whether `address` is an address of that shape, its checksum included.
bool isCryptoAddress(AddressShape shape, std::string_view address);

// An EVM address (isCryptoAddress) in its checksummed (EIP-55) form; any other text as it is.
std::string canonicalAddress(std::string_view address);

// The TRC20 address of a 20-byte account (version 0x41, base58check).
std::string tronAddress(const Data& account);

/*
 * Decides whether a text is a TRON or an EVM address, and writes addresses in their standard
 * spelling. A TRON text is decoded from base 58 and its checksum computed anew; tronAddress goes
 * the opposite way with the same checksum function. An EVM text carries its checksum in the case
 * of its letters, so a mixed-case one is compared with the spelling that canonicalAddress also
 * gives. No state is kept between calls.
 */
#include "protocol/CryptoAddress.hpp"

#include "platform/security/Digest.hpp"
#include "platform/security/Keccak.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace {

constexpr std::uint8_t kTronVersion = 0x41;
constexpr std::size_t kTronBytes = 25; // version, 20 bytes of account, 4 of checksum
constexpr std::size_t kTronCharacters = 34;
constexpr std::size_t kEvmDigits = 40;

// The first 4 bytes of SHA-256(SHA-256(bytes)).
Data checksumOf(const Data& bytes)
{
    const Data once = CC_SHA256(stringFromData(bytes));
    const Data twice = CC_SHA256(stringFromData(once));
    return Data(twice.begin(), twice.begin() + 4);
}

// The big-endian number `text` writes in base 58, as exactly `size` bytes; none when a character
// is not of the alphabet or the number does not fit.
std::optional<Data> base58Bytes(std::string_view text, std::size_t size)
{
    // A number of fixed width, highest byte first: for each character the whole of it is
    // multiplied by 58 and the digit added, carrying from the last byte upward. "21" gives 1, then
    // 1 * 58 + 0 = 58 (0x3A).
    Data bytes(size, 0);
    for (char c : text) {
        const auto digit = kBase58.find(c);
        if (digit == std::string_view::npos) return std::nullopt;
        unsigned carry = static_cast<unsigned>(digit);
        for (auto byte = bytes.rbegin(); byte != bytes.rend(); ++byte) {
            carry += 58u * *byte;
            *byte = static_cast<std::uint8_t>(carry & 0xFF);
            carry >>= 8;
        }
        // A carry left over after the highest byte means the number needs more than `size` bytes.
        if (carry != 0) return std::nullopt;
    }
    return bytes;
}

bool isNonZero(std::uint8_t byte)
{
    return byte != 0;
}

// The bytes in base 58, a "1" for each leading zero byte.
std::string base58Text(const Data& bytes)
{
    Data number = bytes;
    std::string reversed;
    // Long division by 58, repeated until the number is zero. Each pass yields the lowest digit
    // still to come, hence the reversal at the end. The bytes 00 3A give "1", then "2", and with
    // the leading zero byte the text "121".
    for (auto first = std::find_if(number.begin(), number.end(), isNonZero); first != number.end();
         first = std::find_if(first, number.end(), isNonZero)) {
        unsigned remainder = 0;
        for (auto byte = first; byte != number.end(); ++byte) {
            // The remainder is at most 57, so value is at most 57 * 256 + 255 = 14847 and its
            // quotient, 255, still fits the byte.
            const unsigned value = (remainder << 8) | *byte;
            *byte = static_cast<std::uint8_t>(value / 58);
            remainder = value % 58;
        }
        reversed += kBase58[remainder];
    }
    const auto zeros = std::find_if(bytes.begin(), bytes.end(), isNonZero) - bytes.begin();
    return std::string(static_cast<std::size_t>(zeros), kBase58[0]) + std::string(reversed.rbegin(), reversed.rend());
}

bool isTronAddress(std::string_view address)
{
    if (address.size() != kTronCharacters || address.front() != 'T') return false;
    const auto bytes = base58Bytes(address, kTronBytes);
    if (!bytes || bytes->front() != kTronVersion) return false;
    const Data payload(bytes->begin(), bytes->begin() + 21);
    // Compares the 4 bytes after the payload; the checksum has exactly as many to read.
    return std::equal(bytes->begin() + 21, bytes->end(), checksumOf(payload).begin());
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

char lowerHex(char c)
{
    return c >= 'A' && c <= 'F' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The 40 digits in the EIP-55 checksummed case.
std::string checksummedDigits(std::string_view digits)
{
    std::string lower(digits);
    std::transform(lower.begin(), lower.end(), lower.begin(), lowerHex);
    const Data digest = keccak256(lower);
    std::string out = lower;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Digit i of the digest written in hexadecimal: the high half of a byte for even i, the
        // low half for odd. i = 5 reads the low half of digest[2].
        const unsigned nibble = i % 2 == 0 ? digest[i / 2] >> 4 : digest[i / 2] & 0x0F;
        if (out[i] >= 'a' && nibble >= 8) out[i] = static_cast<char>(out[i] - 'a' + 'A');
    }
    return out;
}

bool isEvmAddress(std::string_view address)
{
    if (address.size() != 2 + kEvmDigits || !address.starts_with("0x")) return false;
    const std::string_view digits = address.substr(2);
    if (!std::all_of(digits.begin(), digits.end(), isHexDigit)) return false;
    const bool hasLower = std::any_of(digits.begin(), digits.end(), [](char c) { return c >= 'a' && c <= 'f'; });
    const bool hasUpper = std::any_of(digits.begin(), digits.end(), [](char c) { return c >= 'A' && c <= 'F'; });
    // A text in one case, or with no letters, carries no checksum and passes without hashing.
    return !(hasLower && hasUpper) || checksummedDigits(digits) == digits;
}

} // namespace

std::optional<AddressShape> addressShapeOf(std::string_view network)
{
    if (network == "TRC20") return AddressShape::tron;
    if (network == "ERC20" || network == "BEP20") return AddressShape::evm;
    return std::nullopt;
}

bool isCryptoAddress(AddressShape shape, std::string_view address)
{
    switch (shape) {
    case AddressShape::tron:
        return isTronAddress(address);
    case AddressShape::evm:
        return isEvmAddress(address);
    }
    return false;
}

std::string canonicalAddress(std::string_view address)
{
    // A mixed-case text whose checksum does not match is no EVM address here, so it comes back
    // unchanged.
    return isEvmAddress(address) ? "0x" + checksummedDigits(address.substr(2)) : std::string(address);
}

std::string tronAddress(const Data& account)
{
    // `account` must hold 20 bytes: its length is not checked, and isTronAddress accepts only 25
    // bytes in total.
    Data bytes{kTronVersion};
    bytes.insert(bytes.end(), account.begin(), account.end());
    const Data checksum = checksumOf(bytes);
    bytes.insert(bytes.end(), checksum.begin(), checksum.end());
    return base58Text(bytes);
}

/*
 * Turns text into AES-encrypted hexadecimal and back, both ways with receiveCodeKey. encrypt()
 * goes from text to bytes to cipher to uppercase hex; decrypt() retraces the path and adds a UTF-8
 * check. Both go through CCCryptData(), so mode and padding stay matched. Failure is an empty
 * string from encrypt() and nullopt from decrypt().
 */
#include "app/encrypt/AESEncryptor.hpp"

#include "platform/security/Digest.hpp"

#include <cctype>
#include <charconv>
#include <system_error>

namespace {

// A piece of one or two hexadecimal digits (either case) and nothing else.
std::optional<std::uint8_t> hexByte(std::string_view piece)
{
    unsigned value = 0;
    const char* end = piece.data() + piece.size();
    const auto [stop, error] = std::from_chars(piece.data(), end, value, 16);
    // from_chars stops at the first other character without an error, so "1g" is caught only by
    // comparing stop with end; an empty piece is an error.
    if (error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(value);
}

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates, nothing
// above U+10FFFF.
bool isUTF8(const Data& bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::uint8_t lead = bytes[i];
        std::size_t length = 0;
        std::uint8_t low = 0x80;
        std::uint8_t high = 0xBF; // the range of the byte after the lead
        // C0 and C1 could only start overlong forms and F5 upward would pass U+10FFFF, so they
        // fall to the final else, as does a stray continuation byte.
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            // E0 needs A0 or more, since less would be overlong; ED stops at 9F, before the
            // surrogates.
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        // The length is tested first, so the byte after the lead is read only when it exists; E2
        // 82 at the end fails here.
        if (i + length > bytes.size() || bytes[i + 1] < low || bytes[i + 1] > high) {
            return false;
        }
        for (std::size_t k = 2; k < length; ++k) {
            if (bytes[i + k] < 0x80 || bytes[i + k] > 0xBF) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

} // namespace

std::string AESEncryptor::encrypt(const std::string& text)
{
    const auto cipher = CCCryptData(dataFromString(text), kCCEncrypt, receiveCodeKey);
    if (!cipher) {
        // Cannot be mistaken for a result: padding adds at least one byte, so even empty text
        // gives 16 bytes, 32 digits.
        return "";
    }
    std::string hex = convertDataToHexStr(*cipher);
    for (char& c : hex) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return hex;
}

std::optional<std::string> AESEncryptor::decrypt(const std::string& text)
{
    const auto cipher = convertHexStrToData(text);
    if (!cipher) {
        return std::nullopt;
    }
    const auto plain = CCCryptData(*cipher, kCCDecrypt, receiveCodeKey);
    // A wrong key can by chance leave padding that looks right, so the bytes must also be text.
    if (!plain || !isUTF8(*plain)) {
        return std::nullopt;
    }
    return stringFromData(*plain);
}

std::optional<Data> AESEncryptor::CCCryptData(const Data& data, CCOperation operation, std::string_view key)
{
    CCCryptResult result = CCCrypt(operation, kCCAlgorithmAES, kCCOptionPKCS7Padding | kCCOptionECBMode,
                                   dataFromString(key), std::nullopt, data);
    if (result.status != kCCSuccess) {
        return std::nullopt;
    }
    return std::move(result.output);
}

std::string AESEncryptor::convertDataToHexStr(const Data& data)
{
    return hexString(data);
}

std::optional<Data> AESEncryptor::convertHexStrToData(const std::string& text)
{
    if (text.empty()) {
        return std::nullopt;
    }
    const std::string_view hex = text;
    Data bytes;
    bytes.reserve(hex.size() / 2 + 1);
    // With an odd length the first digit stands alone; every other piece is two digits.
    std::size_t length = hex.size() % 2 == 1 ? 1 : 2;
    // "abc" gives 0A and BC: `at` moves by the old length before length becomes 2.
    for (std::size_t at = 0; at < hex.size(); at += length, length = 2) {
        const auto byte = hexByte(hex.substr(at, length));
        if (!byte) {
            return std::nullopt;
        }
        bytes.push_back(*byte);
    }
    return bytes;
}

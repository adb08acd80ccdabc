/*
 * Turns text into upper-case hexadecimal cipher text and back, under one key fetched from the
 * secrets at each call. Enciphering takes text to bytes, bytes through the cipher, then bytes to
 * digits; deciphering takes the same steps backwards and gives up at the first one that fails.
 * Both directions share one cipher call, so mode and padding cannot drift apart.
 */
#include "protocol/AESEncryptor.hpp"

#include "protocol/Secrets.hpp"
#include "platform/foundation/TextServices.hpp"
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
    // from_chars takes no sign, space or "0x" here, and the check of stop refuses a digit followed
    // by something else: "4g" stops at the g. Two digits reach at most 0xFF, so the cast below
    // loses nothing.
    const auto [stop, error] = std::from_chars(piece.data(), end, value, 16);
    if (error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(value);
}


} // namespace

std::string_view AESEncryptor::receiveCodeKey()
{
    return receiveCodeKeyBytes();
}

std::string AESEncryptor::encrypt(const std::string& text)
{
    const auto cipher = CCCryptData(dataFromString(text), kCCEncrypt, receiveCodeKey());
    if (!cipher) {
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
    const auto plain = CCCryptData(*cipher, kCCDecrypt, receiveCodeKey());
    if (!plain) {
        return std::nullopt;
    }
    std::string plainText = stringFromData(*plain);
    // A wrong key can by chance leave valid padding; plain bytes that are not UTF-8 are then
    // refused here.
    if (!text_services::isValidUTF8(plainText)) {
        return std::nullopt;
    }
    return plainText;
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
    // The step adds the old length before setting it to 2: "ABC" is read as "A", then "BC", giving
    // 0x0A 0xBC.
    for (std::size_t at = 0; at < hex.size(); at += length, length = 2) {
        const auto byte = hexByte(hex.substr(at, length));
        if (!byte) {
            return std::nullopt;
        }
        bytes.push_back(*byte);
    }
    return bytes;
}

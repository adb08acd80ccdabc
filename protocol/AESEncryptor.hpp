#pragma once
// The receive-code cipher: AES-128, ECB, PKCS#7 padding, under one key that every copy of the
// app holds (codes made by one phone are read by another), written as upper-case hexadecimal.
// The receive-code view enciphers its payload; the scanner deciphers.
#include "platform/foundation/Data.hpp"
#include "platform/security/Cryptor.hpp"

#include <optional>
#include <string>
#include <string_view>

class AESEncryptor {
public:
    AESEncryptor() = delete;

    // The receive-code key: 16 bytes, the AES-128 key (configuration: see Secrets.hpp); empty
    // when VORLIX_RECEIVECODE_KEY is refused, and then every cipher below fails.
    static std::string_view receiveCodeKey();

    // The UTF-8 bytes of `text` enciphered under the receive-code key, in upper-case
    // hexadecimal (32 digits per 16-byte block); "" when the cipher fails.
    static std::string encrypt(const std::string& text);
    // The inverse: hexadecimal (either case) to the plain text. Nothing for an empty text, a
    // character that is not a hexadecimal digit, a length that is not whole blocks, bad padding
    // (a wrong key) or plain bytes that are not UTF-8.
    static std::optional<std::string> decrypt(const std::string& text);

    // AES in ECB mode with PKCS#7 padding; `operation` is kCCEncrypt or kCCDecrypt and the key
    // the UTF-8 bytes of `key` (16, 24 or 32 of them). Nothing on any cipher error.
    static std::optional<Data> CCCryptData(const Data& data, CCOperation operation, std::string_view key);

    // Two lower-case digits per byte, the high digit first; "" for no bytes.
    static std::string convertDataToHexStr(const Data& data);
    // Hexadecimal digits (either case) to bytes, two digits a byte; with an odd length the
    // first digit alone makes the first byte. Nothing for an empty text or when any character
    // is not a hexadecimal digit (such a text was not made by the app).
    static std::optional<Data> convertHexStrToData(const std::string& text);
};

#pragma once
// One-shot symmetric encryption and decryption, shaped like the platform's CCCrypt: triple DES
// (three keys) and AES, in CBC mode (the default, with an initialisation vector) or ECB mode,
// with or without PKCS#7 padding. The key bytes are used exactly as given: DES parity bits are
// not adjusted and weak or degenerate keys are not refused, as on the platform.
#include "platform/foundation/Data.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>

using CCCryptorStatus = std::int32_t;
inline constexpr CCCryptorStatus kCCSuccess = 0;
inline constexpr CCCryptorStatus kCCParamError = -4300;
inline constexpr CCCryptorStatus kCCBufferTooSmall = -4301;
inline constexpr CCCryptorStatus kCCMemoryFailure = -4302;
inline constexpr CCCryptorStatus kCCAlignmentError = -4303;
inline constexpr CCCryptorStatus kCCDecodeError = -4304;
inline constexpr CCCryptorStatus kCCUnimplemented = -4305;

using CCOperation = std::uint32_t;
inline constexpr CCOperation kCCEncrypt = 0;
inline constexpr CCOperation kCCDecrypt = 1;

using CCAlgorithm = std::uint32_t;
inline constexpr CCAlgorithm kCCAlgorithmAES128 = 0;
inline constexpr CCAlgorithm kCCAlgorithmAES = 0;
inline constexpr CCAlgorithm kCCAlgorithm3DES = 2;

using CCOptions = std::uint32_t;
inline constexpr CCOptions kCCOptionPKCS7Padding = 0x0001;
inline constexpr CCOptions kCCOptionECBMode = 0x0002;

inline constexpr std::size_t kCCKeySize3DES = 24;
inline constexpr std::size_t kCCKeySizeAES128 = 16;
inline constexpr std::size_t kCCKeySizeAES192 = 24;
inline constexpr std::size_t kCCKeySizeAES256 = 32;
inline constexpr std::size_t kCCBlockSize3DES = 8;
inline constexpr std::size_t kCCBlockSizeAES128 = 16;

struct CCCryptResult {
    CCCryptorStatus status = kCCSuccess;
    Data output; // empty unless status is kCCSuccess
};

// Encrypts or decrypts `dataIn` in one call.
// - 3DES takes a 24-byte key; AES takes 16, 24 or 32 bytes (AES-128/192/256, chosen by the key
//   length as the platform does). Any other length, an unknown operation or algorithm, or an IV
//   that is not one block long (CBC mode only; ECB ignores it) is kCCParamError. No IV in CBC
//   mode means an all-zero IV.
// - Without kCCOptionPKCS7Padding the input must be a whole number of blocks, else
//   kCCAlignmentError. With it, encryption always adds 1..blockSize bytes; decryption of a
//   length that is not a whole number of blocks is kCCAlignmentError and of bad padding
//   (including empty input) kCCDecodeError.
CCCryptResult CCCrypt(CCOperation op, CCAlgorithm alg, CCOptions options, const Data& key,
                      const std::optional<Data>& iv, const Data& dataIn);

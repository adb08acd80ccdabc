/*
 * Enciphers request bodies to Base64 text and deciphers them again, with a key mixed from the
 * shared base key and a stamp. Both directions derive that key through generateKey, so they meet
 * only when given the same stamp. A refused base key travels as an empty key, which each direction
 * tests before it calls the cipher. Padding is handled here on both sides, and must stay matched.
 */
#include "protocol/DESEncryptor.hpp"

#include "protocol/Secrets.hpp"
#include "platform/security/Base64.hpp"
#include "platform/security/Cryptor.hpp"

#include <cctype>
#include <random>

namespace {

constexpr std::size_t kBlock = kCCBlockSize3DES;

// ECB without the cipher's own padding: the padding is added and checked here, so that the
// bytes on the wire are exactly what the server expects.
constexpr CCOptions kOptions = kCCOptionECBMode;

} // namespace

std::optional<Data> DESEncryptor::encyptPostData(const Data& plain, const std::string& stamp)
{
    const Data key = generateKey(stamp);
    if (key.size() != kCCKeySize3DES) {
        return std::nullopt;
    }
    Data padded = plain;
    // Never 0: 13 bytes get three bytes of 3, and 16 bytes get eight of 8, so the last byte always
    // tells the pad length.
    const std::size_t pad = kBlock - plain.size() % kBlock;
    padded.insert(padded.end(), pad, static_cast<std::uint8_t>(pad));
    const CCCryptResult result = CCCrypt(kCCEncrypt, kCCAlgorithm3DES, kOptions, key, std::nullopt, padded);
    if (result.status != kCCSuccess) {
        return std::nullopt;
    }
    return dataFromString(base64EncodedString(result.output));
}

Data DESEncryptor::decryptPostData(const Data& base64Text, const std::string& stamp)
{
    std::string text;
    text.reserve(base64Text.size());
    for (const std::uint8_t byte : base64Text) {
        if (!std::isspace(byte)) {
            text.push_back(static_cast<char>(byte));
        }
    }
    const std::optional<Data> cipher = dataFromBase64(text);
    // With no padding of its own the cipher needs whole blocks. Refusing empty input also ensures
    // that plain.back() below has a byte to read.
    if (!cipher || cipher->empty() || cipher->size() % kBlock != 0) {
        return {};
    }
    const Data key = generateKey(stamp);
    if (key.size() != kCCKeySize3DES) {
        return {};
    }
    CCCryptResult result = CCCrypt(kCCDecrypt, kCCAlgorithm3DES, kOptions, key, std::nullopt, *cipher);
    if (result.status != kCCSuccess || result.output.size() != cipher->size()) {
        return {};
    }
    Data& plain = result.output;
    const std::uint8_t pad = plain.back();
    if (pad < 1 || pad > kBlock) {
        return {};
    }
    // The pad is at most 8 and plain holds at least one block, so the start index cannot wrap
    // below zero.
    for (std::size_t i = plain.size() - pad; i < plain.size(); ++i) {
        if (plain[i] != pad) {
            return {};
        }
    }
    plain.resize(plain.size() - pad);
    return plain;
}

Data DESEncryptor::generateKey(const std::string& stamp)
{
    const Data& base = basekey();
    if (base.size() != kCCKeySize3DES) {
        return {};
    }
    Data key = base;
    // Returning here also keeps the modulo below from dividing by zero.
    if (stamp.empty()) {
        return key;
    }
    for (std::size_t i = 0; i < key.size(); ++i) {
        const auto s = static_cast<std::uint8_t>(stamp[i % stamp.size()]);
        // With a base byte of 0xF0 and the stamp character "1" (0x31), the three cases give 0x30,
        // 0xF1 and 0xC1.
        switch (i % 3) {
        case 0: key[i] &= s; break;
        case 1: key[i] |= s; break;
        default: key[i] ^= s; break;
        }
    }
    return key;
}

std::string DESEncryptor::generateStamp()
{
    // One generator per thread, seeded on that thread's first call, so callers need no lock.
    static thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int> length(8, 20);
    std::uniform_int_distribution<int> letter('a', 'z');
    std::string stamp(static_cast<std::size_t>(length(generator)), 'a');
    for (char& c : stamp) {
        c = static_cast<char>(letter(generator));
    }
    return stamp;
}

/*
 * Turns secrets into lower-case hex, one way as digests or reversibly as sealed boxes. Each public
 * function first makes sure libsodium is ready, then works on the raw bytes. Equal input gives
 * equal digests, which makes lookup possible, while sealing the same text twice gives different
 * output.
 */
#include "devserver/store/SecretDigests.hpp"

#include <sodium.h>

#include <array>
#include <cstdlib>
#include <vector>

namespace devserver {

namespace {

using Bytes = std::vector<unsigned char>;

void initialiseSodium()
{
    static const bool ready = sodium_init() >= 0;
    if (!ready) {
        std::abort(); // no random source: nothing the store keeps could be made safe
    }
}

std::string hex(const unsigned char* bytes, std::size_t size)
{
    // sodium_bin2hex also writes a closing NUL, so 32 bytes need 65 characters, of which 64 are
    // returned.
    std::string out(size * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), bytes, size);
    out.pop_back();
    return out;
}

const unsigned char* bytesOf(std::string_view text)
{
    return reinterpret_cast<const unsigned char*>(text.data());
}

// The secret box key of `key`: its unkeyed BLAKE2b-256 digest.
std::array<unsigned char, crypto_secretbox_KEYBYTES> boxKey(std::string_view key)
{
    std::array<unsigned char, crypto_secretbox_KEYBYTES> out{};
    crypto_generichash(out.data(), out.size(), bytesOf(key), key.size(), nullptr, 0);
    return out;
}

} // namespace

std::string tokenDigest(std::string_view token)
{
    initialiseSodium();
    // The prefix is part of each digest: changing it would leave tokens already stored unfindable.
    const std::string text = "token " + std::string(token);
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, bytesOf(text), text.size());
    return hex(digest, sizeof digest);
}

std::string keyedDigest(std::string_view key, std::string_view text)
{
    initialiseSodium();
    const auto key32 = boxKey(key);
    unsigned char digest[32];
    crypto_generichash(digest, sizeof digest, bytesOf(text), text.size(), key32.data(), key32.size());
    return hex(digest, sizeof digest);
}

std::string sealed(std::string_view text, std::string_view key)
{
    initialiseSodium();
    // Laid out as nonce, then MAC and ciphertext: a 5-byte text takes 24 + 16 + 5 = 45 bytes, 90
    // hex digits.
    Bytes out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + text.size());
    randombytes_buf(out.data(), crypto_secretbox_NONCEBYTES);
    const auto key32 = boxKey(key);
    crypto_secretbox_easy(out.data() + crypto_secretbox_NONCEBYTES, bytesOf(text), text.size(), out.data(), key32.data());
    return hex(out.data(), out.size());
}

std::optional<std::string> unsealed(std::string_view hexText, std::string_view key)
{
    initialiseSodium();
    Bytes box(hexText.size() / 2);
    std::size_t size = 0;
    // An odd length, a character that is not hex or a box too short for nonce and MAC ends here,
    // so the subtraction below cannot wrap.
    if (hexText.size() % 2 != 0 ||
        sodium_hex2bin(box.data(), box.size(), hexText.data(), hexText.size(), nullptr, &size, nullptr) != 0 ||
        size != box.size() || size < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
        return std::nullopt;
    }
    std::string text(size - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    const auto key32 = boxKey(key);
    // The MAC is checked before decryption, so a wrong key or a changed byte gives nothing.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(text.data()), box.data() + crypto_secretbox_NONCEBYTES,
                                   size - crypto_secretbox_NONCEBYTES, box.data(), key32.data()) != 0) {
        return std::nullopt;
    }
    return text;
}

} // namespace devserver

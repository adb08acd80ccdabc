/*
 * Makes and checks two forms of stored password, told apart by their prefix: the slow Argon2id
 * text, which libsodium builds and parses, and the interim keyed text, which is put together and
 * taken apart here. A caller picks the matching check by the form, since each check answers false
 * for the other form. The only shared state is the cost of new slow digests.
 */
#include "devserver/store/PasswordDigest.hpp"

#include "devserver/store/SecretDigests.hpp"

#include <sodium.h>

#include <atomic>
#include <string_view>

namespace devserver {

namespace {

// OWASP's first choice for Argon2id: two passes over 19 MiB, one lane.
constexpr unsigned long long kPasses = 2;
constexpr std::size_t kMemoryBytes = 19 * 1024 * 1024;

std::atomic<PasswordCost> chosenCost = PasswordCost::product;

constexpr std::string_view kPrefix = "$argon2id$";
constexpr std::string_view kInterimPrefix = "$keyed$";
constexpr std::size_t kInterimSaltBytes = 16;

// The keyed digest of the interim form: its salt, then the password.
std::string interimDigest(const std::string& key, std::string_view salt, const std::string& password)
{
    return keyedDigest(key, "password " + std::string(salt) + " " + password);
}

} // namespace

std::string passwordDigest(const std::string& password)
{
    // sodium_init gives 1 when the library is already initialised, so only a negative result is a
    // failure and repeated calls are fine.
    if (sodium_init() < 0) {
        return {};
    }
    const bool least = chosenCost == PasswordCost::leastForTests;
    char digest[crypto_pwhash_STRBYTES] = {};
    if (crypto_pwhash_str_alg(digest, password.data(), password.size(),
                              least ? crypto_pwhash_argon2id_OPSLIMIT_MIN : kPasses,
                              least ? crypto_pwhash_argon2id_MEMLIMIT_MIN : kMemoryBytes, crypto_pwhash_ALG_ARGON2ID13) != 0) {
        return {};
    }
    return digest;
}

bool passwordMatches(const std::string& digest, const std::string& tried)
{
    return isPasswordDigest(digest) && sodium_init() >= 0 &&
           crypto_pwhash_str_verify(digest.c_str(), tried.data(), tried.size()) == 0;
}

bool isPasswordDigest(const std::string& stored)
{
    // The size stays below STRBYTES because that constant counts the terminating zero of the text
    // libsodium verifies.
    return stored.starts_with(kPrefix) && stored.size() < crypto_pwhash_STRBYTES;
}

std::string interimPasswordDigest(const std::string& key, const std::string& password)
{
    if (sodium_init() < 0) {
        return {};
    }
    unsigned char bytes[kInterimSaltBytes];
    randombytes_buf(bytes, sizeof bytes);
    char salt[2 * kInterimSaltBytes + 1] = {};
    sodium_bin2hex(salt, sizeof salt, bytes, sizeof bytes);
    // The salt goes into the digest as its 32 hex characters, not as the 16 raw bytes;
    // interimPasswordMatches reads the same characters back from the stored text.
    return std::string(kInterimPrefix) + salt + "$" + interimDigest(key, salt, password);
}

bool isInterimPasswordDigest(const std::string& stored)
{
    return stored.starts_with(kInterimPrefix) && stored.find('$', kInterimPrefix.size()) != std::string::npos;
}

bool interimPasswordMatches(const std::string& key, const std::string& stored, const std::string& tried)
{
    if (!isInterimPasswordDigest(stored)) {
        return false;
    }
    // The search starts past the prefix, whose own last character is a $. With a 32-character salt
    // the separator is at index 39 and the digest starts at 40.
    const std::size_t end = stored.find('$', kInterimPrefix.size());
    const std::string_view salt = std::string_view(stored).substr(kInterimPrefix.size(), end - kInterimPrefix.size());
    const std::string expected = interimDigest(key, salt, tried);
    const std::string_view kept = std::string_view(stored).substr(end + 1);
    // sodium_memcmp compares equal lengths only, in constant time, so the sizes are checked first.
    return kept.size() == expected.size() && sodium_memcmp(kept.data(), expected.data(), expected.size()) == 0;
}

void setPasswordCostForTesting(PasswordCost cost)
{
    chosenCost = cost;
}

} // namespace devserver

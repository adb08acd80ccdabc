#include "devserver/store/PasswordDigest.hpp"

#include <sodium.h>

#include <cstdlib>
#include <string_view>

namespace devserver {

namespace {

// OWASP's first choice for Argon2id: two passes over 19 MiB, one lane.
constexpr unsigned long long kPasses = 2;
constexpr std::size_t kMemoryBytes = 19 * 1024 * 1024;

struct Cost {
    unsigned long long passes;
    std::size_t memory;
};

Cost cost()
{
    const char* asked = std::getenv("VORLIX_PEER_PASSWORD_COST");
    if (asked && std::string_view(asked) == "minimal") {
        return {crypto_pwhash_argon2id_OPSLIMIT_MIN, crypto_pwhash_argon2id_MEMLIMIT_MIN};
    }
    return {kPasses, kMemoryBytes};
}

constexpr std::string_view kPrefix = "$argon2id$";

} // namespace

std::string passwordDigest(const std::string& password)
{
    if (sodium_init() < 0) {
        return {};
    }
    const Cost chosen = cost();
    char digest[crypto_pwhash_STRBYTES] = {};
    if (crypto_pwhash_str_alg(digest, password.data(), password.size(), chosen.passes, chosen.memory,
                              crypto_pwhash_ALG_ARGON2ID13) != 0) {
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
    return stored.starts_with(kPrefix) && stored.size() < crypto_pwhash_STRBYTES;
}

} // namespace devserver

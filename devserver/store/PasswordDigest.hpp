#pragma once
// An account's password is kept as a slow, salted digest: Argon2id (libsodium's crypto_pwhash_str,
// "$argon2id$v=19$m=19456,t=2,p=1$SALT$DIGEST"), which names its own cost, so a digest made at one
// cost is checked at that cost whatever the cost of new ones.
//
// The cost of a new digest is OWASP's first choice for Argon2id: two passes over 19 MiB, one lane
// (docs/peer.md gives its measured time: about 0.1 s of one core on a loaded machine; each
// sign-in, sign-up and password change pays it once, under the sandbox's lock). The tests sign
// in thousands of times: for them (and only when the environment says so,
// VORLIX_PEER_PASSWORD_COST=minimal, which tests/CMakeLists.txt sets for every test) the cost is
// libsodium's least, one pass over 8 KiB. Any other value, or none, is the product's cost.
#include <string>

namespace devserver {

// A new digest of `password`, with a fresh salt; "" only when the system refused the memory.
std::string passwordDigest(const std::string& password);
// Whether `tried` is the password of `digest` (false for a text that is no digest).
bool passwordMatches(const std::string& digest, const std::string& tried);
// Whether `stored` is a digest of this kind (a store made before kept passwords in clear).
bool isPasswordDigest(const std::string& stored);

} // namespace devserver

#pragma once
// An account's password is kept as a slow, salted digest: Argon2id (libsodium's crypto_pwhash_str,
// "$argon2id$v=19$m=19456,t=2,p=1$SALT$DIGEST"), which names its own cost, so a digest made at one
// cost is checked at that cost whatever the cost of new ones.
//
// The cost of a new digest is OWASP's first choice for Argon2id: two passes over 19 MiB, one lane
// (docs/peer.md gives its measured time: about 0.1 s of one core on a loaded machine; each
// sign-in, sign-up and password change pays it once, on the sandbox's password workers, outside
// its lock: PasswordWork.hpp). Only a test program lowers it, through
// setPasswordCostForTesting (the tests' own support object does, tests/support/devserver): the
// tests sign in thousands of times. A program of the product has no way to lower it.
//
// A password a store of before kept in clear is kept, from the migration on, in an interim form
// until the account's next sign-in turns it into the slow digest: a fast digest keyed with the
// store's key (Store::key(), beside the file, not in it) and a salt of its own,
// "$keyed$SALT$DIGEST" (docs/peer-code.md says why).
#include <string>

namespace devserver {

// A new digest of `password`, with a fresh salt; "" only when the system refused the memory.
std::string passwordDigest(const std::string& password);
// Whether `tried` is the password of `digest` (false for a text that is no such digest). Slow.
bool passwordMatches(const std::string& digest, const std::string& tried);
// Whether `stored` is a digest of this kind (a store made before kept passwords in clear).
bool isPasswordDigest(const std::string& stored);

// The interim form of a password kept in clear before, keyed with `key`; whether `stored` is
// one, and whether `tried` is its password (fast: no worker needed).
std::string interimPasswordDigest(const std::string& key, const std::string& password);
bool isInterimPasswordDigest(const std::string& stored);
bool interimPasswordMatches(const std::string& key, const std::string& stored, const std::string& tried);

// The cost of the digests made from now on: the product's, or libsodium's least (one pass over
// 8 KiB), for test programs only.
enum class PasswordCost { product, leastForTests };
void setPasswordCostForTesting(PasswordCost cost);

} // namespace devserver

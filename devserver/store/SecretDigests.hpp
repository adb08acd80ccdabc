#pragma once
// How the store keeps what would sign a person in, so that a copy of its file alone signs no one
// in (libsodium):
// - a token (access or refresh), random and long, by its SHA-256 digest (tokenDigest): found by
//   the digest of the token a request shows, never read back;
// - a short code (six digits: its plain digest would be found by trying all million), by a digest
//   keyed with the store's key (keyedDigest; Store::key, a file beside the store's, not in it);
// - a text the peer must give back later (a refreshed token's successor, an answer kept for a
//   repeat), sealed under a key the store does not hold (sealed: XSalsa20-Poly1305 under the
//   BLAKE2b digest of `key`, a fresh nonce each time), opened only with that key (unsealed).
// Passwords have a slow digest of their own (PasswordDigest.hpp).
#include <optional>
#include <string>
#include <string_view>

namespace devserver {

// Lower-case hex of SHA-256 over "token " and the token.
std::string tokenDigest(std::string_view token);
// Lower-case hex of the BLAKE2b-256 digest of `text` keyed with `key` (any length: it is first
// brought to 32 bytes).
std::string keyedDigest(std::string_view key, std::string_view text);
// `text` sealed under `key`, as hex.
std::string sealed(std::string_view text, std::string_view key);
// The text sealed under `key`; nothing when `hex` was not sealed under it (or is no seal).
std::optional<std::string> unsealed(std::string_view hex, std::string_view key);

} // namespace devserver

#pragma once
// Migration 35's step, which SQL cannot take (the digests are libsodium's): what a store made
// before kept in clear is kept as the store keeps it now (AccountStore.hpp, CodeStore.hpp), in
// place, so that every account still signs in with its password, every live token still works
// and every pending code still verifies:
// - each password in clear becomes its interim form (PasswordDigest.hpp: a fast digest keyed with
//   the store's key, made here), which the account's next sign-in turns into the slow digest; so
//   the clear text is gone at once and a store of 10,000 accounts opens in a fraction of a
//   second, where their slow digests would take half an hour;
// - each token, its chain and its successor become their digests, and a successor is also kept
//   sealed under the token it replaced (for a repeated refresh in its grace);
// - a sign-in named by its first token (the holder "session:TOKEN" of codes and counts, the
//   session of an operation's proof) is named by that token's digest;
// - each code becomes its keyed digest (the store's key is made here when there are codes or
//   passwords).
// Each table turns in statements over all its rows, never one per row; the tokens go into a
// table made anew, their indexes built after it (a million tokens in seconds).
// The answers kept for repeats (recent_requests) are dropped by the migration's SQL: they were
// kept in clear, a sign-in's with its token, and live ten minutes at most.
namespace devserver {

class Store;

// Whether every statement succeeded (the migration's transaction rolls back otherwise).
bool keepSecretsAsDigests(Store& store);

} // namespace devserver

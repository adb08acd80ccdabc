#pragma once
// The store's own key: 32 random bytes that key the digests of short codes and seal the answers
// kept for repeats (SecretDigests.hpp). It is kept beside the store's file, never in it
// ("FILE.key", mode 0600), so that a copy of the file alone checks no code and opens no answer.
// It is made at its first use and read at every later one; two copies of the app making it at
// once agree on one (the first to put it in place; the other reads it).
#include <string>

namespace devserver {

// The key kept beside the store at `storePath`, made when there is none (or the file there is
// no key: one of another length); nothing is written for a read-only store. Where it cannot be
// kept (or read), a key of this run's only, said on standard error: the codes it keys do not
// outlive the run.
std::string storeKeyBeside(const std::string& storePath, bool readOnly);
// A new key that no file keeps: a store in memory's.
std::string freshStoreKey();

} // namespace devserver

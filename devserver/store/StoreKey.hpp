#pragma once
// The store's own key: 32 random bytes that key the digests of short codes and seal the answers
// kept for repeats (SecretDigests.hpp). It is kept beside the store's file, never in it
// ("FILE.key", mode 0600), so that a copy of the file alone checks no code and opens no answer.
// It is made at the store's first open and read at every later one; two copies of the app
// making it at once agree on one (the first to put it in place; the other reads it). The store
// keeps a check value of it (KeyCheck.hpp), so that a key replaced, lost or unreadable is told,
// never taken silently.
#include <string>

namespace devserver {

struct StoreKey {
    std::string bytes;
    // Whether it was read as it lay beside the store, rather than made now (none was there, or
    // the file there was no key) or made for this run only (it could not be read or kept).
    bool found = false;
};

// The key kept beside the store at `storePath`, made when there is none (or the file there is
// no key: one of another length, which is said on standard error); nothing is written for a
// read-only store. Where it cannot be read (a file it may not read, a read that fails, a folder)
// or kept, a key of this run's only, said on standard error: the codes it keys do not outlive
// the run, and the store's check of the key tells the answers kept before as lost.
StoreKey storeKeyBeside(const std::string& storePath, bool readOnly);
// A new key that no file keeps: a store in memory's.
std::string freshStoreKey();

} // namespace devserver

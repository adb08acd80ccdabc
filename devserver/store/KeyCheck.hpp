#pragma once
// The store's record of its key (StoreKey.hpp), table `store_key`: a check value of the key (its
// keyed digest of a fixed label), so that a key that is not the one the store was kept with (the
// file beside it replaced by another, lost and made again, or unreadable, so that the run has a
// key of its own) is told at the open, never taken silently. The answers kept for repeats are
// sealed and found under the key (RepeatGuard.hpp): under another key they are not found, and a
// request that moves money, sent again, would move it again. So the store remembers the time of
// the newest answer kept under the lost key (lostAnswersAt), the repeat guard refuses what it
// guards until that answer's window has passed, and the open says so on standard error. A store
// with no answers kept (a first start among them) loses nothing; a store of before the check
// takes the key it finds beside it as its own.
#include <cstdint>
#include <optional>
#include <string>

namespace devserver {

class Store;

// Whether anything keyed with the store's key may be at stake, so that the key must be read and
// checked at the open: something lies at `keyFile` (a key, or what cannot be read as one), or the
// store holds a check value or answers kept for repeats. Else the key is made at its first use.
bool storeKeyAtStake(Store& store, const std::string& keyFile);

// At a read-write open (or the key's first use after it), with the key in use (`found`: read as it lay beside the store, in
// `keyFile`): a key whose check value the store does not hold (or one made now for a store that
// holds none) makes the answers kept before lost; the check value of the key in use is kept.
void checkStoreKey(Store& store, const std::string& key, bool found, const std::string& keyFile);

// The time (milliseconds on the peer's clock) of the newest answer kept for repeats under a key
// the store no longer has; nothing when none was lost.
std::optional<std::int64_t> lostAnswersAt(Store& store);

} // namespace devserver

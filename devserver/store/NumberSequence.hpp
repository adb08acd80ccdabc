#pragma once
// Numbers the peer hands out (account numbers, card ids, card-asset ids) are never handed out
// twice, not even after the thing that had one was deleted: each sequence keeps in the store
// (table number_sequences) the last number it gave.
#include <cstdint>
#include <string>

namespace devserver {

class Store;

// The next number of the sequence: above every number it gave before and at least `atLeast`
// (the caller's floor: the first number, or one above the highest in its table, which covers
// rows a seed wrote with numbers of its own). Written in a transaction of the store (the
// request's own when one is open); 0 when the store refused.
std::int64_t nextNumber(Store& store, const std::string& sequence, std::int64_t atLeast);

} // namespace devserver

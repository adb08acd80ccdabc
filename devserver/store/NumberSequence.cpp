/*
 * Hands out a sequence's next number through a single upsert in a transaction, so reading the last
 * number and raising it are one step.
 */
#include "devserver/store/NumberSequence.hpp"

#include "devserver/store/Statement.hpp"
#include "devserver/store/Store.hpp"

#include <sqlite3.h>

namespace devserver {

std::int64_t nextNumber(Store& store, const std::string& sequence, std::int64_t atLeast)
{
    Store::Transaction transaction(store);
    if (!transaction.began()) {
        return 0;
    }
    // A new name starts at atLeast; a stored 7 gives 8 for atLeast 5, but 20 for atLeast 20.
    Statement next(store.handle(),
                   "INSERT INTO number_sequences (name, last) VALUES (?1, ?2) "
                   "ON CONFLICT (name) DO UPDATE SET last = MAX(last + 1, ?2) RETURNING last",
                   {sequence, atLeast});
    const std::int64_t number = next.step() == SQLITE_ROW ? next.integer(0) : 0;
    return number != 0 && next.step() == SQLITE_DONE && transaction.commit() ? number : 0;
}

} // namespace devserver

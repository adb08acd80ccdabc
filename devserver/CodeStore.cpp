/*
 * Keeps one code per destination and channel as rows of the shared store, replacing on issue and
 * comparing on check.
 */
#include "devserver/CodeStore.hpp"

#include "devserver/Statement.hpp"
#include "devserver/Store.hpp"

#include <sqlite3.h>

namespace devserver {

void CodeStore::issue(const std::string& dest, const std::string& type, const std::string& code)
{
    Store::Transaction transaction(store_);
    if (transaction.began() &&
        Statement(store_.handle(), "INSERT OR REPLACE INTO codes (dest, type, code) VALUES (?, ?, ?)", {dest, type, code})
            .run()) {
        transaction.commit();
    }
}

std::string CodeStore::last(const std::string& dest, const std::string& type) const
{
    Statement row(store_.handle(), "SELECT code FROM codes WHERE dest = ? AND type = ?", {dest, type});
    // No row and a failed query both give the empty string.
    return row.step() == SQLITE_ROW ? row.text(0) : std::string();
}

bool CodeStore::isLast(const std::string& dest, const std::string& type, const std::string& code) const
{
    // Without the emptiness check, an empty code would match a destination that was never issued
    // one.
    return !code.empty() && last(dest, type) == code;
}

} // namespace devserver

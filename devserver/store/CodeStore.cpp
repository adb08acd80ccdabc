#include "devserver/store/CodeStore.hpp"

#include "devserver/store/Statement.hpp"
#include "devserver/store/Store.hpp"

#include <sqlite3.h>

namespace devserver {

std::int64_t CodeStore::waitBeforeNext(const std::string& dest, const std::string& type, std::int64_t now) const
{
    Statement row(store_.handle(), "SELECT issued_at FROM codes WHERE dest = ? AND type = ?", {dest, type});
    if (row.step() != SQLITE_ROW) {
        return 0;
    }
    const std::int64_t wait = row.integer(0) + kResendMilliseconds - now;
    return wait > 0 ? wait : 0;
}

void CodeStore::issue(const std::string& dest, const std::string& type, const std::string& code, std::int64_t now)
{
    Store::Transaction transaction(store_);
    if (transaction.began() &&
        Statement(store_.handle(),
                  "INSERT OR REPLACE INTO codes (dest, type, code, issued_at, wrong_tries) VALUES (?, ?, ?, ?, 0)",
                  {dest, type, code, now})
            .run()) {
        transaction.commit();
    }
}

std::string CodeStore::last(const std::string& dest, const std::string& type) const
{
    Statement row(store_.handle(), "SELECT code FROM codes WHERE dest = ? AND type = ?", {dest, type});
    return row.step() == SQLITE_ROW ? row.text(0) : std::string();
}

CodeStore::Check CodeStore::check(const std::string& dest, const std::string& type, const std::string& code,
                                  std::int64_t now)
{
    {
        Statement row(store_.handle(), "SELECT code, issued_at, wrong_tries FROM codes WHERE dest = ? AND type = ?",
                      {dest, type});
        if (row.step() != SQLITE_ROW) {
            return Check::none;
        }
        if (row.integer(2) >= kWrongTriesAllowed) {
            return Check::exhausted;
        }
        if (now - row.integer(1) >= kLifeMilliseconds) {
            return Check::expired;
        }
        if (!code.empty() && code == row.text(0)) {
            return Check::right;
        }
    }
    Store::Transaction transaction(store_);
    if (transaction.began() &&
        Statement(store_.handle(), "UPDATE codes SET wrong_tries = wrong_tries + 1 WHERE dest = ? AND type = ?",
                  {dest, type})
            .run()) {
        transaction.commit();
    }
    return Check::wrong;
}

} // namespace devserver

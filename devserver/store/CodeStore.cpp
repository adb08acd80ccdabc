#include "devserver/store/CodeStore.hpp"

#include "devserver/store/AddressKey.hpp"
#include "devserver/store/Statement.hpp"
#include "devserver/store/Store.hpp"

#include <sqlite3.h>

#include <algorithm>

namespace devserver {

std::int64_t CodeStore::waitBeforeNext(const std::string& dest, std::int64_t now) const
{
    Statement row(store_.handle(), "SELECT MAX(issued_at) FROM codes WHERE dest = ? AND spent = 0", {addressKey(dest)});
    if (row.step() != SQLITE_ROW || row.isNull(0)) {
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
                  "INSERT OR REPLACE INTO codes (dest, type, code, issued_at, wrong_tries, spent) VALUES (?, ?, ?, ?, 0, 0)",
                  {addressKey(dest), type, code, now})
            .run()) {
        transaction.commit();
    }
}

std::string CodeStore::last(const std::string& dest, const std::string& type) const
{
    Statement row(store_.handle(), "SELECT code FROM codes WHERE dest = ? AND type = ?", {addressKey(dest), type});
    return row.step() == SQLITE_ROW ? row.text(0) : std::string();
}

std::int64_t CodeStore::heldFor(const std::string& dest, std::int64_t now) const
{
    struct Bound {
        int tries;
        std::int64_t window;
    };
    std::int64_t wait = 0;
    for (const Bound bound : {Bound{kWrongTriesPerHour, kHourMilliseconds}, Bound{kWrongTriesPerDay, kDayMilliseconds}}) {
        // The window holds `tries` or more while the tries-th newest try is in it.
        Statement row(store_.handle(),
                      "SELECT at FROM code_wrong_tries WHERE dest = ? AND at > ? ORDER BY at DESC LIMIT 1 OFFSET ?",
                      {addressKey(dest), now - bound.window, std::int64_t{bound.tries - 1}});
        if (row.step() == SQLITE_ROW) {
            wait = std::max(wait, row.integer(0) + bound.window - now);
        }
    }
    return wait;
}

CodeStore::Check CodeStore::check(const std::string& dest, const std::string& type, const std::string& code,
                                  std::int64_t now)
{
    if (heldFor(dest, now) > 0) {
        return Check::held;
    }
    {
        Statement row(store_.handle(),
                      "SELECT code, issued_at, wrong_tries, spent FROM codes WHERE dest = ? AND type = ?",
                      {addressKey(dest), type});
        if (row.step() != SQLITE_ROW) {
            return Check::none;
        }
        if (row.integer(3) != 0) {
            return Check::spent;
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
                  {addressKey(dest), type})
            .run() &&
        Statement(store_.handle(), "DELETE FROM code_wrong_tries WHERE at <= ?", {now - kDayMilliseconds}).run() &&
        Statement(store_.handle(), "INSERT INTO code_wrong_tries (dest, at) VALUES (?, ?)", {addressKey(dest), now}).run()) {
        transaction.commit();
    }
    return Check::wrong;
}

void CodeStore::spend(const std::string& dest, const std::string& type)
{
    write("UPDATE codes SET spent = 1 WHERE dest = ? AND type = ?", dest, type);
}

void CodeStore::write(const std::string& sql, const std::string& dest, const std::string& type)
{
    Store::Transaction transaction(store_);
    if (transaction.began() && Statement(store_.handle(), sql, {addressKey(dest), type}).run()) {
        transaction.commit();
    }
}

} // namespace devserver

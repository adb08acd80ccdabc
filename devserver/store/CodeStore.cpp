#include "devserver/store/CodeStore.hpp"

#include "devserver/store/Statement.hpp"
#include "devserver/store/Store.hpp"

#include <sqlite3.h>

namespace devserver {

std::string CodeStore::addressKey(const std::string& dest)
{
    std::string key;
    if (dest.find('@') != std::string::npos) {
        for (const char c : dest) {
            key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        }
    } else if (dest.starts_with('+')) {
        key = "+";
        for (const char c : dest) {
            if (c >= '0' && c <= '9') {
                key += c;
            }
        }
    } else {
        key = dest;
    }
    return key;
}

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

CodeStore::Check CodeStore::check(const std::string& dest, const std::string& type, const std::string& code,
                                  std::int64_t now)
{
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
    write("UPDATE codes SET wrong_tries = wrong_tries + 1 WHERE dest = ? AND type = ?", dest, type);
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

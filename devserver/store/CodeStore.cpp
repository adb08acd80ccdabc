/*
 * Issues one-time codes per address, type and holder, and judges the codes people enter. The codes
 * table keeps a keyed digest, while the clear text stays in issuedHere_, in memory, where only
 * last reads it. Two counters limit guessing: wrong_tries on the code's row, and the attempt log,
 * whose counts outlive any single code. check does not use up a right code, so the caller must
 * follow it with spend.
 */
#include "devserver/store/CodeStore.hpp"

#include "devserver/store/AddressKey.hpp"
#include "devserver/store/AttemptLog.hpp"
#include "devserver/store/SecretDigests.hpp"
#include "devserver/store/Statement.hpp"
#include "devserver/store/Store.hpp"

#include <sqlite3.h>

#include <algorithm>

namespace devserver {

namespace {
const std::string kWrongCode = "code";
} // namespace

std::string CodeStore::keptCode(Store& store, const std::string& code)
{
    // The digest depends on the store's key, so codes kept under one key match nothing under
    // another.
    return keyedDigest(store.key(), "code " + code);
}

void CodeStore::settle(std::int64_t now)
{
    attempts_.settle(now);
    Store::Transaction transaction(store_);
    if (transaction.began() &&
        Statement(store_.handle(), "UPDATE codes SET issued_at = ?1 WHERE issued_at > ?1", {now}).run() &&
        Statement(store_.handle(), "DELETE FROM codes WHERE issued_at <= ?",
                  {now - kLifeMilliseconds - kKeptAfterLifeMilliseconds})
            .run()) {
        transaction.commit();
    }
    // The clear copies go by the same cutoff as the rows, so memory does not fill with codes whose
    // rows are gone.
    std::erase_if(issuedHere_, [now](const auto& issued) {
        return issued.second.at <= now - kLifeMilliseconds - kKeptAfterLifeMilliseconds;
    });
}

std::int64_t CodeStore::waitBeforeNext(const std::string& dest, const std::string& holder, std::int64_t now) const
{
    Statement row(store_.handle(), "SELECT MAX(issued_at) FROM codes WHERE dest = ? AND holder = ? AND spent = 0",
                  {addressKey(dest), holder});
    // MAX gives a row even when nothing matches, holding NULL, so both tests are needed. Codes of
    // every type count here, but spent ones do not delay the next.
    if (row.step() != SQLITE_ROW || row.isNull(0)) {
        return 0;
    }
    const std::int64_t wait = std::min(row.integer(0), now) + kResendMilliseconds - now;
    return wait > 0 ? wait : 0;
}

void CodeStore::issue(const std::string& dest, const std::string& type, const std::string& holder,
                      const std::string& code, std::int64_t now)
{
    Store::Transaction transaction(store_);
    if (transaction.began() &&
        Statement(store_.handle(),
                  "INSERT OR REPLACE INTO codes (dest, type, holder, code, issued_at, wrong_tries, spent) "
                  "VALUES (?, ?, ?, ?, ?, 0, 0)",
                  {addressKey(dest), type, holder, keptCode(store_, code), now})
            .run() &&
        transaction.commit()) {
        // Kept only once the row is committed, so last cannot give a code the store refused. The
        // new row starts with no wrong tries, yet the attempt log keeps its earlier ones.
        issuedHere_[{addressKey(dest), type, holder}] = {code, now};
    }
}

std::string CodeStore::last(const std::string& dest, const std::string& type) const
{
    Statement row(store_.handle(),
                  "SELECT holder, code FROM codes WHERE dest = ? AND type = ? ORDER BY issued_at DESC, rowid DESC",
                  {addressKey(dest), type});
    if (row.step() != SQLITE_ROW) {
        return {};
    }
    // The clear copy must still match the newest row's digest; a code issued before a restart has
    // no copy here, and the answer is empty.
    const auto issued = issuedHere_.find({addressKey(dest), type, row.text(0)});
    return issued != issuedHere_.end() && keptCode(store_, issued->second.code) == row.text(1) ? issued->second.code
                                                                                               : std::string();
}

std::int64_t CodeStore::heldFor(const std::string& dest, const std::string& holder, std::int64_t now) const
{
    // The type is not part of the match, so wrong codes of all types for this address and holder
    // add up.
    return attempts_.wait(kWrongCode, {{"subject", addressKey(dest)}, {"holder", holder}},
                          {{kWrongTriesPerHour, kHourMilliseconds}, {kWrongTriesPerDay, kDayMilliseconds}}, now);
}

std::string CodeStore::codeHolder(const std::string& dest, const std::string& type, const std::string& holder) const
{
    Statement row(store_.handle(), "SELECT 1 FROM codes WHERE dest = ? AND type = ? AND holder = ?",
                  {addressKey(dest), type, holder});
    // A holder without a code of its own falls back to the code issued under the empty holder, if
    // there is one.
    return row.step() == SQLITE_ROW ? holder : std::string();
}

CodeStore::Check CodeStore::check(const std::string& dest, const std::string& type, const std::string& holder,
                                  const std::string& code, std::int64_t now)
{
    // Tested before the code is looked at, so during a hold even the right code is refused, and
    // the try is not recorded.
    if (heldFor(dest, holder, now) > 0) {
        return Check::held;
    }
    const std::string owner = codeHolder(dest, type, holder);
    {
        Statement row(store_.handle(),
                      "SELECT code, issued_at, wrong_tries, spent FROM codes WHERE dest = ? AND type = ? AND holder = ?",
                      {addressKey(dest), type, owner});
        if (row.step() != SQLITE_ROW) {
            return Check::none;
        }
        if (row.integer(3) != 0) {
            return Check::spent;
        }
        if (row.integer(2) >= kWrongTriesAllowed) {
            return Check::exhausted;
        }
        if (now - std::min(row.integer(1), now) >= kLifeMilliseconds) {
            return Check::expired;
        }
        // An empty entry never matches, but goes on to count as a wrong try.
        if (!code.empty() && keptCode(store_, code) == row.text(0)) {
            return Check::right;
        }
    }
    Store::Transaction transaction(store_);
    if (transaction.began() &&
        Statement(store_.handle(), "UPDATE codes SET wrong_tries = wrong_tries + 1 WHERE dest = ? AND type = ? AND holder = ?",
                  {addressKey(dest), type, owner})
            .run()) {
        // The row's counter belongs to the code's owner, while the log charges the holder who
        // asked, the one heldFor looks up. Recording inside the open transaction keeps the two
        // counts together.
        attempts_.record(kWrongCode, addressKey(dest), holder, now);
        transaction.commit();
    }
    return Check::wrong;
}

void CodeStore::spend(const std::string& dest, const std::string& type, const std::string& holder)
{
    // The row is found again through codeHolder, so it is the one check accepted as long as no
    // code was issued to this holder in between.
    Store::Transaction transaction(store_);
    if (transaction.began() &&
        Statement(store_.handle(), "UPDATE codes SET spent = 1 WHERE dest = ? AND type = ? AND holder = ?",
                  {addressKey(dest), type, codeHolder(dest, type, holder)})
            .run()) {
        transaction.commit();
    }
}

} // namespace devserver

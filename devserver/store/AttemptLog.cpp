/*
 * Counts rows of the attempts table inside sliding time windows and tells how long a caller must
 * wait until a window has room. Nothing here refuses an attempt: callers ask wait first and call
 * record for what should count. Reads and deletions share one builder for the WHERE clause, so a
 * Match selects the same rows in each of them.
 */
#include "devserver/store/AttemptLog.hpp"

#include "devserver/store/Statement.hpp"
#include "devserver/store/Store.hpp"

#include <sqlite3.h>

#include <algorithm>

namespace devserver {

void AttemptLog::record(const std::string& kind, const std::string& subject, const std::string& holder, std::int64_t now)
{
    Store::Transaction transaction(store_);
    // A window counts only stamps later than its start, so a row exactly kLongestWindow old is
    // already outside every bound and can go.
    if (transaction.began() &&
        Statement(store_.handle(), "DELETE FROM attempts WHERE at <= ?", {now - kLongestWindow}).run() &&
        Statement(store_.handle(), "INSERT INTO attempts (kind, subject, holder, at) VALUES (?, ?, ?, ?)",
                  {kind, subject, holder, now})
            .run()) {
        transaction.commit();
    }
}

namespace {

// The WHERE clause and its values of the attempts of `kind` that `match` selects.
std::pair<std::string, std::vector<SqlValue>> selection(const std::string& kind, const AttemptLog::Match& match)
{
    std::string where = "kind = ?";
    std::vector<SqlValue> values = {kind};
    // Column names are joined into the SQL text and must come from code, never from a request;
    // only the values are bound. Their order follows the placeholders, so callers append further
    // values after these.
    for (const auto& [column, value] : match) {
        where += " AND " + column + " = ?";
        values.emplace_back(value);
    }
    return {where, values};
}

} // namespace

int AttemptLog::count(const std::string& kind, const Match& match, std::int64_t since) const
{
    auto [where, values] = selection(kind, match);
    values.emplace_back(since);
    Statement row(store_.handle(), "SELECT COUNT(*) FROM attempts WHERE " + where + " AND at > ?", values);
    return row.step() == SQLITE_ROW ? static_cast<int>(row.integer(0)) : 0;
}

std::int64_t AttemptLog::wait(const std::string& kind, const Match& match, std::initializer_list<Bound> bounds,
                              std::int64_t now) const
{
    const auto [where, values] = selection(kind, match);
    std::int64_t longest = 0;
    for (const Bound bound : bounds) {
        // The window holds `count` or more while the count-th newest attempt is in it; one from
        // the future counts as made now.
        std::vector<SqlValue> parameters = values;
        parameters.emplace_back(now - bound.window);
        parameters.emplace_back(std::int64_t{bound.count - 1});
        Statement row(store_.handle(),
                      "SELECT at FROM attempts WHERE " + where + " AND at > ? ORDER BY at DESC LIMIT 1 OFFSET ?",
                      parameters);
        // With count 3, window 60'000, now 100'000 and attempts at 50'000, 70'000 and 90'000, the
        // row read is 50'000 and the wait 10'000. Fewer than three attempts in the window give no
        // row, and the bound adds nothing.
        if (row.step() == SQLITE_ROW) {
            longest = std::max(longest, std::min(row.integer(0), now) + bound.window - now);
        }
    }
    return longest;
}

void AttemptLog::forget(const std::string& kind, const Match& match)
{
    const auto [where, values] = selection(kind, match);
    Store::Transaction transaction(store_);
    if (transaction.began() && Statement(store_.handle(), "DELETE FROM attempts WHERE " + where, values).run()) {
        transaction.commit();
    }
}

void AttemptLog::settle(std::int64_t now)
{
    Store::Transaction transaction(store_);
    if (transaction.began() && Statement(store_.handle(), "UPDATE attempts SET at = ?1 WHERE at > ?1", {now}).run()) {
        transaction.commit();
    }
}

std::string waitInWords(std::int64_t milliseconds)
{
    // Rounds up: 60'001 ms is 2 minutes and 0 still reads as 1 minute; below, 61 minutes become 2
    // hours.
    const std::int64_t minutes = std::max<std::int64_t>((milliseconds + 59'999) / 60'000, 1);
    if (minutes < 60) {
        return minutes == 1 ? "1 minute" : std::to_string(minutes) + " minutes";
    }
    const std::int64_t hours = (minutes + 59) / 60;
    return hours == 1 ? "1 hour" : std::to_string(hours) + " hours";
}

} // namespace devserver

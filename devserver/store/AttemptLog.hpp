#pragma once
// Attempts kept in the server peer's store to bound them over time: wrong codes, wrong passwords
// and codes sent. Each row is one attempt of a kind ("code", "password", "send",
// "network-password", "account-sms-send") on a subject (an address in its one form, a phone
// number's key, a client's network address or prefix) by a holder (whose count it is: a
// signed-in session, a known device, a signed-in account asking SMS codes ("account:N"),
// strangers; or the scope of a network: "address", "/24", "/64", "/48", NetworkBounds.hpp), at a
// time of the peer's clock.
// Bounds are windows that slide with the clock: at most `count` attempts in any `window`
// milliseconds; while a window holds its count, the wait is until the oldest of them leaves it.
//
// A stamp from the peer's future (its clock was stepped back) is treated as now: settle brings
// such stamps back to now, so no wait is longer than its window. Rows older than a day (the
// longest window) are removed as new ones come. Rows are kept in the store, so a restart keeps
// the counts. Each write runs in a transaction of the store (the request's own when one is
// open). Not thread-safe: the sandbox calls it under its own lock.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace devserver {

class Store;

class AttemptLog {
public:
    static constexpr std::int64_t kLongestWindow = 24 * 60 * 60'000;

    struct Bound {
        int count;
        std::int64_t window; // milliseconds, at most kLongestWindow
    };
    // Which rows a bound counts: column ("subject", "holder") and value, all of them met.
    using Match = std::vector<std::pair<std::string, std::string>>;

    explicit AttemptLog(Store& store) : store_(store) {}

    // One attempt of `kind` on `subject` by `holder` at `now`.
    void record(const std::string& kind, const std::string& subject, const std::string& holder, std::int64_t now);
    // The milliseconds at `now` until every bound holds fewer than its count of the attempts of
    // `kind` that `match` selects; 0 when another may be made now.
    std::int64_t wait(const std::string& kind, const Match& match, std::initializer_list<Bound> bounds,
                      std::int64_t now) const;
    // How many attempts of `kind` that `match` selects were made after `since`.
    int count(const std::string& kind, const Match& match, std::int64_t since) const;
    // The attempts of `kind` that `match` selects no longer count.
    void forget(const std::string& kind, const Match& match);
    // Stamps after `now` become `now`.
    void settle(std::int64_t now);

private:
    Store& store_;
};

// A wait in words, rounded up so that a try at the time told is allowed: "1 minute", "N
// minutes" under an hour, "1 hour", "N hours".
std::string waitInWords(std::int64_t milliseconds);

} // namespace devserver

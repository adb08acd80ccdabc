#pragma once
// The verification codes of the server peer's store: the last code issued for each address (an
// e-mail address or a phone number) and channel ("EMAIL", "PHONE"). A new code replaces the
// one before it; a right check leaves it in place, so the sign-up can check again the code its
// screen verified. They live in the database, so a code printed by one run still verifies after
// a restart on the same data folder.
//
// Addresses are kept and compared in one form (addressKey, AddressKey.hpp): an e-mail address
// without regard to case, a phone number in its E.164 form, without separators or the trunk
// prefix its region drops ("+44-7700900123", "+44-07700900123", "+447700900123" and
// "+4-47700900123" are one number; "+39-0612345678" and "+39-612345678" are two).
//
// A code cannot be guessed: it is void kLifeMilliseconds after its issue and after
// kWrongTriesAllowed wrong tries (each wrong check counts, and is kept even when the request
// fails), and an address gets a new code at most once every kResendMilliseconds, whatever the
// channel. Nor can the codes of an address be worn down one after another: its wrong tries, on
// any channel and code, are bounded over time, at most kWrongTriesPerHour in any hour and
// kWrongTriesPerDay in any day (windows that slide with the clock); once either is reached the
// address is held: no code of it is checked, right or wrong, until the oldest of those tries has
// left its window (heldFor says how long). The counts are rows of the store, so a restart keeps
// them, and they belong to the address, not to an account (they outlive its deletion); a hold
// refuses checks and nothing else (a password still signs in). A code serves one operation:
// once the route it authorised has succeeded, the route spends it (spend) and it is refused
// from then on ("spent"); a check alone (the app's verify-then-act) and a refused operation
// leave it as it was. A spent code holds up no new one (it took the right code to spend it).
// Times are the peer's clock (milliseconds). Each write runs in a transaction of the store (the
// request's own when one is open). Not thread-safe: the sandbox calls it under its own lock.
#include <cstdint>
#include <string>

namespace devserver {

class Store;

class CodeStore {
public:
    static constexpr std::int64_t kLifeMilliseconds = 10 * 60'000;
    static constexpr std::int64_t kResendMilliseconds = 60'000;
    static constexpr int kWrongTriesAllowed = 5;
    static constexpr std::int64_t kHourMilliseconds = 60 * 60'000;
    static constexpr std::int64_t kDayMilliseconds = 24 * kHourMilliseconds;
    static constexpr int kWrongTriesPerHour = 10;
    static constexpr int kWrongTriesPerDay = 20;

    enum class Check {
        right,
        wrong,     // another code (counted)
        none,      // no code was issued for the address and channel
        expired,   // older than kLifeMilliseconds
        exhausted, // kWrongTriesAllowed wrong tries already
        spent,     // it authorised an operation already
        held,      // the address had too many wrong tries lately: nothing was checked (heldFor)
    };

    explicit CodeStore(Store& store) : store_(store) {}

    // The milliseconds until the address may have a new code, on any channel, at `now`: a minute
    // after its last unspent code; 0 when it may have one now.
    std::int64_t waitBeforeNext(const std::string& dest, std::int64_t now) const;
    // Records `code` as the last one of the address and channel, issued at `now`.
    void issue(const std::string& dest, const std::string& type, const std::string& code, std::int64_t now);
    // The last code of the address and channel (spent or not), or "" when none was issued.
    std::string last(const std::string& dest, const std::string& type) const;
    // The milliseconds at `now` until the address's codes are checked again after too many wrong
    // tries (kWrongTriesPerHour in the last hour or kWrongTriesPerDay in the last day); 0 when
    // they are checked now.
    std::int64_t heldFor(const std::string& dest, std::int64_t now) const;
    // Checks `code` against the last one of the address and channel at `now`, counting a
    // wrong try against a live code (for the code and for the address); "held", and nothing
    // checked or counted, while heldFor is above 0.
    Check check(const std::string& dest, const std::string& type, const std::string& code, std::int64_t now);
    // The last code of the address and channel has served its operation: it is refused from now on.
    void spend(const std::string& dest, const std::string& type);

private:
    // Runs one write in a transaction (the request's own when one is open).
    void write(const std::string& sql, const std::string& dest, const std::string& type);

    Store& store_;
};

} // namespace devserver

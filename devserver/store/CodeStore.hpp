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
// fails), and a holder gets a new code for an address at most once every kResendMilliseconds,
// whatever the channel. Nor can the codes of an address be worn down one after another: its wrong
// tries, on any channel and code, are bounded over time, at most kWrongTriesPerHour in any hour
// and kWrongTriesPerDay in any day (windows that slide with the clock, AttemptLog.hpp); once
// either is reached the address is held for that holder: no code of it is checked, right or
// wrong, until the oldest of those tries has left its window (heldFor says how long). The counts
// are rows of the store, so a restart keeps them, and they belong to the address, not to an
// account (they outlive its deletion); a hold refuses checks and nothing else.
//
// Codes and counts are kept apart by holder (Askers.hpp): a signed-in session of the address's
// account, a device it has signed in on, a signed-in account asking SMS codes for a number
// ("account:N", every account a number's owner), or strangers (""), so that what strangers do never
// holds the owner: each holder has its own last code, its own minute between codes and its own
// wrong tries. An owner's holder without a code of its own checks against the strangers' last
// code (it went to the owner's mailbox all the same), its wrong tries counted as its own; never
// the other way round. A code serves one operation: once the route it authorised has succeeded, the
// route spends it (spend) and it is refused from then on ("spent"); a check alone (the app's
// verify-then-act) and a refused operation leave it as it was. A spent code holds up no new one
// (it took the right code to spend it). A code's row is kept kKeptAfterLifeMilliseconds after its
// life ends (so that its refusal still says why), then removed.
// A code is kept as its digest keyed with the store's key (keptCode; SecretDigests.hpp), so a copy
// of the store's file alone tells no code, nor lets one be found by trying the million; the codes
// this run issued are remembered in memory for last().
// Times are the peer's clock (milliseconds); a stamp from its future is treated as now (settle).
// Each write runs in a transaction of the store (the request's own when one is open). Not
// thread-safe: the sandbox calls it under its own lock.
#include <cstdint>
#include <map>
#include <string>
#include <tuple>

namespace devserver {

class AttemptLog;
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
    static constexpr std::int64_t kKeptAfterLifeMilliseconds = kHourMilliseconds;

    enum class Check {
        right,
        wrong,     // another code (counted)
        none,      // no code was issued for the address and channel
        expired,   // older than kLifeMilliseconds
        exhausted, // kWrongTriesAllowed wrong tries already
        spent,     // it authorised an operation already
        held,      // the address had too many wrong tries lately: nothing was checked (heldFor)
    };

    CodeStore(Store& store, AttemptLog& attempts) : store_(store), attempts_(attempts) {}

    // Stamps from the peer's future become `now` (a code issued then is as old as one issued now)
    // and the rows that can no longer matter go.
    void settle(std::int64_t now);
    // The milliseconds until the holder may have a new code for the address, on any channel, at
    // `now`: a minute after its last unspent code; 0 when it may have one now.
    std::int64_t waitBeforeNext(const std::string& dest, const std::string& holder, std::int64_t now) const;
    // Records `code` as the holder's last one of the address and channel, issued at `now`.
    void issue(const std::string& dest, const std::string& type, const std::string& holder, const std::string& code,
               std::int64_t now);
    // The last code issued for the address and channel to any holder (spent or not), when this
    // run issued it; "" when none, or one issued by an earlier run (the store keeps only digests).
    std::string last(const std::string& dest, const std::string& type) const;
    // The milliseconds at `now` until the holder's codes of the address are checked again after
    // too many wrong tries (kWrongTriesPerHour in the last hour or kWrongTriesPerDay in the last
    // day); 0 when they are checked now.
    std::int64_t heldFor(const std::string& dest, const std::string& holder, std::int64_t now) const;
    // Checks `code` against the holder's last one of the address and channel at `now`, counting
    // a wrong try against a live code (for the code and for the holder at the address); "held",
    // and nothing checked or counted, while heldFor is above 0.
    Check check(const std::string& dest, const std::string& type, const std::string& holder, const std::string& code,
                std::int64_t now);
    // The holder's last code of the address and channel has served its operation: it is refused
    // from now on.
    void spend(const std::string& dest, const std::string& type, const std::string& holder);

    // What the store keeps of `code`: its digest keyed with the store's key.
    static std::string keptCode(Store& store, const std::string& code);

private:
    // The holder whose code a check by `holder` meets: its own, else the strangers' ("").
    std::string codeHolder(const std::string& dest, const std::string& type, const std::string& holder) const;

    Store& store_;
    AttemptLog& attempts_;
    // The codes issued in this run and when, by address (its one form), channel and holder; they
    // go with their rows (settle).
    struct Issued {
        std::string code;
        std::int64_t at = 0;
    };
    std::map<std::tuple<std::string, std::string, std::string>, Issued> issuedHere_;
};

} // namespace devserver

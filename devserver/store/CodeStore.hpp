#pragma once
// The verification codes of the server peer's store: the last code issued for each destination
// (an e-mail address or a phone number) and channel ("EMAIL", "PHONE"). A new code replaces the
// one before it; a right check leaves it in place, so the sign-up can check again the code its
// screen verified. They live in the database, so a code printed by one run still verifies after
// a restart on the same data folder.
//
// A code cannot be guessed: it is void kLifeMilliseconds after its issue and after
// kWrongTriesAllowed wrong tries (each wrong check counts, and is kept even when the request
// fails), and a destination and channel gets a new code at most once every
// kResendMilliseconds. Times are the peer's clock (milliseconds). Each write runs in a
// transaction of the store (the request's own when one is open). Not thread-safe: the sandbox
// calls it under its own lock.
#include <cstdint>
#include <string>

namespace devserver {

class Store;

class CodeStore {
public:
    static constexpr std::int64_t kLifeMilliseconds = 10 * 60'000;
    static constexpr std::int64_t kResendMilliseconds = 60'000;
    static constexpr int kWrongTriesAllowed = 5;

    enum class Check {
        right,
        wrong,     // another code (counted)
        none,      // no code was issued for the destination and channel
        expired,   // older than kLifeMilliseconds
        exhausted, // kWrongTriesAllowed wrong tries already
    };

    explicit CodeStore(Store& store) : store_(store) {}

    // The milliseconds until the destination and channel may have a new code at `now`; 0 when
    // it may have one now.
    std::int64_t waitBeforeNext(const std::string& dest, const std::string& type, std::int64_t now) const;
    // Records `code` as the last one of the destination and channel, issued at `now`.
    void issue(const std::string& dest, const std::string& type, const std::string& code, std::int64_t now);
    // The last code of the destination and channel, or "" when none was issued.
    std::string last(const std::string& dest, const std::string& type) const;
    // Checks `code` against the last one of the destination and channel at `now`, counting a
    // wrong try against a live code.
    Check check(const std::string& dest, const std::string& type, const std::string& code, std::int64_t now);

private:
    Store& store_;
};

} // namespace devserver

#pragma once
// The slow part of a request's passwords (Argon2id, PasswordDigest.hpp: a tenth of a second of a
// core) is done outside the sandbox's lock, so that a client signing in again and again holds no
// other client's request up. A request that needs it runs in rounds:
// 1. under the lock, in its transaction, its behaviour asks this record whether a password
//    matches a stored digest, or for a new password's digest; the first time, the record has no
//    answer, notes the work, and the behaviour gives up at once (passwordWorkAnswer,
//    PasswordChecks.hpp); the transaction is rolled back: nothing of the round is kept;
// 2. the lock is let go and the work is done on the sandbox's password workers
//    (PasswordPool.hpp);
// 3. the request runs again from its start under the lock, every check of it judged anew, and
//    the record answers from the work done. A check is of one stored digest: a password changed
//    between the rounds is checked again against the new digest, never taken on the old.
// A request with no password work runs once, as before.
#include <optional>
#include <string>
#include <vector>

namespace devserver {

class PasswordWork {
public:
    // Whether `tried` is the password of the slow digest `stored`; nothing while unchecked (the
    // check is then noted).
    std::optional<bool> matches(const std::string& stored, const std::string& tried);
    // A new slow digest of `password` (one per password for the whole request); nothing while
    // it is not made (it is then noted).
    std::optional<std::string> digestOf(const std::string& password);
    // Whether work is noted and not done.
    bool pending() const;
    // Does the noted work (slow: on a worker, without the lock).
    void doPending();

private:
    struct Check {
        std::string stored;
        std::string tried;
        std::optional<bool> matches;
    };
    struct Digest {
        std::string password;
        std::optional<std::string> digest;
    };
    std::vector<Check> checks_;
    std::vector<Digest> digests_;
};

} // namespace devserver

#pragma once
// The verification codes of the server peer's store: the last code issued for each destination
// (an e-mail address, later a phone number) and channel ("EMAIL", "PHONE"). A new code replaces
// the one before it; verifying a code leaves it in place. They live in the database, so a code
// printed by one run still verifies after a restart on the same data folder. Each write runs in
// a transaction of the store (the request's own when one is open). Not thread-safe: the sandbox
// calls it under its own lock.
#include <string>

namespace devserver {

class Store;

class CodeStore {
public:
    explicit CodeStore(Store& store) : store_(store) {}

    // Records `code` as the last one of the destination and channel.
    void issue(const std::string& dest, const std::string& type, const std::string& code);
    // The last code of the destination and channel, or "" when none was issued.
    std::string last(const std::string& dest, const std::string& type) const;
    // `code` is not empty and is the last one of the destination and channel.
    bool isLast(const std::string& dest, const std::string& type, const std::string& code) const;

private:
    Store& store_;
};

} // namespace devserver

#pragma once
// The accounts (e-mail, number, password) of the server peer's store and the tokens issued to
// them. Each write runs in a transaction of the store (the request's own when one is open).
// Not thread-safe: the sandbox calls it under its own lock.
//
// Nothing it keeps signs anyone in (SecretDigests.hpp): a password is kept as its slow digest
// (PasswordDigest.hpp; an account made without one keeps "", which no password matches), a
// token as its digest (tokenDigest: the columns "token", "successor" and "chain" hold digests),
// and a refreshed token's successor, which a repeat of the refresh gets again, sealed under the
// token it replaced ("successor_sealed"). Callers pass and get tokens in clear, as requests carry
// them; chainOf names a sign-in by its first token's digest.
//
// An e-mail address is one account however its letters are cased: an account is found by its
// address as stored or, failing that, by the address's one form (addressKey, AddressKey.hpp;
// column "email_key"), and keeps the address as it was written when it was made ("email", what
// tokens and answers name it by). A store made before kept two accounts whose addresses differ
// only in case apart: each is found by its own spelling (an exact match wins), another spelling
// finds the older (the lower number).
//
// A token replaced by a refresh stays valid for the requests already on their way, for
// kTokenGraceMilliseconds after the refresh or until the next refresh, whichever comes first;
// then it is retired: no request is served with it, but it is kept until the chain's next
// refresh, so that a copy shown again is told (isReplaced) and, shown from the sign-in's own
// device, ends the chain (SandboxAccounts.cpp; a chain holds
// its newest token and at most the one that token replaced, so refreshing again and again never
// grows the store). The new token's first use does not
// end it: requests sent side by side with the refresh may arrive after the new token's first.
// Only the newest token of a sign-in refreshes: one in its grace period serves requests and,
// asked to refresh again (its answer lost on the way) by the device that asked first (the
// digest of the device secret it carried, column "refreshed_by"), gets the successor it already
// has (successorInGrace), never a new one; asked by any other device, or when the first asker
// carried no secret, nothing: a copy of the token hands no one the live one. A sign-in made on a
// device the peer gave a secret names that device (its digest, setSignInDevice), and each token
// of the chain carries it on (signInDevice). The tokens of one sign-in, each one's successor after it, are its chain
// (column "chain": the first token's digest), and signing out with any of them ends them all.
// An account keeps at most kSessionsPerAccount sign-ins live (as many as the devices it knows):
// a new one ends the chain of the oldest (column "signed_in_at", never earlier than the account's
// newest sign-in, so a clock stepped back cannot make the newest the oldest), so signing in again
// and again never grows the store. The account's owner may end every sign-in but one
// (endSignIns: a password reset ends them all, a password change all but its own).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

class Store;

class AccountStore {
public:
    static constexpr std::int64_t kTokenGraceMilliseconds = 60'000;
    static constexpr int kSessionsPerAccount = 20;

    struct Account {
        std::int64_t id = 0;
        std::string password; // its digest (passwordMatches), or "" for none
        std::string email; // as stored
    };

    explicit AccountStore(Store& store) : store_(store) {}

    // The account of the address, however it is cased.
    std::optional<Account> find(const std::string& email) const;
    // The account of `email`, created with that password (and the next number, from 10001 on,
    // never one a deleted account had: NumberSequence.hpp) when there is none; an existing
    // account keeps its password.
    Account findOrAdd(const std::string& email, const std::string& password = {});
    // The account of `email` with this password, created when there is none (its digest made
    // here: a seed's; a request's is made outside the lock, PasswordWork.hpp).
    void setPassword(const std::string& email, const std::string& password);
    // The account of `email` with the password of this digest (PasswordDigest.hpp), created when
    // there is none.
    void setPasswordDigest(const std::string& email, const std::string& digest);
    // The account stored as `from` is named `to` from now on, its tokens with it; false, and
    // nothing changed, when that fails.
    bool changeAddress(const std::string& from, const std::string& to);

    // A token of a new sign-in at `now` (milliseconds): the first of its chain. The account's
    // oldest sign-ins past kSessionsPerAccount end.
    void addToken(const std::string& token, const std::string& email, std::int64_t now);
    // Every token of the token's chain stops working.
    void removeToken(const std::string& token);
    // Every sign-in of the account stored as `email` ends, but the chain of `keptToken` (none
    // when it is "" or unknown); whether it committed.
    bool endSignIns(const std::string& email, const std::string& keptToken = {});
    // `successor`, issued to the same account in the same chain, replaces `token` at `now`
    // (milliseconds), asked by the device of that secret digest ("" none); false, and nothing
    // changed, when `token` is unknown or already replaced.
    bool replaceToken(const std::string& token, const std::string& successor, std::int64_t now,
                      const std::string& device = {});
    // The e-mail of the account the token was issued to, while it is live at `now`; nothing for a
    // token past its grace (kept, retired) or unknown.
    std::optional<std::string> useToken(const std::string& token, std::int64_t now);
    // Whether the token is known and was replaced by a refresh (in its grace or retired).
    bool isReplaced(const std::string& token) const;
    // The token's sign-in was made on the device of that secret digest; false when it did not
    // commit.
    bool setSignInDevice(const std::string& token, const std::string& device);
    // The digest of the device the token's sign-in was made on; nothing when it names none.
    std::optional<std::string> signInDevice(const std::string& token) const;
    // The token's successor, while `token` is in its grace at `now`, that successor is the
    // newest token of the chain, and the refresh that made it was asked by a device whose secret
    // digest is among `devices`; nothing otherwise.
    std::optional<std::string> successorInGrace(const std::string& token, std::int64_t now,
                                                const std::vector<std::string>& devices);
    // The e-mail of the account the token was issued to, replaced or not (no time passes).
    std::optional<std::string> emailForToken(const std::string& token) const;
    // The name of the token's sign-in (its chain: the digest of its first token), replaced or not.
    std::optional<std::string> chainOf(const std::string& token) const;

private:
    // Runs one statement with its text parameters in a transaction; whether it committed.
    bool write(const char* sql, std::initializer_list<std::string> parameters);

    Store& store_;
};

} // namespace devserver

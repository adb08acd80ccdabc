#pragma once
// The server's own behaviour for the endpoints the local peer knows how to serve, with the
// state behind it: accounts by e-mail and the tokens issued to them (kept in an AccountStore),
// each account's cards and wallet assets, the currency rates and the app-version record (kept in
// memory, seeded per run). Each behaviour is one member function, in the source file of its
// topic (SandboxAccounts.cpp, SandboxCards.cpp, SandboxWallet.cpp; the app's common endpoints in
// Sandbox.cpp), and one row of the behaviour table in Sandbox.cpp.
#include "devserver/AccountStore.hpp"
#include "devserver/Answer.hpp"
#include "devserver/ReceivedRequest.hpp"

#include <cstdint>
#include <initializer_list>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace devserver {

class Sandbox {
public:
    // Accounts and tokens in the SQLite database at `databasePath`; "" keeps them in memory.
    explicit Sandbox(const std::string& databasePath = {});

    // The answer of the endpoint's behaviour, or nullopt when the sandbox has none for it.
    std::optional<Answer> answer(const ReceivedRequest& request);

    // A new token for the account of `email`, created (with an empty password) if need be.
    std::string issueToken(const std::string& email);
    // The account of `email` (created if need be) signs in with `password` from now on; its
    // cards, assets and live tokens stay.
    void addAccount(const std::string& email, const std::string& password);
    // The token stops working; unknown tokens are ignored.
    void revokeToken(const std::string& token);

    // Seeds for tests and demos, each a JSON text that replaces what was there; false (and
    // nothing changed) when the text is not a JSON array of objects, or not an object for the
    // version. A new account has no cards and no assets; the rates start empty; the version
    // record starts as {"currentVersion":"1.0.0","info":"","minVersion":"1.0.0","url":""}.
    bool setCards(const std::string& email, const std::string& cardsJson);
    bool setAssets(const std::string& email, const std::string& assetsJson);
    bool setCurrencyRates(const std::string& ratesJson);
    bool setVersion(const std::string& versionJson);
    // The "balance" of the account's card of that cardAssetId (what the balance endpoint answers
    // and the card list carries); false when there is no such card.
    bool setCardBalance(const std::string& email, std::int64_t cardAssetId, const std::string& balance);

    // E-mail codes: "/user/vcode/send" makes a new six-digit code for the address (the earlier
    // one stops working); verifying, signing up and resetting the password take only the last
    // code of the address. The last code sent to `address`, or "" when none was.
    std::string lastCode(const std::string& address);
    // Called with the address and the code each time a code is made, on the request's thread
    // (the program prints it: there is no mail).
    void onCodeSent(std::function<void(const std::string& address, const std::string& code)> observer);

private:
    // What the seeds give an account.
    struct Holdings {
        std::string cards = "[]";  // JSON array of card objects
        std::string assets = "[]"; // JSON array of asset objects
        std::optional<std::string> nickname; // none: the local part of the e-mail
        std::optional<std::string> inviteCode; // as sent at sign-up
    };
    // A behaviour gets the request and the e-mail of the signed-in account ("" for the
    // endpoints that need no sign-in).
    using Behaviour = Answer (Sandbox::*)(const ReceivedRequest&, const std::string& email);
    struct Row {
        Behaviour behaviour;
        bool needsToken;
    };
    static const std::map<std::string, Row>& behaviours();

    Answer registerAccount(const ReceivedRequest& request, const std::string& email);
    Answer login(const ReceivedRequest& request, const std::string& email);
    Answer resetPassword(const ReceivedRequest& request, const std::string& email);
    Answer sendCode(const ReceivedRequest& request, const std::string& email);
    Answer verifyCode(const ReceivedRequest& request, const std::string& email);
    Answer refreshToken(const ReceivedRequest& request, const std::string& email);
    Answer logout(const ReceivedRequest& request, const std::string& email);
    Answer userInfo(const ReceivedRequest& request, const std::string& email);
    Answer identityStatus(const ReceivedRequest& request, const std::string& email);
    Answer cardList(const ReceivedRequest& request, const std::string& email);
    Answer cardBalance(const ReceivedRequest& request, const std::string& email);
    Answer assetList(const ReceivedRequest& request, const std::string& email);
    Answer setDefaultAsset(const ReceivedRequest& request, const std::string& email);
    Answer currencyAllRates(const ReceivedRequest& request, const std::string& email);
    Answer version(const ReceivedRequest& request, const std::string& email);
    Answer regionList(const ReceivedRequest& request, const std::string& email);
    Answer updateInfo(const ReceivedRequest& request, const std::string& email);
    Answer start(const ReceivedRequest& request, const std::string& email);
    Answer pushToken(const ReceivedRequest& request, const std::string& email);
    Answer cardLock(const ReceivedRequest& request, const std::string& email);
    Answer cardSuspend(const ReceivedRequest& request, const std::string& email);
    Answer cardCancel(const ReceivedRequest& request, const std::string& email);
    Answer cardDeliverySign(const ReceivedRequest& request, const std::string& email);

    // Moves the account's card of the request's "cardId" from one of `from` to `to`, recording
    // the cancel reason when there is one; refused when the account has no such card or the
    // card's status is not in `from`.
    Answer moveCard(const ReceivedRequest& request, const std::string& email, std::initializer_list<const char*> from,
                    const char* to, const std::optional<std::string>& reason = std::nullopt);

    // Callers hold mutex_. The account is created (with an empty password) if need be.
    Holdings& accountFor(const std::string& email);
    std::string newToken(const std::string& email);
    // The code is the last one sent to the address.
    bool isLastCode(const std::string& address, const std::string& code) const;

    std::mutex mutex_;
    AccountStore store_;
    std::map<std::string, Holdings> holdings_; // by e-mail
    std::map<std::string, std::string> codes_; // address -> last code sent
    std::function<void(const std::string&, const std::string&)> codeObserver_;
    std::string rates_ = "[]";
    std::string version_ = R"({"currentVersion":"1.0.0","info":"","minVersion":"1.0.0","url":""})";
};

} // namespace devserver

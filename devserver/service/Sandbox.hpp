#pragma once
// The server's own behaviour for the endpoints the local peer knows how to serve, with the
// state behind it in one SQLite store (Store.hpp): accounts and tokens, each account's cards
// and wallet assets with their balances, the card products offered to every account, the
// ledger of money movements and the answers to recent money requests. Server-wide lists that no request changes (the currency rates, the
// version record) are kept in memory and seeded per run.
//
// The behaviours live in one class per topic (SandboxAccounts, SandboxIdentity, SandboxCards,
// SandboxBills, SandboxCardSecrets, SandboxWallet, SandboxTransfers, SandboxFunding, SandboxCommon,
// SandboxAddresses, SandboxCredentials, SandboxExchange, SandboxCardPhone, SandboxCardApplications,
// SandboxDeposits, SandboxFreeCards),
// each adding its rows to the one behaviour table (BehaviourTable.hpp) and all
// sharing the state (SandboxState.hpp). Every request runs
// in one transaction (BEGIN IMMEDIATE): it changes all it changes, or nothing. A request to a
// row that needs a token and carries no live one is answered 402. A form request whose stamp
// is more than kStampSpanMilliseconds from the peer's clock is refused; a row marked `once`
// (money, and what a code or the old password allows once: sign-up, sign-in, password reset and
// change, e-mail change, deletion, card operations) answers the same request of the same sign-in
// (whatever token of its chain carries it; of a route that needs no token, whatever
// "Authorization" it carries) again, within kRepeatWindowMilliseconds, with its first answer (a
// hold excepted) and changes nothing, also when the token ended with the first answer or the peer
// was stopped after it (RepeatGuard.hpp). Such a row reads its fields once, through its form
// (RouteForm.hpp), and its behaviour gets them as read: a request is told by its stamp and those
// values: the app stamps every send anew, so a retry of the same bytes, or of the same values
// written otherwise under the same stamp, is a repeat, while a second operation of the same
// amount is a new request.
//
// The operator's commands (SandboxOperator.hpp) work on the same state, each in one transaction.
//
// Tokens: a refresh issues a new token; the old one stays valid for the requests already on
// their way, for kTokenGraceMilliseconds after the refresh (or until the next refresh), but
// cannot refresh again; signing out ends every token of the sign-in, a password reset every
// sign-in of the account, a password change all but its own (AccountStore.hpp).
//
// Every id a request names (card, card asset, asset, address, upload) is looked up among the
// signed-in account's own things: another account's id is answered as an unknown one.
//
// Before any row runs, the request's device secrets are shown (the secrets they replaced are
// forgotten, Askers.hpp) and every field is held to UTF-8 text of its bound that hides nothing
// (FieldBounds.hpp); a row marked `proven` (what the app asks the e-mail code for: a transfer, a
// USDT withdraw, the card data, a PIN, the card's phone, lock, suspension and cancellation) runs
// only for a sign-in that verified its e-mail code lately, and its success spends that proof
// (OperationProofs.hpp).
//
// One lock holds every request's run, but never a password's slow digest: a request that checks
// or sets a password runs in rounds, the digest done between them without the lock on a few
// workers that clients take turns at by network (PasswordWork.hpp, PasswordPool.hpp), so one
// client signing in without end slows its own sign-ins, not other clients' requests.
#include "devserver/http/Answer.hpp"
#include "devserver/service/CardLife.hpp"
#include "devserver/service/BehaviourTable.hpp"
#include "devserver/service/RepeatGuard.hpp"
#include "devserver/http/ReceivedRequest.hpp"
#include "devserver/service/SandboxCommon.hpp"
#include "devserver/service/SandboxIdentity.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace devserver {

struct SandboxState;
class SandboxAccounts;
class SandboxCards;
class SandboxBills;
class SandboxCardSecrets;
class SandboxWallet;
class SandboxInvites;
class SandboxTransfers;
class SandboxFundFlow;
class SandboxFunding;
class SandboxCommon;
class SandboxAddresses;
class SandboxCardApplications;
class SandboxCryptoWithdraws;
class SandboxDeposits;
class SandboxFreeCards;
class SandboxOperator;
class SandboxCredentials;
class SandboxExchange;
class SandboxCardPhone;
class Store;
class PasswordPool;

class Sandbox {
public:
    // The stamp's span and the guard's memory (RepeatGuard.hpp).
    static constexpr std::int64_t kStampSpanMilliseconds = devserver::kStampSpanMilliseconds;
    static constexpr std::int64_t kRepeatWindowMilliseconds = devserver::kRepeatWindowMilliseconds;

    // The state in the SQLite database at `databasePath`; "" keeps it in memory. Read-only
    // (Store.hpp): requests that only read are answered, and one that would write changes
    // nothing and is refused with code 500 and kReadOnlyMessage; so is an operator's command.
    explicit Sandbox(const std::string& databasePath = {}, bool readOnly = false);
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    static constexpr const char* kReadOnlyMessage =
        "Nothing can be changed: the app's data folder is read-only, so this run only shows what is stored";
    // The answer (500) when the store cannot begin the request's transaction, or the password
    // workers have kMostWaiting works already (PasswordPool.hpp), or a request's password
    // changed under it kMostPasswordRounds times.
    static constexpr const char* kBusyMessage = "The server's store is busy";
    static constexpr int kMostPasswordRounds = 4;

    // Why the database file could not be opened as asked (the state is then in memory for this
    // run), or nothing.
    std::optional<std::string> storeProblem();

    // The answer of the endpoint's behaviour, or nullopt when the sandbox has none for it; its
    // "msg" in the language of the request's device facts (catalogue/PeerTexts.hpp).
    std::optional<Answer> answer(const ReceivedRequest& request);
    // The card the progress page asks for (its query's "cardId") when the request's live token
    // ("Authorization: Bearer") belongs to the card's account (CardLife.hpp); nothing without a
    // token, for an unknown card and for another account's card alike.
    std::optional<CardStage> progressCard(const ReceivedRequest& request);
    // Whether `code` is an account's own invitation code (the invitation page shows only such a
    // code). Reads only.
    bool knowsInviteCode(const std::string& code);

    // A new token for the account of `email`, created (with an empty password) if need be.
    std::string issueToken(const std::string& email);
    // The account of `email` (created if need be) signs in with `password` from now on; its
    // cards, assets and live tokens stay.
    void addAccount(const std::string& email, const std::string& password);
    // The token and every other token of its sign-in stop working; unknown tokens are ignored.
    void revokeToken(const std::string& token);
    // The sign-in of the live `token` verified its e-mail code now: it may make one proven
    // operation (OperationProofs.hpp).
    void proveSession(const std::string& token);
    // Whether the store holds an account of `email`.
    bool hasAccount(const std::string& email);
    // The account of `email` (created if need be) shows this nickname.
    void setNickname(const std::string& email, const std::string& nickname);
    // The account of `email` (created if need be) is of the region of that code ("GB"), which
    // GET "/user/info" answers as its "regionCode" with the region's name as "regionDesc".
    void setRegion(const std::string& email, const std::string& regionCode);
    // The account's mobile number and profile photo (a "/files/..." path or an address), as
    // GET "/user/info" answers them; and that answer's record, for tests.
    void setMobile(const std::string& email, const std::string& mobile);
    void setProfilePhoto(const std::string& email, const std::string& photo);
    std::string userInfo(const std::string& email);

    // Seeds for tests and demos, each a JSON text that replaces what was there; false (and
    // nothing changed) when the text is not a JSON array of the records (a key the record has
    // no column for, a value of another kind, a balance that is no decimal text, two assets of
    // one currency), or not an object for the version. A new account has no cards, and no
    // assets unless it signed up (openWallet, SandboxWallet.hpp); the rates start empty; the
    // version record starts as
    // {"currentVersion":"1.0.0","info":"","minVersion":"1.0.0","url":""}. Picture paths
    // ("/files/...") are kept as paths and sent as addresses of this peer.
    bool setCards(const std::string& email, const std::string& cardsJson);
    // The card products, the same for every account (none at first).
    bool setCardProducts(const std::string& productsJson);
    bool setAssets(const std::string& email, const std::string& assetsJson);
    bool setCurrencyRates(const std::string& ratesJson);
    bool setVersion(const std::string& versionJson);
    // The "balance" of the account's card of that cardAssetId (what the balance endpoint answers
    // and the card list carries); false when there is no such card or it is no decimal text.
    bool setCardBalance(const std::string& email, std::int64_t cardAssetId, const std::string& balance);
    // The bills of the account's card of that cardAssetId (SandboxBills.hpp), a JSON array of
    // bill records ("time" in milliseconds); false when there is no such card.
    bool setCardBills(const std::string& email, std::int64_t cardAssetId, const std::string& billsJson);
    // The style ("styleConfig", a JSON text kept as it is) of the account's card of that cardId;
    // false when there is no such card.
    bool setCardStyle(const std::string& email, std::int64_t cardId, const std::string& styleConfig);
    // An earlier transfer from the payer's asset to the payee, now (SandboxTransfers.hpp): a record
    // only, no balance moves; false when the payer has no such asset or the amount is no decimal.
    bool addTransfer(const std::string& payerEmail, const std::string& payeeEmail, std::int64_t assetId,
                     const std::string& amount);

    // Invitations (SandboxInvites.hpp): the account's own invitation code (made once and kept),
    // a code of the test's choosing, and an invitee that signed up now with the inviter's code.
    std::string inviteCode(const std::string& email);
    void setInviteCode(const std::string& email, const std::string& code);
    void addInvitee(const std::string& inviterEmail, const std::string& inviteeEmail);
    // Readers: the account's statistics and its first page of 20 invitees (all, or only the card
    // holders), as JSON texts in the shape the two invitation endpoints answer.
    std::string inviterData(const std::string& email);
    std::string invitees(const std::string& email, bool cardholdersOnly);

    // The identity-verification status of the account of `email` (created if need be), as
    // GET "/user/info/identity/status" answers it from now on (SandboxIdentity.hpp).
    void setIdentityStatus(const std::string& email, const std::string& status, const std::string& rejectReason);
    // Readers for tests: the status as that endpoint answers it, and the account's latest
    // identity submission (none before one was accepted).
    std::string identityStatus(const std::string& email);
    std::optional<IdentitySubmission> identitySubmission(const std::string& email);

    // The card-data record of the account's card of `cardId` (SandboxCardSecrets.hpp: keys
    // "cardHolder", "cardNumber", "cardCvv", "expireMonth", "expireYear", "decimalPlaces",
    // "channel", "url"), replacing the one it had; false when the account has no such card or the
    // text is no such object. The reader gives the record as kept, or "" when there is none.
    bool setCardData(const std::string& email, std::int64_t cardId, const std::string& recordJson);
    std::string cardData(const std::string& email, std::int64_t cardId);
    // Whether `pin` is the PIN of the account's card (only a digest of it is kept).
    bool isCardPIN(const std::string& email, std::int64_t cardId, const std::string& pin);
    // The account's delivery addresses become those of the JSON array (SandboxAddresses.hpp);
    // false, and nothing changed, when it is not an array of address records.
    bool setAddresses(const std::string& email, const std::string& addressesJson);
    // The account's addresses as stored, oldest first: a JSON array of records with "id",
    // "default" and "country" as its code.
    std::string addresses(const std::string& email);
    // The account's card applications as sent, oldest first (SandboxCardApplications.hpp).
    std::string cardApplications(const std::string& email);
    // The account's free-card participations (SandboxFreeCards.hpp) become those of the JSON
    // array, records as GET "/activity/cardFree/records" sends them plus "categoryId"; false,
    // and nothing changed, when it does not fit. The reader gives them in that shape, newest
    // first, as stored.
    bool setFreeCardParticipations(const std::string& email, const std::string& participationsJson);
    std::string freeCardParticipations(const std::string& email);

    // Readers for tests: the account's cards as kept (whole numbers) and assets as the lists send them (JSON arrays),
    // and one balance as stored (nothing without such an asset or card).
    std::string cards(const std::string& email);
    std::string cardProducts();
    std::string assets(const std::string& email);
    std::optional<std::string> assetBalance(const std::string& email, const std::string& currency);
    std::optional<std::string> cardBalance(const std::string& email, std::int64_t cardAssetId);
    // Every bill of the account's card asset, newest first (a JSON array).
    std::string cardBills(const std::string& email, std::int64_t cardAssetId);
    // The id of the account of `email` (created if need be), and its transfers as payer, oldest
    // first, as [{"payee": email, "currency", "amount"}] (SandboxTransfers.hpp).
    std::int64_t accountId(const std::string& email);
    std::string transfers(const std::string& email);
    // The (countryCode, mobilePhone) registered for the account's card (SandboxCardPhone.hpp);
    // nothing without such a card.
    std::optional<std::pair<std::string, std::string>> cardPhone(const std::string& email, std::int64_t cardId);
    // The account of `email` (created if need be) verified the phone number `dest`
    // ("+86-13800000000") with its SMS code now, as PUT "/user/vcode/verify" with its token
    // records it: a card may take that number for the next ten minutes (SandboxCardPhone.hpp).
    void setPhoneVerified(const std::string& email, const std::string& dest);
    // The account's exchanges between its assets, newest first (SandboxExchange.hpp).
    std::string exchanges(const std::string& email);
    // The account's USDT withdraws, oldest first (SandboxCryptoWithdraws.hpp).
    std::string cryptoWithdraws(const std::string& email);
    // The account's USDT deposit addresses, [{"address", "network"}] as GET
    // "/crypto/usdt/depositInfo" answers them, made first if need be (SandboxDeposits.hpp).
    std::string depositAddresses(const std::string& email);
    // A USDT deposit of `amount` arrives at the address from outside: the owner's USDT asset is
    // credited and its fund-flow row written, in one transaction (one of leastDeposit() or less
    // only recorded, not credited); false, and nothing changed, for an unknown address or an
    // amount that is not above zero (SandboxDeposits.hpp).
    bool depositArrived(const std::string& address, const std::string& amount);
    // Every way in which the balances differ from the ledger (Money.hpp); empty when no money
    // appeared or vanished.
    std::vector<std::string> conservationProblems();

    // E-mail and SMS codes (SandboxAccounts.hpp): the last code sent to `address` on the
    // channel ("EMAIL", "PHONE") by this run, or "" when none was (the store keeps only its digest:
    // a code sent by an earlier run still verifies, but only onCodeSent saw it).
    std::string lastCode(const std::string& address, const std::string& type = "EMAIL");
    // Called with the address and the code each time a code is made, on the request's thread
    // (the program prints it: there is no mail).
    void onCodeSent(std::function<void(const std::string& address, const std::string& code)> observer);

    // The account's uploaded pictures, oldest first (SandboxCommon.hpp).
    std::vector<StoredUpload> uploads(const std::string& email);
    // Where uploaded pictures' bytes go (the DevServer's Pictures::storeUpload): it keeps them
    // and gives their path; without it every upload is refused. `remove` forgets one by its path
    // (Pictures::removeUpload), when its account is deleted.
    void setPictureStore(std::function<std::optional<std::string>(const std::string& bytes)> store,
                         std::function<void(const std::string& path)> remove);

    // The address pictures are served at ("http://127.0.0.1:PORT"); the DevServer sets it when
    // it starts listening.
    void setPictureBase(const std::string& baseUrl);

    // One command of the operator's side (SandboxOperator.hpp) and its one-line answer; the
    // command runs in one transaction, and an answer beginning with "error: " changed nothing.
    std::string operatorCommand(const std::string& line);

    // The fund flows of wallet assets: seeds and readers for tests (SandboxFundFlow.hpp).
    SandboxFundFlow& fundFlows() { return *fundFlows_; }

    // The peer's clock now, in milliseconds since 1970 (what it stamps records with).
    std::int64_t now();
    // The clock every behaviour reads through now(): codes' waits and lifetimes, tokens' grace,
    // the repeat guard, record stamps. Milliseconds since 1970; nullptr: the system clock. It is
    // called under the sandbox's lock on the connection threads: it must be safe to read there
    // (appClockMilliseconds is).
    void setClock(std::function<std::int64_t()> clock);

    // Test hooks: the peer's clock, as setClock; a behaviour row of the test's own, run like the
    // sandbox's (token, transaction, `once`); the store its behaviours work in.
    void setClockForTesting(std::function<std::int64_t()> clock) { setClock(std::move(clock)); }
    void addBehaviourForTesting(const std::string& method, const std::string& path, BehaviourRow row);
    // "METHOD /path" of every row marked `once`.
    std::vector<std::string> onceRoutesForTesting() const { return table_.onceRoutes(); }
    Store& storeForTesting();
    // Whether the sandbox's lock is free now (taken and let go at once, never waited for).
    bool lockIsFreeForTesting();
    // Called on a password worker just before each password's digest is checked or made.
    void setPasswordWorkHookForTesting(std::function<void()> hook);

private:
    // The answer as the behaviour wrote it, in English.
    std::optional<Answer> answerInStore(const ReceivedRequest& request);
    // One round of it, under the lock: nothing when the round left password work to do.
    std::optional<Answer> answerRound(const ReceivedRequest& request);

    std::mutex mutex_;
    std::unique_ptr<SandboxState> state_;
    BehaviourTable table_;
    std::unique_ptr<SandboxAccounts> accounts_;
    std::unique_ptr<SandboxIdentity> identity_;
    std::unique_ptr<SandboxCards> cards_;
    std::unique_ptr<SandboxBills> bills_;
    std::unique_ptr<SandboxCardSecrets> cardSecrets_;
    std::unique_ptr<SandboxWallet> wallet_;
    std::unique_ptr<SandboxTransfers> transfers_;
    std::unique_ptr<SandboxFundFlow> fundFlows_;
    std::unique_ptr<SandboxFunding> funding_;
    std::unique_ptr<SandboxInvites> invites_;
    std::unique_ptr<SandboxCommon> common_;
    std::unique_ptr<SandboxAddresses> addresses_;
    std::unique_ptr<SandboxCardApplications> cardApplications_;
    std::unique_ptr<SandboxCryptoWithdraws> cryptoWithdraws_;
    std::unique_ptr<SandboxCredentials> credentials_;
    std::unique_ptr<SandboxFreeCards> freeCards_;
    std::unique_ptr<SandboxDeposits> deposits_;
    std::unique_ptr<SandboxOperator> operator_;
    std::unique_ptr<SandboxExchange> exchange_;
    std::unique_ptr<SandboxCardPhone> cardPhone_;
    std::unique_ptr<PasswordPool> passwordPool_;
};

} // namespace devserver

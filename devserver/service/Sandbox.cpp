/*
 * Answers requests from a table of behaviours, under one lock and in one store transaction, and
 * offers direct calls that read or set the same state under that lock. The services built in the
 * constructor share one SandboxState; answerRound finds a request's row by method and path. A
 * request goes from answer to answerInStore, which repeats answerRound while password work is
 * pending and has that work done with the lock let go. What answerRound has not committed when it
 * returns is rolled back. The direct calls pass none of its checks on stamp, fields, repeats or
 * proof.
 */
#include "devserver/service/Sandbox.hpp"

#include "devserver/store/Money.hpp"
#include "devserver/service/Askers.hpp"
#include "devserver/service/FieldBounds.hpp"
#include "devserver/service/RepeatGuard.hpp"
#include "devserver/service/OperationProofs.hpp"
#include "devserver/service/PasswordPool.hpp"
#include "devserver/service/PasswordWork.hpp"
#include "devserver/service/SandboxAccounts.hpp"
#include "devserver/service/SandboxAddresses.hpp"
#include "devserver/service/SandboxCardApplications.hpp"
#include "devserver/service/SandboxBills.hpp"
#include "devserver/service/SandboxCardPhone.hpp"
#include "devserver/service/SandboxCardSecrets.hpp"
#include "devserver/service/SandboxCards.hpp"
#include "devserver/service/SandboxFreeCards.hpp"
#include "devserver/service/SandboxFundFlow.hpp"
#include "devserver/service/SandboxCommon.hpp"
#include "devserver/service/SandboxCryptoWithdraws.hpp"
#include "devserver/service/SandboxCredentials.hpp"
#include "devserver/service/SandboxDeposits.hpp"
#include "devserver/service/SandboxExchange.hpp"
#include "devserver/service/SandboxFunding.hpp"
#include "devserver/service/SandboxIdentity.hpp"
#include "devserver/service/SandboxState.hpp"
#include "devserver/service/SandboxSupport.hpp"
#include "devserver/service/SandboxInvites.hpp"
#include "devserver/operator/SandboxOperator.hpp"
#include "devserver/service/SandboxTransfers.hpp"
#include "devserver/service/SandboxWallet.hpp"
#include "devserver/store/Statement.hpp"
#include "devserver/catalogue/PeerTexts.hpp"

#include <sqlite3.h>

namespace devserver {

using namespace sandbox;

// Members are initialised in the order the class declares them, whatever the order written here.
// So state_ and table_ must be declared before the services that take them, and identity_,
// deposits_ and freeCards_ before operator_, whose initialiser dereferences all three.
Sandbox::Sandbox(const std::string& databasePath, bool readOnly)
    : state_(std::make_unique<SandboxState>(databasePath, readOnly ? Store::Access::readOnly : Store::Access::readWrite)),
      accounts_(std::make_unique<SandboxAccounts>(*state_, table_)),
      identity_(std::make_unique<SandboxIdentity>(*state_, table_)),
      cards_(std::make_unique<SandboxCards>(*state_, table_)),
      bills_(std::make_unique<SandboxBills>(*state_, table_)),
      cardSecrets_(std::make_unique<SandboxCardSecrets>(*state_, table_)),
      wallet_(std::make_unique<SandboxWallet>(*state_, table_)),
      transfers_(std::make_unique<SandboxTransfers>(*state_, table_)),
      fundFlows_(std::make_unique<SandboxFundFlow>(*state_, table_)),
      funding_(std::make_unique<SandboxFunding>(*state_, table_)),
      invites_(std::make_unique<SandboxInvites>(*state_, table_)),
      common_(std::make_unique<SandboxCommon>(*state_, table_)),
      addresses_(std::make_unique<SandboxAddresses>(*state_, table_)),
      cardApplications_(std::make_unique<SandboxCardApplications>(*state_, table_)),
      cryptoWithdraws_(std::make_unique<SandboxCryptoWithdraws>(*state_, table_)),
      credentials_(std::make_unique<SandboxCredentials>(*state_, table_)),
      freeCards_(std::make_unique<SandboxFreeCards>(*state_, table_)),
      deposits_(std::make_unique<SandboxDeposits>(*state_, table_)),
      operator_(std::make_unique<SandboxOperator>(*state_, *identity_, *deposits_, *freeCards_)),
      exchange_(std::make_unique<SandboxExchange>(*state_, table_)),
      cardPhone_(std::make_unique<SandboxCardPhone>(*state_, table_)),
      passwordPool_(std::make_unique<PasswordPool>())
{
}

// Defined here because deleting through a unique_ptr needs the complete type, which the headers
// above give for each service.
Sandbox::~Sandbox() = default;

std::optional<std::string> Sandbox::storeProblem()
{
    std::lock_guard lock(mutex_);
    return state_->store.problem();
}

// Nothing comes back only when the table has no row for the method and path; the empty result of a
// round that waits for password work stays inside answerInStore. The lock is already let go when
// the answer is put into the request's language.
std::optional<Answer> Sandbox::answer(const ReceivedRequest& request)
{
    // In the request's language; a repeated request's first answer too (it is kept as written).
    auto answer = answerInStore(request);
    return answer ? std::optional(answer->inLanguage(requestLanguage(request))) : std::nullopt;
}

std::optional<CardStage> Sandbox::progressCard(const ReceivedRequest& request)
{
    const std::string cardId = request.queryValue("cardId").value_or("");
    // At most 18 digits and nothing else, so std::stoll below can neither throw nor overflow: the
    // largest such number, 999999999999999999, is below the 64-bit limit of 9223372036854775807. A
    // sign, a space or a nineteenth digit gives no card, even if the nineteenth is a leading zero.
    if (cardId.empty() || cardId.size() > 18 || cardId.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    std::lock_guard lock(mutex_);
    Store::Transaction transaction(state_->store); // a token whose grace has run out is gone
    std::optional<CardStage> card;
    if (const auto owner = state_->accounts.useToken(bearerToken(request), state_->now())) {
        card = cardStage(*state_, state_->accountId(*owner), std::stoll(cardId));
    }
    // Reached without an owner too, so that what useToken removed stays removed although no card
    // is returned.
    transaction.commit();
    return card;
}

bool Sandbox::knowsInviteCode(const std::string& code)
{
    std::lock_guard lock(mutex_);
    return invites_->knowsInviteCode(code);
}

// In rounds while the request's password work is to be done (PasswordWork.hpp): each round
// under the lock, the work between them without it.
std::optional<Answer> Sandbox::answerInStore(const ReceivedRequest& request)
{
    // One record for all the rounds: an answer worked out after round 1 is what round 2 finds. It
    // lives on this call's stack, and state_ points to it only while the lock is held, so a
    // behaviour run for another request does not note its work here.
    PasswordWork work;
    for (int round = 1;; ++round) {
        {
            // The inner block ends the lock's life before the pool is called; without the block
            // the password work would run under the lock and hold up the other requests.
            std::lock_guard lock(mutex_);
            state_->passwordWork = &work;
            auto answer = answerRound(request);
            state_->passwordWork = nullptr;
            // No work left means that the round ran to its end and its answer stands. Otherwise
            // the round was rolled back, its answer is empty, and the loop goes on.
            if (!work.pending()) {
                return answer;
            }
        }
        // The last allowed round may not ask for more work: with a limit of n there are at most n
        // rounds and n - 1 batches of work between them. A further round is needed when a
        // behaviour asks a new question after the earlier one was answered, or when the stored
        // digest changed in the meantime. A pool that does not run the work ends the request with
        // the same busy answer.
        if (round == kMostPasswordRounds ||
            !passwordPool_->run(request.remoteAddress, [&work] { work.doPending(); })) {
            return Answer::envelope(500, kBusyMessage);
        }
    }
}

// One round of a request; the caller holds the lock and has set state_->passwordWork. The order of
// the steps is part of the result: stamp, device, fields, repeat, token, proof, behaviour, then
// the writes that depend on its answer. A return without a commit undoes the round's writes, so
// each early return below commits only where something must outlast the refusal.
std::optional<Answer> Sandbox::answerRound(const ReceivedRequest& request)
{
    const BehaviourRow* row = table_.find(request.method, request.path);
    if (!row) {
        return std::nullopt;
    }
    // The whole request in one transaction: it changes all it changes, or nothing.
    Store::Transaction transaction(state_->store);
    // Without a transaction the writes below could not be undone together, so nothing is tried.
    if (!transaction.began()) {
        return Answer::envelope(500, kBusyMessage);
    }
    state_->store.takeRefusedWrite(); // what a seed outside any request tried is no matter here
    // Read once, so that the stamp, the token, the repeat window and the kept answer are judged at
    // the same instant. A later round reads it anew: a request that waited for password work can
    // find its stamp out of the span by then.
    const std::int64_t now = state_->now();
    // A stamp out of the span is refused, the same bytes sent again later included.
    if (auto refusal = stampRefusal(request, now)) {
        return refusal;
    }
    // The device shows the secret it carries with every request: the one it replaced is a
    // stranger's from now on (a read-only store keeps it, and serves the request all the same).
    deviceSeen(*state_, request);
    // Taking the mark also clears it. A refused write of deviceSeen would otherwise be found after
    // the behaviour and turn its answer into the read-only one.
    state_->store.takeRefusedWrite();
    // Every field is UTF-8 text of its bound that hides nothing from the one shown it, or the
    // request is refused here, once, before any route reads it (FieldBounds.hpp).
    if (auto refusal = fieldRefusal(request)) {
        // Keeps what deviceSeen wrote: the device did show its secret, even if its fields are
        // refused.
        transaction.commit();
        return refusal;
    }
    // A `once` row reads its fields once, through its form: its behaviour gets them as read, and
    // its repeat is told by them. A repeat is told before the token is checked: the token may
    // have ended with the first answer (a deletion), or name another address since (an e-mail
    // change); the sign-in its live token is of, whatever token of that sign-in it is.
    std::optional<FormRead> read;
    // Both outlive the block below: the behaviour gets the request from `read`, and the guard
    // keeps the answer at the end.
    std::optional<RepeatGuard> guard;
    if (row->once) {
        read = readForm(request, row->reads);
        std::optional<std::string> session;
        const std::string token = bearerToken(request);
        // A token that names no account is not refused yet. The session then stays empty and the
        // guard goes by the token's text alone, which still finds the answer of a request that
        // ended its own token.
        const auto owner = row->needsToken ? state_->accounts.useToken(token, now) : std::nullopt;
        const auto chain = owner ? state_->accounts.chainOf(token) : std::nullopt;
        if (const auto found = owner ? state_->accounts.find(*owner) : std::nullopt; found && chain) {
            // The account's number stands here instead of its e-mail address, which can change
            // between a request and its repeat. Account 7 with the chain "ab" gives "7 ab"; the
            // number holds no space, so the first space parts the two.
            session = std::to_string(found->id) + " " + *chain;
        }
        // The guard gets the request as it came, for its token, device secrets and address, but
        // the meaning made from the form as read.
        guard.emplace(state_->store, request, row->needsToken ? RepeatGuard::Signer::token : RepeatGuard::Signer::none,
                      session, read->meaning);
        // Also returns the guard's own refusal while it cannot tell repeats. Neither answer goes
        // through `remember` again, so a repeat does not lengthen the window of the first answer.
        if (auto earlier = guard->earlierAnswer(now)) {
            transaction.commit(); // what the pruning removed stays removed
            return earlier;
        }
    }
    // Stays empty for a row that needs no token; its behaviour is called with that empty address.
    std::string email;
    if (row->needsToken) {
        const auto owner = state_->accounts.useToken(bearerToken(request), now);
        if (!owner) {
            transaction.commit(); // a token whose grace has run out is gone
            // Returned before `remember`, so no copy of this refusal is kept under the request's
            // digests.
            return Answer::envelope(kInvalidToken, "Token invalid");
        }
        email = *owner;
    }
    // Judged again once the sign-in is proven: the refusal moved nothing, and no copy is kept.
    if (row->proven) {
        if (auto refusal = proofRefusal(*state_, request)) {
            transaction.commit(); // what the pruning removed stays removed
            return refusal;
        }
    }
    Answer answer = row->behaviour(read ? read->request : request, email);
    // A round that noted work has no real answer yet. It leaves here, before it could spend the
    // proof or be remembered. A sign-in, for example, notes its check in round 1 and ends here;
    // the work is done, and round 2 finds the result, has nothing pending and goes on below.
    if (state_->passwordWork && state_->passwordWork->pending()) {
        return std::nullopt; // rolled back: the round after the work runs it again
    }
    // Only a success spends the proof: status 200 and kSuccess in the envelope, unless the
    // behaviour marked its answer keepsProof. A request refused for its values can be sent again
    // with corrected ones on the same proof. The spending shares the transaction, so it is undone
    // if the change is.
    if (row->proven && !answer.keepsProof && answer.status == 200 && envelopeCode(answer) == kSuccess) {
        spendProof(*state_, request, email);
    }
    if (guard) {
        // Written in the same transaction as the change itself: there is never a kept answer
        // without its change, nor a committed change whose answer to keep was lost.
        guard->remember(answer, now);
    }
    // A read-only store changed nothing of what the behaviour meant to change: whatever it
    // answered, the request did not happen.
    if (state_->store.takeRefusedWrite()) {
        // Asked after `remember`, so that a refused write of the guard or of spendProof counts
        // like one of the behaviour. No commit follows, and the behaviour's answer is dropped.
        return Answer::envelope(500, kReadOnlyMessage);
    }
    // The answer may promise a change only once the store has taken it. After a failed commit
    // neither the change nor the kept answer exists, so the same request is judged as new.
    if (!transaction.commit()) {
        return Answer::envelope(500, "The server's store refused the change");
    }
    return answer;
}

std::string Sandbox::issueToken(const std::string& email)
{
    std::lock_guard lock(mutex_);
    return accounts_->issueToken(email);
}

void Sandbox::addAccount(const std::string& email, const std::string& password)
{
    std::lock_guard lock(mutex_);
    state_->accounts.setPassword(email, password);
}

void Sandbox::revokeToken(const std::string& token)
{
    std::lock_guard lock(mutex_);
    state_->accounts.removeToken(token);
}

void Sandbox::proveSession(const std::string& token)
{
    std::lock_guard lock(mutex_);
    Store::Transaction transaction(state_->store);
    // The qualified name is needed: inside the class, plain proveSession finds this member, which
    // hides the free function.
    devserver::proveSession(*state_, token);
    transaction.commit();
}

bool Sandbox::hasAccount(const std::string& email)
{
    std::lock_guard lock(mutex_);
    return state_->accounts.find(email).has_value();
}

void Sandbox::setNickname(const std::string& email, const std::string& nickname)
{
    std::lock_guard lock(mutex_);
    accounts_->setNickname(email, nickname);
}

void Sandbox::setRegion(const std::string& email, const std::string& regionCode)
{
    std::lock_guard lock(mutex_);
    accounts_->setRegion(email, regionCode);
}

void Sandbox::setMobile(const std::string& email, const std::string& mobile)
{
    std::lock_guard lock(mutex_);
    accounts_->setMobile(email, mobile);
}

void Sandbox::setProfilePhoto(const std::string& email, const std::string& photo)
{
    std::lock_guard lock(mutex_);
    accounts_->setProfilePhoto(email, photo);
}

std::string Sandbox::userInfo(const std::string& email)
{
    std::lock_guard lock(mutex_);
    return userRecord(*state_, email);
}

bool Sandbox::setCards(const std::string& email, const std::string& cardsJson)
{
    std::lock_guard lock(mutex_);
    return cards_->setCards(email, cardsJson);
}

bool Sandbox::setCardProducts(const std::string& productsJson)
{
    std::lock_guard lock(mutex_);
    return cards_->setCardProducts(productsJson);
}

bool Sandbox::setAssets(const std::string& email, const std::string& assetsJson)
{
    std::lock_guard lock(mutex_);
    return wallet_->setAssets(email, assetsJson);
}

bool Sandbox::setCurrencyRates(const std::string& ratesJson)
{
    std::lock_guard lock(mutex_);
    return wallet_->setCurrencyRates(ratesJson);
}

bool Sandbox::setVersion(const std::string& versionJson)
{
    std::lock_guard lock(mutex_);
    return common_->setVersion(versionJson);
}

bool Sandbox::setCardBalance(const std::string& email, std::int64_t cardAssetId, const std::string& balance)
{
    std::lock_guard lock(mutex_);
    return cards_->setCardBalance(email, cardAssetId, balance);
}

bool Sandbox::setCardBills(const std::string& email, std::int64_t cardAssetId, const std::string& billsJson)
{
    std::lock_guard lock(mutex_);
    return bills_->setCardBills(email, cardAssetId, billsJson);
}

bool Sandbox::setCardStyle(const std::string& email, std::int64_t cardId, const std::string& styleConfig)
{
    std::lock_guard lock(mutex_);
    return cards_->setCardStyle(email, cardId, styleConfig);
}

bool Sandbox::addTransfer(const std::string& payerEmail, const std::string& payeeEmail, std::int64_t assetId,
                          const std::string& amount)
{
    std::lock_guard lock(mutex_);
    return transfers_->addTransfer(payerEmail, payeeEmail, assetId, amount);
}

std::string Sandbox::inviteCode(const std::string& email)
{
    std::lock_guard lock(mutex_);
    return invites_->inviteCode(email);
}

void Sandbox::setInviteCode(const std::string& email, const std::string& code)
{
    std::lock_guard lock(mutex_);
    invites_->setInviteCode(email, code);
}

void Sandbox::addInvitee(const std::string& inviterEmail, const std::string& inviteeEmail)
{
    std::lock_guard lock(mutex_);
    invites_->addInvitee(inviterEmail, inviteeEmail);
}

std::string Sandbox::inviterData(const std::string& email)
{
    std::lock_guard lock(mutex_);
    return invites_->inviterData(email).dump();
}

std::string Sandbox::invitees(const std::string& email, bool cardholdersOnly)
{
    std::lock_guard lock(mutex_);
    // Asks for the first page only, 20 entries from the start, so a longer list is cut there.
    return invites_->invitees(email, cardholdersOnly, {.limit = 20, .offset = 0}).dump();
}

// Runs one operator's line as a transaction of its own. The text of the answer decides its fate:
// one that begins with "error: " is returned without a commit, and all the command wrote is
// undone. A command that fails halfway must therefore begin its answer so, and one that succeeds
// must not.
std::string Sandbox::operatorCommand(const std::string& line)
{
    std::lock_guard lock(mutex_);
    Store::Transaction transaction(state_->store);
    if (!transaction.began()) {
        return "error: the store is busy; nothing changed";
    }
    // Clears a mark left by an earlier call, so that the check after the run speaks of this
    // command alone.
    state_->store.takeRefusedWrite();
    std::string answer = operator_->run(line);
    // Comes before the look at the answer's text, since a command can report success without
    // knowing that its write was refused.
    if (state_->store.takeRefusedWrite()) {
        return "error: the store is read-only; nothing changed";
    }
    if (!answer.starts_with("error: ") && !transaction.commit()) {
        return "error: the store refused the change; nothing changed";
    }
    return answer;
}

void Sandbox::setIdentityStatus(const std::string& email, const std::string& status, const std::string& rejectReason)
{
    std::lock_guard lock(mutex_);
    identity_->setIdentityStatus(email, status, rejectReason);
}

bool Sandbox::setAddresses(const std::string& email, const std::string& addressesJson)
{
    std::lock_guard lock(mutex_);
    return addresses_->setAddresses(email, addressesJson);
}

std::string Sandbox::addresses(const std::string& email)
{
    std::lock_guard lock(mutex_);
    return addresses_->addresses(email);
}

std::string Sandbox::cardApplications(const std::string& email)
{
    std::lock_guard lock(mutex_);
    return cardApplications_->cardApplications(email);
}

bool Sandbox::setFreeCardParticipations(const std::string& email, const std::string& participationsJson)
{
    std::lock_guard lock(mutex_);
    return freeCards_->setParticipations(email, participationsJson);
}

std::string Sandbox::freeCardParticipations(const std::string& email)
{
    std::lock_guard lock(mutex_);
    return freeCards_->participations(email);
}

std::string Sandbox::identityStatus(const std::string& email)
{
    std::lock_guard lock(mutex_);
    return identity_->identityStatusOf(email);
}

std::optional<IdentitySubmission> Sandbox::identitySubmission(const std::string& email)
{
    std::lock_guard lock(mutex_);
    return identity_->submission(email);
}

bool Sandbox::setCardData(const std::string& email, std::int64_t cardId, const std::string& recordJson)
{
    std::lock_guard lock(mutex_);
    return cardSecrets_->setCardData(email, cardId, recordJson);
}

std::string Sandbox::cardData(const std::string& email, std::int64_t cardId)
{
    std::lock_guard lock(mutex_);
    return cardSecrets_->cardData(email, cardId);
}

bool Sandbox::isCardPIN(const std::string& email, std::int64_t cardId, const std::string& pin)
{
    std::lock_guard lock(mutex_);
    return cardSecrets_->isCardPIN(email, cardId, pin);
}

std::string Sandbox::cards(const std::string& email)
{
    std::lock_guard lock(mutex_);
    return cards_->cards(email);
}

std::string Sandbox::cardProducts()
{
    std::lock_guard lock(mutex_);
    return cards_->cardProducts();
}

std::string Sandbox::assets(const std::string& email)
{
    std::lock_guard lock(mutex_);
    return wallet_->assets(email);
}

std::optional<std::string> Sandbox::assetBalance(const std::string& email, const std::string& currency)
{
    std::lock_guard lock(mutex_);
    return wallet_->assetBalanceText(email, currency);
}

std::int64_t Sandbox::accountId(const std::string& email)
{
    std::lock_guard lock(mutex_);
    return state_->accountId(email);
}

std::string Sandbox::transfers(const std::string& email)
{
    std::lock_guard lock(mutex_);
    return transfers_->transfersOf(email);
}

std::optional<std::pair<std::string, std::string>> Sandbox::cardPhone(const std::string& email, std::int64_t cardId)
{
    std::lock_guard lock(mutex_);
    return cardPhone_->cardPhone(email, cardId);
}

void Sandbox::setPhoneVerified(const std::string& email, const std::string& dest)
{
    std::lock_guard lock(mutex_);
    Store::Transaction transaction(state_->store); // the account too, or nothing
    // accountId is called while the transaction is open, so anything it writes is kept or undone
    // together with the phone.
    recordVerifiedPhone(*state_, state_->accountId(email), dest);
    transaction.commit();
}

std::string Sandbox::exchanges(const std::string& email)
{
    std::lock_guard lock(mutex_);
    return exchange_->exchangesOf(email);
}

std::string Sandbox::cryptoWithdraws(const std::string& email)
{
    std::lock_guard lock(mutex_);
    return cryptoWithdraws_->withdrawsOf(email);
}

std::string Sandbox::depositAddresses(const std::string& email)
{
    std::lock_guard lock(mutex_);
    return deposits_->depositInfo(email);
}

// Passes on only whether the deposit arrived; the rest of the service's result is dropped.
bool Sandbox::depositArrived(const std::string& address, const std::string& amount)
{
    std::lock_guard lock(mutex_);
    return deposits_->depositArrived(address, amount).arrived;
}

std::optional<std::string> Sandbox::cardBalance(const std::string& email, std::int64_t cardAssetId)
{
    std::lock_guard lock(mutex_);
    // Qualified because this member hides the free function of the same name. It finds the
    // account's card by its asset id and gives the row to read below.
    const auto card = devserver::cardBalance(state_->store, state_->accountId(email), cardAssetId);
    if (!card) {
        return std::nullopt;
    }
    // Reads the column as text, so the caller gets a string and no floating-point number comes
    // between. Nothing is returned both for an unknown card and for a row that is gone.
    Statement row(state_->store.handle(), "SELECT balance FROM cards WHERE row_id = ?", {card->row});
    return row.step() == SQLITE_ROW ? std::optional<std::string>(row.text(0)) : std::nullopt;
}

std::string Sandbox::cardBills(const std::string& email, std::int64_t cardAssetId)
{
    std::lock_guard lock(mutex_);
    return bills_->cardBills(email, cardAssetId);
}

std::vector<std::string> Sandbox::conservationProblems()
{
    std::lock_guard lock(mutex_);
    return devserver::conservationProblems(state_->store);
}

std::string Sandbox::lastCode(const std::string& address, const std::string& type)
{
    std::lock_guard lock(mutex_);
    return state_->codes.last(address, type);
}

void Sandbox::onCodeSent(std::function<void(const std::string&, const std::string&)> observer)
{
    // Requests on other threads use state_ under this lock, so the observer is replaced under it
    // too. A new observer takes the place of the one before; they do not add up.
    std::lock_guard lock(mutex_);
    state_->codeObserver = std::move(observer);
}

std::vector<StoredUpload> Sandbox::uploads(const std::string& email)
{
    std::lock_guard lock(mutex_);
    return common_->uploads(email);
}

void Sandbox::setPictureStore(std::function<std::optional<std::string>(const std::string& bytes)> store,
                              std::function<void(const std::string& path)> remove)
{
    // Both functions change under one lock, so no request's round meets the new `store` together
    // with the old `remove`.
    std::lock_guard lock(mutex_);
    state_->storePicture = std::move(store);
    state_->removePicture = std::move(remove);
}

void Sandbox::setPictureBase(const std::string& baseUrl)
{
    std::lock_guard lock(mutex_);
    state_->pictureBase = baseUrl;
}

std::int64_t Sandbox::now()
{
    std::lock_guard lock(mutex_);
    return state_->now();
}

void Sandbox::setClock(std::function<std::int64_t()> clock)
{
    // Waits for a running round to end, so the clock is not swapped in the middle of one. A
    // request that is between two rounds may meet the new clock in its next.
    std::lock_guard lock(mutex_);
    state_->clock = std::move(clock);
}

void Sandbox::addBehaviourForTesting(const std::string& method, const std::string& path, BehaviourRow row)
{
    // answerRound holds a pointer to a row of the table while it runs, so the table may change
    // only under the lock.
    std::lock_guard lock(mutex_);
    table_.add(method, path, std::move(row));
}

bool Sandbox::lockIsFreeForTesting()
{
    // Tries without waiting, and gives the lock back at once if it got it. The result is true of
    // that moment only: another thread may take the lock right after.
    if (!mutex_.try_lock()) {
        return false;
    }
    mutex_.unlock();
    return true;
}

void Sandbox::setPasswordWorkHookForTesting(std::function<void()> hook)
{
    // Does not take the sandbox's lock, since the hook is kept by the pool and not in state_.
    passwordPool_->setBeforeWorkForTesting(std::move(hook));
}

Store& Sandbox::storeForTesting()
{
    // Handed out without the lock, which cannot cover what the caller does later. The caller must
    // see to it that no other thread uses the sandbox meanwhile, and must not keep the reference
    // longer than the sandbox lives.
    return state_->store;
}

} // namespace devserver

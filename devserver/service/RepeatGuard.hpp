#pragma once
// The age of a request and the repeat guard (Sandbox::answer runs both).
//
// The stamp: the app stamps every form request with its clock ("stamp", milliseconds since
// 1970, the key its body is enciphered under). The peer takes a request only while its stamp
// lies within kStampSpanMilliseconds of the peer's clock, either way; an older or a later one
// is refused (stampRefusal) with kParamError and "The device's clock is wrong, or the request
// is too old: set the clock and try again" (the app's request layer shows a 401's message as a
// toast on the screen that sent it), before anything is read or written. A record made by hand
// (a test's, in-process) is checked only when it is given a stamp.
//
// The guard: a request of a row marked `once` is kept with its answer for
// kRepeatWindowMilliseconds, twice the span, so for as long as its stamp may be taken (a stamp
// from the span's future included, up to the window's last millisecond, which the span's edge
// still takes); the same request again within it gets the first answer and changes nothing, and
// later its stamp is refused: the same request is answered once. The same request is what it
// asks, however it is spelled: the same method and path, stamp (as the number it is read as) and
// values as the route reads them (RouteForm.hpp: each field of its form through the route's own
// parser, so "1", "1.0" and "01" are one amount and "7" and "007" one card; a field it does not
// read makes no other request; the escapes, order and empty pieces of the body none either); a
// body the peer reads no stamped fields from (no form, one that does not decipher, a record made
// by hand with a body) is told by its bytes. Of a route that needs no token (sign-in, sign-up,
// password reset) that is all: one sign-in under any "Authorization" header is that sign-in,
// answered once. Of a route that needs a token, it is the request of the sign-in that sent it
// (its session: the chain of tokens one sign-in and its refreshes hold, AccountStore.hpp),
// whatever token of that chain carries it (a refreshed token's repeat is a repeat); another
// sign-in of the same account sending the same values under the same stamp is judged on its own,
// and gets no answer made for the first. Where no account is signed in (an ended token), it is
// the request of the same token text. A refusal is the first answer too (money that arrives
// later does not make a refused transfer's bytes pass), but a hold is not: it tells a wait
// (too many wrong passwords or codes, codes asked too often, too many look-ups: an answer marked
// Answer::tellsWait where it is made) and moved nothing, so the same request is judged again once
// the wait is over; nor is a failure of the store (500). It is kept by both names, so a repeat
// under the token that ended with the first answer (a deletion) is still told; under another
// token of a deleted account it is answered 402, as any request of that token. The first answer
// comes again with its header lines: a sign-in's repeat, its answer lost, gives the device the
// same secret (its cookie, Askers.hpp), so the phone is not a stranger later; the cookie goes only
// to the device that asked (one that carries a device secret the first request carried, or, when
// that carried none, one at the same network address): bytes replayed from elsewhere get the
// answer without it. The answers are
// rows of `recent_requests`, written in the request's own transaction: a peer killed after the
// write answers the repeat alike when it runs again. A row is found by a digest keyed with the
// store's key and its answer is kept sealed under that key (SecretDigests.hpp): a sign-in's answer
// carries its token, and a copy of the store's file alone must sign no one in. Under another key
// the rows are not found: when the store's key was replaced, lost or cannot be read, the store
// tells it at its open (KeyCheck.hpp), and every `once` request is refused with a wait (not kept,
// so judged again after it) until the newest answer kept under the lost key has left the window.
#include "devserver/http/Answer.hpp"
#include "devserver/http/ReceivedRequest.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

class Store;

inline constexpr std::int64_t kStampSpanMilliseconds = 5 * 60'000;
inline constexpr std::int64_t kRepeatWindowMilliseconds = 2 * kStampSpanMilliseconds;

// The refusal of a request whose stamp lies outside the span of `now` (a stamp that is not a
// number included); nothing for one within it or without a stamp.
std::optional<Answer> stampRefusal(const ReceivedRequest& request, std::int64_t now);

class RepeatGuard {
public:
    // Whether the request's route reads its token: a route that reads none (a sign-in, a
    // sign-up, a password reset) is told by what it reads, whatever "Authorization" it carries.
    enum class Signer { none, token };
    // The request as the guard knows it: of a route that reads its token or not, of the sign-in
    // `session` (the account's number and the chain its live token is of) or of none, asking
    // `meaning` (FormRead::meaning, RouteForm.hpp).
    RepeatGuard(Store& store, const ReceivedRequest& request, Signer signer, const std::optional<std::string>& session,
                const std::string& meaning);

    // The first answer to the same request within the window, if any (older rows are removed),
    // its cookies only for the device that asked; while answers kept under a key the store lost
    // would still be within theirs (KeyCheck.hpp), a refusal that tells the wait instead.
    std::optional<Answer> earlierAnswer(std::int64_t now);
    // Keeps the answer for the window, from `now`; not a hold (Answer::tellsWait) nor a failure
    // of the store (500).
    void remember(const Answer& answer, std::int64_t now);

private:
    Store& store_;
    std::vector<std::string> digests_; // the token text's, then the session's
    std::vector<std::string> asker_;   // keyed digests of its device secrets, or of its address
};

} // namespace devserver

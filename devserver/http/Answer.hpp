#pragma once
// What the local server peer answers to one request: an HTTP status with a body, or no answer
// at all (the connection closed), possibly after being held until the test releases it, and
// delivered whole or faultily (cut in the middle of its body, dripped, written twice).
//
//     server.script("PUT", "/user/auth/login", Answer::envelope(200, "ok", data).dripped());
#include "devserver/http/ResponseDelivery.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace devserver {
enum class Language : int;
}

struct Answer {
    int status = 200;
    std::string body;
    std::string contentType = "application/json; charset=utf-8";
    bool hold = false; // wait until DevServer::releaseHeld() before answering (time-out tests)
    bool drop = false; // close the connection without any answer
    // A hold: the answer tells a wait (too many tries, codes asked too often) and moved nothing,
    // so the repeat guard keeps no copy of it (RepeatGuard.hpp); set where the hold is made.
    bool tellsWait = false;
    // A proven route's success that showed nothing the proof guards (the card data the app
    // fetches itself): the proof stays for the operation that follows (OperationProofs.hpp).
    bool keepsProof = false;
    devserver::ResponseDelivery delivery = devserver::ResponseDelivery::whole;
    // More header lines, in order (control characters are dropped from names and values).
    std::vector<std::pair<std::string, std::string>> headers = {};

    // The server's response envelope {"code":..,"msg":..,"data":..} with HTTP status 200.
    // `dataJson` is JSON text inserted as it is; nullopt writes null.
    static Answer envelope(int code, std::string msg = "", std::optional<std::string> dataJson = std::nullopt);
    static Answer raw(int status, std::string body, std::string contentType = "text/html");
    // No answer: the connection closes as soon as the request has arrived.
    static Answer dropped();
    // A redirect (301, 302, 303, 307, 308) to `location`, with an empty body.
    static Answer redirect(int status, std::string location);

    // This answer with the envelope's "msg" in `language` (devserver/catalogue/PeerTexts.hpp), the
    // rest of the body byte for byte; an answer that is no envelope, or whose message has no
    // row, as it is.
    Answer inLanguage(devserver::Language language) const;

    // This answer, held until DevServer::releaseHeld().
    Answer held() const;
    // This answer, delivered another way (ResponseDelivery says how).
    Answer cutMidBody() const;
    Answer dripped() const;
    Answer twice() const;
};

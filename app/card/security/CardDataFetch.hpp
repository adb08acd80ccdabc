#pragma once
// The direct fetch of a card's data from the address that the service hands out for cards of the
// issuing channel "UTGL": a plain GET through the platform's HTTP client, not the app's request
// layer (no "GeneralParam", no "Authorization", no cipher), with the client's certificate checks
// and its 60-second limit.
//
//     fetchCardData(record.url, [](const CardCvvModel& fetched) { ... show it, report it ... });
//
// The address carries the full number and CVV, so it must keep them encrypted on the way:
// only an "https" address is fetched, or an "http" one whose host is this machine's loopback
// (127.0.0.0/8, ::1, "localhost": the local server peer). Redirects are followed by hand, at most
// ten, each hop judged by the same rule before anything is sent to it.
//
// The completion runs once, on the main queue, only for a 2xx answer whose body is a JSON object
// that maps into a record with a card number and a CVV. Otherwise the completion never runs,
// the app's own network-error text (RS::net_Error, in the app's language) is toasted on the
// window once, and one error line goes to the log: the client's description of its failure (no
// connection, time-out, TLS), or the reason (an address or a hop the rule refuses, too many
// hops, another status, a body that is not such an object), naming the HTTP status where there
// is one. Nothing of the address or the body is logged.
#include "app/card/model/CardCvvModel.hpp"

#include <functional>
#include <string>

// Whether the card data may be fetched from `url` (the rule above).
bool isCardDataAddress(const std::string& url);

void fetchCardData(const std::string& url, std::function<void(const CardCvvModel& fetched)> completion);

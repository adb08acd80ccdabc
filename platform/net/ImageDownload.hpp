#pragma once
// The download of one remote image's bytes: a plain GET through HTTPClient::shared() (no app
// headers, TLS verified, the client's 60 s limit), for http and https addresses without
// credentials only.
//
//     image_download::fetch(url, [weak = weakOf(this)](image_download::Result result) { ... });
//
// Unlike the client, an answer counts only with a 2xx status and a non-empty body: anything
// else (a 404 page, a 502 from a gateway) is NSURLErrorBadServerResponse, so that an error
// page never reaches a decoder or a cache. A body over maxBytes is stopped there and is
// NSURLErrorDataLengthExceedsMaximum (a part of a picture is no picture). Whether the bytes
// are an image is the caller's question.
#include "platform/foundation/Data.hpp"
#include "platform/foundation/URL.hpp"
#include "platform/net/HTTPClient.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <variant>

namespace image_download {

using Result = std::variant<Data, HTTPError>;

// The most bytes of one picture taken from the network.
inline constexpr std::size_t maxBytes = 8 * 1024 * 1024;

// Whether the address can be fetched: an http or https URL with a host, and no user name or
// password in it.
bool isFetchable(const URL& url);

// Sends the GET, reaching where `reach` lets it (HTTPReach); the completion runs once, on the
// main queue, never inside this call. An address that is not fetchable gives NSURLErrorBadURL;
// cancelling before the outcome gives NSURLErrorCancelled.
std::shared_ptr<Cancellable> fetch(const URL& url, std::function<void(Result)> completion,
                                   HTTPReach reach = HTTPReach::anywhere);

} // namespace image_download

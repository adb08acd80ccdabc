#pragma once
// The web pages the peer serves beside the API, so that the app's own page links open a page in
// the running app: GET of the statement pages ("/statement/Privacy-Policy.html",
// "/statement/about-us.html"), each a small HTML page with its own <title>.
#include "devserver/http/Answer.hpp"
#include "devserver/http/ReceivedRequest.hpp"

#include <optional>

namespace devserver {

// The page the request asks for; nothing for any other request.
std::optional<Answer> webPage(const ReceivedRequest& request);
// Whether the request asks for one of the peer's web pages (these, or the card-progress page of
// ProgressPage.hpp): a browser's request, without the app's headers, which the checks let be.
bool asksForWebPage(const ReceivedRequest& request);

} // namespace devserver

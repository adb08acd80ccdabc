#pragma once
// The web pages the peer serves beside the API, so that every page address the app builds from
// its API or web address opens a page when the app runs on this peer: GET of the statement pages
// ("/statement/Privacy-Policy.html", "/statement/about-us.html") and the developers' test page
// ("/mobile_web/testindex/", which links to the peer's pages), each a small plain page
// (HtmlPage.hpp) in the request's language (pageLanguage). The card-progress page
// (ProgressPage.hpp) and the invitation page (InvitationPage.hpp) read the store and are
// answered by DevServer with the sandbox's help.
#include "devserver/http/Answer.hpp"
#include "devserver/http/ReceivedRequest.hpp"

#include <optional>

namespace devserver {

// The page the request asks for; nothing for any other request.
std::optional<Answer> webPage(const ReceivedRequest& request);
// Whether the request asks for one of the peer's web pages (these, the card-progress page or
// the invitation page): a browser's request, without the app's headers, which the checks let be.
bool asksForWebPage(const ReceivedRequest& request);

} // namespace devserver

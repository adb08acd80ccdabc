#pragma once
// The frame every web page of the peer shares (WebPages.hpp, ProgressPage.hpp,
// InvitationPage.hpp): an HTML5 document in the page's language with its <title>, a viewport for
// a phone, one small style sheet and no scripts, answered 200 as text/html with a policy that
// lets nothing run or load (Content-Security-Policy: default-src 'none', inline styles only) and
// no caching, since what a page shows depends on who asks and in which language.
#include "devserver/catalogue/PeerTexts.hpp"
#include "devserver/http/Answer.hpp"
#include "devserver/http/ReceivedRequest.hpp"

#include <string>
#include <string_view>

namespace devserver {

// The page: `title` as it reads (escaped here), `body` the markup inside <body> (every text in
// it escaped by the caller with htmlEscaped), `style` the page's own rules after the shared ones.
Answer htmlPage(Language language, const std::string& title, const std::string& body, std::string_view style = {});
// Whether the request is a GET or a HEAD of the page at `path` (a path ending in "/" also without
// it). The transport answers HEAD with the head of the GET's answer alone (HttpListener.hpp).
bool asksForPage(const ReceivedRequest& request, std::string_view path);
// The peer's text `english` in the language, escaped for the page.
std::string pageText(const std::string& english, Language language);

} // namespace devserver

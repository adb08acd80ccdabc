#pragma once
// Whether a page's request may go out, as the web process extension judges it. Only a request to
// a local host as written is judged (AddressReach, LocalAddress): one to a public host is
// let through, and one whose address cannot be read is refused, whoever asks. A request to a local
// host goes out when:
// - it is a redirect from a local host (the app's own page moving within its machine);
// - it is the page's own document, the navigation the app allowed: a navigation of the top frame
//   (WebKit's Sec-Fetch-Mode "navigate" and Sec-Fetch-Dest "document", which no page's script can
//   set; or no Sec-Fetch-Mode at all: an HTML text the app loads, where every request a page
//   makes has one) to the page's address. Any other request to that address (the page being left
//   asks for it as it goes, a frame moves itself there) is judged as every other;
// - the document in the page's top frame, which made it, has a local origin. The origin is the
//   document's own, not its address: a document with no host (about:blank, blob:, srcdoc) has
//   its creator's, and one with none ("null": a data: document, an HTML text loaded without a
//   base address) is not local. A document being left is still the one in the frame while its
//   last requests (a pagehide beacon) are made, though the page's address is the next one's;
//   and, where a document not of a local origin is or has been in a frame inside the page
//   (another site's page in a frame of the app's own), its Referer names a local origin: a
//   request does not tell which frame made it, and a page cannot forge its Referer (one with
//   none, a frame's no-referrer request, is refused).
// What is let go to a local host with plain http carries the app's mark, for the app's proxy
// (OwnOriginMark.hpp).
#include <functional>
#include <string>

struct PageRequest {
    std::string target;         // the address asked for
    const char* redirectedFrom; // the address it was redirected from, or nullptr
    std::string pageAddress;    // the page's address (the next page's once a load has started)
    // The origin of the document in the page's top frame ("https://host:port", or "null"),
    // asked only when needed.
    std::function<std::string()> documentOrigin;
    const char* referrer = nullptr; // its Referer, or nullptr
    // Whether a document not of a local origin is or has been in a frame inside the page (a
    // frame of another site's), asked only when needed.
    std::function<bool()> otherOriginFramed = [] { return true; };
    // Whether it is a navigation of the page's top frame, as WebKit marks it (or the app's HTML
    // text, which it marks not at all).
    bool topNavigation = false;
};

bool refused(const PageRequest& request);

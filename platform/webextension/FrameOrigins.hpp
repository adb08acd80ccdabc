#pragma once
// The origins of a page's documents, as the web process extension reads them to judge a request
// (RequestJudge.hpp): in a script world of the extension's own, which the page's scripts cannot
// reach, so they cannot replace what it reads (`self.origin` of their own world can be).
// WebKitGTK's send-request names no frame: a request of a frame inside the page is told from one
// of the top document only by its Referer, so the extension remembers whether a document of
// another than a local origin has been in a frame inside the page (another site's page in a
// frame of the app's own local page).
#include <string>

typedef struct _WebKitWebPage WebKitWebPage;
typedef struct _WebKitFrame WebKitFrame;

namespace frame_origins {

// The origin of the document now in the page's top frame ("http://host:port"), or "null" when it
// cannot be read.
std::string topDocument(WebKitWebPage* page);

// A frame's window has been made for a new document: a frame inside the page whose document is
// not of a local origin is remembered for the page.
void windowCleared(WebKitWebPage* page, WebKitFrame* frame);

// Whether a document not of a local origin (a public one, one of no origin: "null", or one the
// top document cannot read: another origin's) is, or has been, in a frame inside the page:
// remembered from windowCleared for as long as the page lives (a frame gone may still send
// what its leaving asks), and looked for among the frames in the page now (a frame that runs no
// scripts has no window made for it).
bool otherOriginFramed(WebKitWebPage* page);

} // namespace frame_origins

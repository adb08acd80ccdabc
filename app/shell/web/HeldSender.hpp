#pragma once
// What a page's message may have the app open or fetch. A page held to public addresses (a page
// of the internet, and every page reached from one: WebEngine.hpp's ShownPage) reaches public
// addresses only, and so does what it asks the app for: a browser screen it opens ("openPage"),
// the pictures it shows ("showImages") or shares ("showShareDialog"). Its message is judged by
// the document that posted it (WKScriptMessage::frameInfo): held when that document's host as
// written is public, or when it has no host (about:blank, data:, blob:, an address that cannot be
// read) and the page on screen is held; a document at a local host is held as the page on screen is.
// A held page's address is judged twice: as written, before anything is asked (a local host as
// written opens and fetches nothing), and where its fetch connects (fetchReach: a name of a local
// address, or a redirect to one, reaches nothing).
#include "platform/foundation/URL.hpp"
#include "platform/net/HTTPTypes.hpp"

#include <optional>

struct WKScriptMessage;

// Whether the message's sender is held to public addresses.
bool isHeldSender(const WKScriptMessage& message);
// Whether a held page may have the app fetch or open the address: a web address (http or https)
// whose host as written is public.
bool isPublicWebAddress(const std::optional<URL>& address);
// Where a fetch a sender asks for may connect: a held sender's, public addresses only.
HTTPReach fetchReach(bool held);

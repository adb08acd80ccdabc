#pragma once
// Whose page is shown, as both engines judge it (WebEngine.hpp, ShownPage): a page from a public
// address, and every page reached from it, is held to public addresses.
#include "platform/foundation/URL.hpp"
#include "platform/web/WebEngine.hpp"

#include <optional>

namespace page_holding {

// Whether a navigation that is `held` to public addresses stays so once it has been at `url`: an
// address whose host is not local as written (a page of the internet) holds every step after it,
// its redirects and the links of the page it lands on, and those of the pages reached from there.
bool heldAfter(bool held, const std::optional<URL>& url);

// The address a page shown is known by: none for an HTML text without a base address.
std::optional<URL> shownAddress(const std::optional<URL>& url);

// The page shown once a document has come at `url`, by a navigation held as `held`. A document
// with a host is judged by its address; so is one without (an HTML text, "about:blank") that the
// app loaded itself. One without a host that the app did not load (a page that moved itself to
// "about:blank", a "data:" or a "blob:" address) stays the page it came from (`before`: its
// address and its holding), and with no `before` is held: it is never the app's own.
ShownPage shownAfter(const std::optional<ShownPage>& before, const std::optional<URL>& url, bool held, bool loadedByApp);

} // namespace page_holding

/*
 * Decides whether a message's sender is limited to public addresses, and applies that limit to the
 * addresses it names and the fetches it asks for.
 */
#include "app/shell/web/HeldSender.hpp"

#include "platform/foundation/WebAddress.hpp"
#include "platform/web/PageHolding.hpp"
#include "platform/web/WKUserContentController.hpp"
#include "platform/web/WKWebView.hpp"

bool isHeldSender(const WKScriptMessage& message)
{
    auto webView = message.webView.lock();
    const auto shown = webView ? webView->shownPage() : std::nullopt;
    // With no page judged yet, nothing vouches for the sender: held.
    const bool shownHeld = !shown || shown->held;
    return page_holding::heldAfter(shownHeld, message.frameInfo.request.url);
}

bool isPublicWebAddress(const std::optional<URL>& address)
{
    // Starting from "not held", heldAfter answers true only when the address's own host is public.
    return address && isWebAddress(*address) && page_holding::heldAfter(false, address);
}

HTTPReach fetchReach(bool held)
{
    return held ? HTTPReach::publicOnly : HTTPReach::anywhere;
}

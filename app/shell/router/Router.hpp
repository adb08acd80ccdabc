#pragma once
// The in-app link router: every in-app link (custom-scheme links, notification taps, the web
// pages' "openPage", the card buttons, web addresses) is handed to Router::router().
//
//     Router::router("https://example.com/page?a=1");                  // the in-app browser
//     Router::router(routerLink(RouterType::service));                 // the customer-service page
//     Router::router(RouterType::main, "tab=Me");                      // the profile tab
//
// A link starting with "http" opens the web route with "url=" and the address; in any other
// link the text before the first "?" has "vorlix" replaced by "zimbrook", and the result is
// matched against the routes of navigator(). A link without a registered route does nothing.
//
// Router::shared() (also ROUTER()) is made at first use and its making registers every route
// with a handler, once: web, main, login, register_ and service here, the card routes in
// CardRoutes.hpp. The web route opens the whole address after the first "url=" of the link's
// query, percent-decoded once, so an address with its own query, fragment or escapes reaches
// the browser unchanged; an address that is no web address (isWebAddress: http or https with a
// host) opens nothing. Main thread only.
#include "app/shell/router/RouterType.hpp"
#include "platform/foundation/URL.hpp"
#include "platform/ui/controllers/URLNavigator.hpp"

#include <optional>
#include <string>

class Router {
public:
    // The one router; its making registers the routes (see register_()).
    static Router& shared();

    // Opens an in-app link or a web page address.
    static void router(const std::string& url);
    // Opens baseRouterUrl + the route's path, with "?" (or "&" when the link already has a
    // query) and extraParam when there is one.
    static void router(RouterType type, const std::optional<std::string>& extraParam);

    // Registers the handler of every case with one, in the order of allCases<RouterType>().
    static void register_();
    // Registers the case's handler under routerLink(type); a case without one is skipped.
    static void handle(RouterType type);

    // The last link handed to router(url) since the process state was last reset.
    static std::optional<std::string> lastRoutedUrlForTesting();

    Router(const Router&) = delete;
    Router& operator=(const Router&) = delete;

private:
    Router();
};

// The router, made (and the routes registered) at its first touch.
inline Router& ROUTER()
{
    return Router::shared();
}

// The link as the router matches it: every "vorlix" before the first "?" becomes "zimbrook"; the
// query stays as given.
std::string routedLink(const std::string& link);

// The address a link would open in the in-app browser: a link starting with "http" is one, and an
// in-app link with a "url=" item in its query names one (read as the web route reads it). `named`
// whenever the link names one; `url` that address when it is a URL at all.
struct BrowserTarget {
    bool named = false;      // the link names an address for the browser
    std::optional<URL> url;  // that address, when it can be read
};
BrowserTarget browserTarget(const std::string& link);

// The app's one URL-pattern navigator, made at first use.
URLNavigator& navigator();

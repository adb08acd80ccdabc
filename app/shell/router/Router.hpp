#pragma once
// The in-app link router. (So far only the entry that the app hands addresses to; the router
// step registers the route patterns and opens in-app links and web pages from here.)
#include <optional>
#include <string>

class Router {
public:
    Router() = delete;

    // Opens an in-app link or a web page address. For now it logs the address at info level and
    // keeps it as the last address routed.
    static void router(const std::string& url);

    // The last address handed to router() since the process state was last reset.
    static std::optional<std::string> lastRoutedUrlForTesting();
};

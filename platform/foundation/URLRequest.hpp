#pragma once
// A request for a URL as the platform's URLRequest describes it to a loader (the web view):
// the address, how the local cache may answer, the time limit, and whether cookies go along.
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/URL.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

struct URLRequest {
    enum class CachePolicy {
        useProtocolCachePolicy,
        reloadIgnoringLocalCacheData,
        returnCacheDataElseLoad,
        returnCacheDataDontLoad,
    };

    URLRequest() = default;
    explicit URLRequest(URL url, CachePolicy cachePolicy = CachePolicy::useProtocolCachePolicy,
                        TimeInterval timeoutInterval = 60)
        : url(std::move(url)), cachePolicy(cachePolicy), timeoutInterval(timeoutInterval)
    {
    }

    std::optional<URL> url;
    CachePolicy cachePolicy = CachePolicy::useProtocolCachePolicy;
    TimeInterval timeoutInterval = 60;
    bool httpShouldHandleCookies = true;
    std::string httpMethod = "GET";
    std::vector<std::pair<std::string, std::string>> allHTTPHeaderFields;
};

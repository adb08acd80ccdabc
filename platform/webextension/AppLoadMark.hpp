#pragma once
// The mark of the app's own loads of a web address: the request the app hands WebKit carries the
// header kHeader with the load's number (decimal), which WebKit keeps on the navigation's request
// that it asks the app about, so that the app tells its own load from a navigation the page
// started at the same moment (WebKitEngine). It reaches no server: the app's web process
// extension takes it off every request as it goes out, http and https alike
// (WebProcessExtension.cpp). A page cannot set it on a navigation (a link, a form or a script's
// navigation carries no header of the page's; fetch and XHR, which can, navigate nothing), and a
// number counts only for a load the app has started and WebKit has not yet asked about.
#include <cstdint>
#include <optional>
#include <string_view>

namespace app_load {

constexpr const char* kHeader = "X-Vorlix-Load";

// The number a header's value carries: decimal digits only, and not 0.
inline std::optional<std::uint64_t> number(std::string_view value)
{
    if (value.empty() || value.size() > 19) {
        return std::nullopt;
    }
    std::uint64_t result = 0;
    for (const char c : value) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        result = result * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return result == 0 ? std::nullopt : std::optional(result);
}

} // namespace app_load

#include "platform/net/HostShown.hpp"

#include "platform/net/LocalAddress.hpp"

#include <arpa/inet.h>
#include <libpsl.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>

namespace {

// The newest list on the machine (the system's file, else the one built into the library),
// read once.
const psl_ctx_t* publicSuffixes()
{
    static const psl_ctx_t* const list = [] {
        const psl_ctx_t* latest = psl_latest(nullptr);
        return latest ? latest : psl_builtin();
    }();
    return list;
}

constexpr std::string_view kCut = "…";

} // namespace

std::string canonicalHost(std::string_view host)
{
    std::string written(host);
    if (written.size() >= 2 && written.front() == '[' && written.back() == ']') {
        written = written.substr(1, written.size() - 2);
    }
    char text[INET6_ADDRSTRLEN] = {};
    in_addr v4;
    in6_addr v6;
    if (isIPAddress(written) && written.find(':') == std::string::npos && inet_aton(written.c_str(), &v4) != 0 &&
        inet_ntop(AF_INET, &v4, text, sizeof text)) {
        return text;
    }
    if (inet_pton(AF_INET6, written.c_str(), &v6) == 1 && inet_ntop(AF_INET6, &v6, text, sizeof text)) {
        return text;
    }
    std::transform(written.begin(), written.end(), written.begin(), [](unsigned char c) { return std::tolower(c); });
    return written;
}

std::optional<std::string> registrableDomain(std::string_view host)
{
    if (host.ends_with('.')) {
        host.remove_suffix(1);
    }
    if (host.empty() || isIPAddress(host) || !publicSuffixes()) {
        return std::nullopt;
    }
    // The list is matched in lower case; the domain keeps the letters as written.
    std::string lower(host);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const char* found = psl_registrable_domain(publicSuffixes(), lower.c_str());
    if (!found) {
        return std::nullopt;
    }
    return std::string(host.substr(static_cast<std::size_t>(found - lower.c_str())));
}

std::string shownHost(std::string_view host, std::optional<int> port, const std::function<bool(std::string_view)>& fits)
{
    const bool ipv6 = host.find(':') != std::string_view::npos;
    const std::string after = port ? ":" + std::to_string(*port) : std::string();
    const std::string whole = (ipv6 ? "[" + std::string(host) + "]" : std::string(host)) + after;
    if (isIPAddress(host) || fits(whole)) {
        return whole;
    }
    // What is always kept: the registrable domain (with the final dot as written), else the last
    // label (a name under no suffix the list knows).
    std::string_view name = host;
    const bool finalDot = name.ends_with('.');
    if (finalDot) {
        name.remove_suffix(1);
    }
    const auto domain = registrableDomain(name);
    std::size_t keep = domain ? name.size() - domain->size() : name.rfind('.') + 1; // npos + 1 is 0
    if (keep == 0) {
        return whole; // nothing before it to cut
    }
    const auto shown = [&](std::size_t from) {
        return std::string(kCut) + std::string(host.substr(from)) + after;
    };
    // The labels before the kept part, the nearest first, as long as they fit.
    std::size_t from = keep; // just after a dot
    while (from >= 2) {
        const std::size_t dot = host.rfind('.', from - 2); // the one before the label ending there
        if (dot == std::string_view::npos || !fits(shown(dot + 1))) {
            break; // the first label would make it whole, which does not fit
        }
        from = dot + 1;
    }
    return shown(from);
}

/*
 * Fetches a card record with a GET and walks the redirects itself. fetchCardData checks the
 * address and creates one Fetch, get sends the request for its current url, and handle either ends
 * the chain or points the Fetch at the next hop and calls get again. A chain ends in the
 * completion or in one logFailure, not both. The client's callback shares ownership of the Fetch,
 * which keeps the completion alive between hops.
 */
#include "app/card/security/CardDataFetch.hpp"

#include "app/extensions/CommonLog.hpp"
#include "app/extensions/CommonWindowToast.hpp"
#include "app/resources/R.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/foundation/URL.hpp"
#include "platform/net/HTTPClient.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

namespace {

constexpr int kMaxRedirects = 10;

std::string lowerAscii(std::string text)
{
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char may hold for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool isLoopbackHost(const std::string& host)
{
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) {
        return (ntohl(v4.s_addr) >> 24) == 127;
    }
    in6_addr v6{};
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) {
        return std::memcmp(&v6, &in6addr_loopback, sizeof v6) == 0;
    }
    return lowerAscii(host) == "localhost";
}

// Every failure is one error line in the log and the app's own network-error text on screen:
// the transport's sentence is English whatever the app's language.
void logFailure(const std::string& what)
{
    Common::LOG(LogLevel::error, "card data not fetched: " + what);
    Common::showToast(RS::net_Error());
}

// The record of an answer that carries card data, or nothing.
std::optional<CardCvvModel> cardDataOf(const HTTPResponse& response)
{
    if (response.statusCode < 200 || response.statusCode > 299) {
        return std::nullopt;
    }
    const auto json = Json::parse(response.body);
    if (!json || !json->isObject()) {
        return std::nullopt;
    }
    auto record = fromJSON<CardCvvModel>(*json);
    // A record with either value empty counts as no card data, even in a 2xx answer.
    if (record.cardNumber.empty() || record.cardCvv.empty()) {
        return std::nullopt;
    }
    return record;
}

struct Fetch {
    std::function<void(const CardCvvModel&)> completion;
    // Also the base against which redirectTarget reads the next hop, so it must be the address
    // that gave the answer.
    std::string url; // of the hop under way
    int redirects = 0;
};

void get(const std::shared_ptr<Fetch>& fetch);

void handle(const std::shared_ptr<Fetch>& fetch, const HTTPResult& result)
{
    if (const auto* error = std::get_if<HTTPError>(&result)) {
        logFailure(error->description);
        return;
    }
    const auto& response = std::get<HTTPResponse>(result);
    const std::string status = "HTTP " + std::to_string(response.statusCode);
    // Looked at before the body: cardDataOf accepts only 2xx and would report a redirect as an
    // answer without data.
    if (const auto next = redirectTarget(fetch->url, response)) {
        // Counted before the comparison: the tenth redirect is still followed, the eleventh ends
        // the fetch.
        if (++fetch->redirects > kMaxRedirects) {
            logFailure("more than " + std::to_string(kMaxRedirects) + " redirects");
        } else if (!isCardDataAddress(*next)) {
            logFailure("a redirect (" + status + ") leads to an address that is neither https nor loopback");
        } else {
            // Set before get, which reads the address from here.
            fetch->url = *next;
            get(fetch);
        }
        return;
    }
    if (auto record = cardDataOf(response)) {
        fetch->completion(*record);
    } else {
        logFailure("the answer (" + status + ") holds no card data");
    }
}

void get(const std::shared_ptr<Fetch>& fetch)
{
    HTTPRequest request;
    request.url = fetch->url;
    // Each hop is judged before anything is sent there.
    HTTPClient::shared().send(std::move(request), [fetch](HTTPResult result) { handle(fetch, result); },
                              HTTPRedirects::handBack);
}

} // namespace

bool isCardDataAddress(const std::string& url)
{
    const auto parsed = URL::fromString(url);
    if (!parsed || !parsed->scheme() || !parsed->host() || parsed->host()->empty()) {
        return false;
    }
    const std::string scheme = lowerAscii(*parsed->scheme());
    return scheme == "https" || (scheme == "http" && isLoopbackHost(*parsed->host()));
}

void fetchCardData(const std::string& url, std::function<void(const CardCvvModel& fetched)> completion)
{
    if (!isCardDataAddress(url)) {
        logFailure("the address is neither https nor loopback");
        return;
    }
    auto fetch = std::make_shared<Fetch>();
    fetch->completion = std::move(completion);
    fetch->url = url;
    get(fetch);
}

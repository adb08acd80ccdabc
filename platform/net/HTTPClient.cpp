#include "platform/net/HTTPClient.hpp"

#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/FileStore.hpp"
#include "platform/foundation/SystemLog.hpp"
#include "platform/foundation/URL.hpp"
#include "platform/net/CookieJar.hpp"
#include "platform/net/LocalAddress.hpp"

#include <curl/curl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Where one exchange stands. It leaves `pending` once: to `cancelled` in cancel() (any thread),
// or to `finished` on the main thread when the outcome is handed over; whichever comes first
// owns the completion.
enum Phase : int { kPending, kCancelled, kFinished };

// Exchanges sent whose completion has not yet run: counted up in send(), down once, on the
// main thread, when the step that ends the exchange runs (right after its completion) or is
// dropped unrun (its outcome was posted to a main queue that was emptied, as a test's reset
// does).
std::atomic<std::size_t> inFlight{0};

struct Exchange {
    Exchange() { ++inFlight; }
    ~Exchange()
    {
        if (counted) {
            --inFlight;
        }
    }
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

    std::atomic<int> phase{kPending};
    std::atomic<bool> cancelCalled{false};
    std::function<void(HTTPResult)> completion; // touched only by the step that ends the exchange
    bool counted = true;                        // in inFlight; main thread only once handed over
};

// HTTPClient::limitTimeoutForTesting's cap (0: none) and the path it is limited to ("": all).
std::mutex timeoutCapLock;
double timeoutCap = 0;
std::string timeoutCapPath;

// HTTPClient::resolveToLoopbackForTesting's names, and those it was told to forget (whose
// entries curl's cache of names may still hold).
struct LoopbackName {
    std::string host;
    int port = 0;
};
std::mutex loopbackNamesLock;
std::vector<LoopbackName> loopbackNames;
std::vector<LoopbackName> forgottenNames;

// HTTPClient::countAsPublicForTesting's port (0: none).
std::atomic<int> publicTestPort{0};

// Whether a request that may reach public addresses only may connect to `address` (an IP
// address as text) at `port`: the address is public (LocalAddress.hpp), or it is the test's
// stand-in for a server of the internet.
bool publicConnection(const std::string& address, int port)
{
    if (port != 0 && port == publicTestPort && address == "127.0.0.1") {
        return true;
    }
    return isIPAddress(address) && !isLocalAddress(address);
}

// HTTPClient::reachThroughSocket's origins and their sockets.
std::mutex socketRoutesLock;
std::unordered_map<std::string, std::string> socketRoutes;

// The origin of an address: its scheme, host and port as written ("http://127.0.0.1:4321"),
// "" when it has no scheme.
std::string_view originOf(std::string_view url)
{
    const auto scheme = url.find("://");
    if (scheme == std::string_view::npos) {
        return {};
    }
    return url.substr(0, url.find_first_of("/?#", scheme + 3));
}

// The socket requests for the address's origin go through, "" for none. A route whose socket
// is gone (removed, or its peer stopped) is still taken: the request fails as it cannot connect,
// and is never sent over the network instead.
std::string socketRouteOf(std::string_view url)
{
    std::lock_guard lock(socketRoutesLock);
    const auto found = socketRoutes.find(std::string(originOf(url)));
    return found == socketRoutes.end() ? std::string() : found->second;
}

// The path of a request's address: what follows its host, before a query or a fragment.
std::string_view pathOf(std::string_view url)
{
    const auto scheme = url.find("://");
    const auto start = url.find('/', scheme == std::string_view::npos ? 0 : scheme + 3);
    if (start == std::string_view::npos) {
        return {};
    }
    const auto end = url.find_first_of("?#", start);
    return url.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// The request's own whole-exchange limit, under the cap when one is set for it.
double timeoutOf(const HTTPRequest& request)
{
    double cap = 0;
    {
        std::lock_guard lock(timeoutCapLock);
        if (timeoutCapPath.empty() || pathOf(request.url) == timeoutCapPath) {
            cap = timeoutCap;
        }
    }
    if (cap <= 0) {
        return request.timeoutSeconds;
    }
    return request.timeoutSeconds > 0 ? std::min(request.timeoutSeconds, cap) : cap;
}

// Ends the exchange on the main thread: the completion is taken out and called with the outcome
// (when there is one to hand over), then the request is uncounted. The completion goes either
// way, and with it whatever it captured: a completion that keeps its own request's token alive
// (a loader keeping the request with its job) would otherwise keep the exchange, and its count,
// for good.
void handOver(Exchange& exchange, std::optional<HTTPResult> result)
{
    auto completion = std::move(exchange.completion);
    exchange.completion = nullptr;
    if (completion && result) {
        completion(std::move(*result));
    }
    if (exchange.counted) {
        exchange.counted = false;
        --inFlight;
    }
}

// The step on the main queue that ends an exchange: an outcome of the network thread, which
// ends it unless it was cancelled first, or a cancellation, which already owns it. Dropped
// unrun, it ends the exchange all the same, without calling the completion.
class Delivery {
public:
    enum class Kind { outcome, cancellation };

    Delivery(Kind kind, std::shared_ptr<Exchange> exchange, HTTPResult result)
        : kind_(kind), exchange_(std::move(exchange)), result_(std::move(result))
    {
    }
    Delivery(const Delivery&) = delete;
    Delivery& operator=(const Delivery&) = delete;
    ~Delivery()
    {
        if (!ran_ && owns()) {
            handOver(*exchange_, std::nullopt);
        }
    }

    void run()
    {
        ran_ = true;
        if (owns()) {
            handOver(*exchange_, std::move(result_));
        }
    }

private:
    // Whether this step ends the exchange: a cancellation always; an outcome when the exchange
    // was still pending (it is finished from then on).
    bool owns()
    {
        int expected = kPending;
        return kind_ == Kind::cancellation || exchange_->phase.compare_exchange_strong(expected, kFinished);
    }

    Kind kind_;
    std::shared_ptr<Exchange> exchange_;
    HTTPResult result_;
    bool ran_ = false;
};

// Queues the step on the main queue. The worker hands its own reference over (std::move): the
// queued step is then the exchange's last owner besides the caller's token.
void post(Delivery::Kind kind, std::shared_ptr<Exchange> exchange, HTTPResult result)
{
    auto delivery = std::make_shared<Delivery>(kind, std::move(exchange), std::move(result));
    DispatchQueue::main().async([delivery = std::move(delivery)] { delivery->run(); });
}

HTTPError errorWith(int code)
{
    return HTTPError{code, errorDescription(code)};
}

// The address without its query (which may carry personal data), for the log.
std::string withoutQuery(const std::string& url)
{
    return url.substr(0, url.find('?'));
}

int errorCode(CURLcode code)
{
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return NSURLErrorTimedOut;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return NSURLErrorCannotFindHost;
    case CURLE_COULDNT_CONNECT:
        return NSURLErrorCannotConnectToHost;
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
        return NSURLErrorNetworkConnectionLost;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_USE_SSL_FAILED:
        return NSURLErrorSecureConnectionFailed;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_LOGIN_DENIED: // a user name in the address (CURLOPT_DISALLOW_USERNAME_IN_URL)
        return NSURLErrorBadURL;
    case CURLE_TOO_MANY_REDIRECTS:
        return NSURLErrorHTTPTooManyRedirects;
    default:
        return NSURLErrorUnknown;
    }
}

// RFC 7230 token characters: what a header name may hold.
bool tokenChar(unsigned char c)
{
    return std::isalnum(c) || std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

std::string cleanName(std::string_view name)
{
    std::string cleaned;
    for (char ch : name) {
        if (tokenChar(static_cast<unsigned char>(ch))) {
            cleaned += ch;
        }
    }
    return cleaned;
}

// Drops control characters (CR and LF above all: a value must never split into two header
// lines) and the spaces around the value.
std::string cleanValue(std::string_view value)
{
    std::string cleaned;
    for (char ch : value) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c != 0x7F) {
            cleaned += ch;
        }
    }
    const auto first = cleaned.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    return cleaned.substr(first, cleaned.find_last_not_of(' ') - first + 1);
}

long milliseconds(double seconds)
{
    if (!(seconds > 0)) {
        return 0; // no limit
    }
    return std::max(1L, static_cast<long>(std::llround(std::min(seconds, 1.0e9) * 1000.0)));
}

// One request on the network thread, with everything curl points into while it runs.
struct Transfer {
    HTTPRequest request;
    HTTPRedirects redirects = HTTPRedirects::follow;
    std::filesystem::path cookieJar; // the jar file, for a request that keeps cookies
    std::shared_ptr<Exchange> exchange;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    curl_mime* mime = nullptr;
    curl_slist* resolveList = nullptr;
    HTTPHeaders responseHeaders;
    Data responseBody;
    bool truncated = false;       // the body reached request.maxBodyBytes
    std::string socketOrigin;     // the origin whose socket the request goes through ("": none)
    std::string socketPath;       // that socket
    bool leftSocket = false;      // a redirect led off that origin, and was not followed
    std::string refusedAddress;   // a local address a request for public ones was not let reach
    char errorBuffer[CURL_ERROR_SIZE] = {};

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer()
    {
        if (easy) {
            curl_easy_cleanup(easy);
        }
        curl_mime_free(mime);
        curl_slist_free_all(headerList);
        curl_slist_free_all(resolveList);
    }

    void addHeaderLine(const std::string& line) { headerList = curl_slist_append(headerList, line.c_str()); }

    std::string detail(CURLcode code) const
    {
        std::string text = "curl error " + std::to_string(static_cast<int>(code)) + ": ";
        text += errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
            text.pop_back();
        }
        return text;
    }
};

// Takes the body up to the request's cap; a chunk that goes past it stops the transfer (a short
// count is a write error to curl), with the part that fits the cap kept.
size_t onBody(char* bytes, size_t size, size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t length = size * count;
    const std::size_t room = transfer.request.maxBodyBytes - std::min(transfer.request.maxBodyBytes, transfer.responseBody.size());
    transfer.responseBody.insert(transfer.responseBody.end(), bytes, bytes + std::min(length, room));
    if (length > room) {
        transfer.truncated = true;
        return 0;
    }
    return length;
}

// Before each request goes out on its connection (a new one or one kept from before, after each
// redirect too): a request through a socket (HTTPClient::reachThroughSocket) goes only to that
// socket's origin, and a request for public addresses only goes only on a connection to a public
// address; else it stops before anything is sent.
int onPrerequest(void* user, char* address, char*, int port, int)
{
    auto& transfer = *static_cast<Transfer*>(user);
    if (!transfer.socketOrigin.empty()) {
        const char* url = nullptr;
        curl_easy_getinfo(transfer.easy, CURLINFO_EFFECTIVE_URL, &url);
        if (!url || originOf(url) != transfer.socketOrigin) {
            transfer.leftSocket = true;
            return CURL_PREREQFUNC_ABORT;
        }
    }
    if (transfer.request.reach == HTTPReach::publicOnly && !publicConnection(address ? address : "", port)) {
        transfer.refusedAddress = address && *address ? address : "a local socket";
        return CURL_PREREQFUNC_ABORT;
    }
    return CURL_PREREQFUNC_OK;
}

// A request for public addresses only opens no connection to a local address: curl tries the
// name's next address, if any, else the request cannot connect.
curl_socket_t openPublicSocket(void* user, curlsocktype purpose, curl_sockaddr* address)
{
    auto& transfer = *static_cast<Transfer*>(user);
    sockaddr_storage storage{};
    std::memcpy(&storage, &address->addr, std::min<std::size_t>(address->addrlen, sizeof storage));
    char text[INET6_ADDRSTRLEN] = {};
    int port = 0;
    if (storage.ss_family == AF_INET) {
        const auto& ip = reinterpret_cast<const sockaddr_in&>(storage);
        inet_ntop(AF_INET, &ip.sin_addr, text, sizeof text);
        port = ntohs(ip.sin_port);
    } else if (storage.ss_family == AF_INET6) {
        const auto& ip = reinterpret_cast<const sockaddr_in6&>(storage);
        inet_ntop(AF_INET6, &ip.sin6_addr, text, sizeof text);
        port = ntohs(ip.sin6_port);
    }
    if (purpose != CURLSOCKTYPE_IPCXN || !publicConnection(text, port)) {
        transfer.refusedAddress = text[0] ? text : "an address that is not IP";
        return CURL_SOCKET_BAD;
    }
    return ::socket(address->family, address->socktype, address->protocol);
}

// Keeps the headers of the last response only: a status line (after a redirect or an interim
// response) starts the list afresh.
size_t onHeader(char* bytes, size_t size, size_t count, void* user)
{
    auto& headers = static_cast<Transfer*>(user)->responseHeaders;
    std::string_view line(bytes, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.remove_suffix(1);
    }
    if (line.starts_with("HTTP/")) {
        headers.clear();
    } else if (!line.empty() && (line.front() == ' ' || line.front() == '\t') && !headers.empty()) {
        headers.back().second += " " + cleanValue(line); // folded continuation
    } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
        headers.emplace_back(std::string(line.substr(0, colon)), cleanValue(line.substr(colon + 1)));
    }
    return size * count;
}

// Builds the header list curl sends: the caller's headers cleaned, the body's type, and no
// "Expect: 100-continue".
void setHeaders(Transfer& transfer, bool sendsBody)
{
    const auto& request = transfer.request;
    const bool multipart = !request.multipart.empty();
    bool callerType = false;
    for (const auto& [rawName, rawValue] : request.headers) {
        const std::string name = cleanName(rawName);
        if (name.empty() || sameHeaderName(name, "Content-Length")) {
            continue; // curl frames the body itself
        }
        if (sameHeaderName(name, "Content-Type")) {
            if (multipart) {
                continue; // the multipart type carries curl's boundary
            }
            callerType = true;
        }
        const std::string value = cleanValue(rawValue);
        // curl leaves "Name:" out altogether but sends "Name;" as an empty header.
        transfer.addHeaderLine(value.empty() ? name + ";" : name + ": " + value);
    }
    if (sendsBody && !multipart && !callerType) {
        const std::string type = cleanValue(request.contentType);
        // "Content-Type:" stops curl from adding its own form type to a body of no stated type.
        transfer.addHeaderLine(type.empty() ? "Content-Type:" : "Content-Type: " + type);
    }
    transfer.addHeaderLine("Expect:");
}

bool setUp(Transfer& transfer)
{
    CURL* easy = curl_easy_init();
    if (!easy) {
        return false;
    }
    transfer.easy = easy;
    const auto& request = transfer.request;

    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A user name written into an address (asked for, or a redirect's) is never sent as
    // Authorization: Basic; the request fails as a bad address instead.
    curl_easy_setopt(easy, CURLOPT_DISALLOW_USERNAME_IN_URL, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorBuffer);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, milliseconds(timeoutOf(request)));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(request.connectTimeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!request.caFile.empty()) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, request.caFile.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, ""); // every encoding curl can undo
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, static_cast<void*>(&transfer));
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, static_cast<void*>(&transfer));
    if (const std::string socket = socketRouteOf(request.url); !socket.empty()) {
        transfer.socketOrigin = originOf(request.url);
        transfer.socketPath = socket;
        curl_easy_setopt(easy, CURLOPT_UNIX_SOCKET_PATH, socket.c_str());
        curl_easy_setopt(easy, CURLOPT_PROXY, ""); // the socket is the server's own
    }
    if (request.reach == HTTPReach::publicOnly) {
        // Judged where it connects: never through a proxy of the environment's, which would
        // resolve the names itself.
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
        curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, openPublicSocket);
        curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, static_cast<void*>(&transfer));
    }
    if (!transfer.socketOrigin.empty() || request.reach == HTTPReach::publicOnly) {
        curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, onPrerequest);
        curl_easy_setopt(easy, CURLOPT_PREREQDATA, static_cast<void*>(&transfer));
    }
    {
        std::lock_guard lock(loopbackNamesLock);
        for (const auto& name : forgottenNames) {
            transfer.resolveList = curl_slist_append(transfer.resolveList,
                                                     ("-" + name.host + ":" + std::to_string(name.port)).c_str());
        }
        for (const auto& name : loopbackNames) {
            transfer.resolveList = curl_slist_append(
                transfer.resolveList, (name.host + ":" + std::to_string(name.port) + ":127.0.0.1").c_str());
        }
    }
    if (transfer.resolveList) {
        curl_easy_setopt(easy, CURLOPT_RESOLVE, transfer.resolveList);
    }

    if (request.method != HTTPMethod::get) {
        // libcurl sends a request again when the kept connection it went out on closes without
        // an answer; a form must never reach the server twice, so it goes on a new connection.
        curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
    }
    if (request.method == HTTPMethod::get && transfer.redirects == HTTPRedirects::follow) {
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, HTTPClient::maxRedirects);
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    }

    const bool multipart = !request.multipart.empty();
    const bool sendsBody = multipart || request.method != HTTPMethod::get || !request.body.empty();
    if (multipart) {
        transfer.mime = curl_mime_init(easy);
        for (const auto& part : request.multipart) {
            curl_mimepart* field = curl_mime_addpart(transfer.mime);
            curl_mime_name(field, part.name.c_str());
            if (!part.fileName.empty()) {
                curl_mime_filename(field, part.fileName.c_str());
            }
            if (const std::string type = cleanValue(part.mimeType); !type.empty()) {
                curl_mime_type(field, type.c_str());
            }
            static const char kNothing = 0;
            const char* bytes = part.data.empty() ? &kNothing : reinterpret_cast<const char*>(part.data.data());
            curl_mime_data(field, bytes, part.data.size());
        }
        curl_easy_setopt(easy, CURLOPT_MIMEPOST, transfer.mime);
    } else if (sendsBody) {
        // POSTFIELDS must not be null, or curl would read the body from a callback.
        static const char kNothing = 0;
        const char* bytes = request.body.empty() ? &kNothing : reinterpret_cast<const char*>(request.body.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, bytes);
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    if (sendsBody && request.method != HTTPMethod::post) {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method == HTTPMethod::put ? "PUT" : "GET");
    }

    setHeaders(transfer, sendsBody);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headerList);
    return true;
}

HTTPResult outcomeOf(Transfer& transfer, CURLcode code)
{
    if (!transfer.refusedAddress.empty() && code != CURLE_OK) {
        NSLog("Task <%@ %@> not sent: it may reach public addresses only, and %@ is local",
              methodName(transfer.request.method), withoutQuery(transfer.request.url), transfer.refusedAddress);
        return errorWith(NSURLErrorCannotConnectToHost);
    }
    if (transfer.leftSocket && code != CURLE_OK) {
        NSLog("Task <%@ %@> stopped: a redirect led off the origin of its socket", methodName(transfer.request.method),
              withoutQuery(transfer.request.url));
        return errorWith(NSURLErrorCannotConnectToHost);
    }
    if (!transfer.socketOrigin.empty() && code == CURLE_COULDNT_CONNECT) {
        NSLog("Task <%@ %@> not sent: the app's own line to its server (%@) is lost; it does not go over the network "
              "instead",
              methodName(transfer.request.method), withoutQuery(transfer.request.url), transfer.socketPath);
        return errorWith(NSURLErrorCannotConnectToHost);
    }
    if (code == CURLE_WRITE_ERROR && transfer.truncated) {
        NSLog("Task <%@ %@> stopped at %@ bytes of its body", methodName(transfer.request.method),
              withoutQuery(transfer.request.url), std::to_string(transfer.responseBody.size()));
        code = CURLE_OK; // the part read is the answer
    }
    if (code != CURLE_OK) {
        const int failure = errorCode(code);
        NSLog("Task <%@ %@> finished with error [%@] %@", methodName(transfer.request.method),
              withoutQuery(transfer.request.url), std::to_string(failure), transfer.detail(code));
        return errorWith(failure);
    }
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    return HTTPResponse{static_cast<int>(status), std::move(transfer.responseHeaders), std::move(transfer.responseBody),
                        transfer.truncated};
}

class Token final : public Cancellable {
public:
    Token(std::shared_ptr<Exchange> exchange, std::function<void()> wake)
        : exchange_(std::move(exchange)), wake_(std::move(wake))
    {
    }

    void cancel() override
    {
        exchange_->cancelCalled = true;
        int expected = kPending;
        if (!exchange_->phase.compare_exchange_strong(expected, kCancelled)) {
            return; // already answered or cancelled
        }
        post(Delivery::Kind::cancellation, exchange_, errorWith(NSURLErrorCancelled));
        wake_(); // the network thread drops the transfer
    }

    bool isCancelled() const override { return exchange_->cancelCalled; }

private:
    std::shared_ptr<Exchange> exchange_;
    std::function<void()> wake_;
};

} // namespace

Cancellable::~Cancellable() = default;

// The network thread owns the multi handle and every transfer on it. Other threads only queue
// transfers (under the lock) and wake it; it never runs a completion itself but posts each
// outcome to the main queue.
struct HTTPClient::Impl {
    CURLM* multi = nullptr;
    std::mutex mutex;
    std::deque<std::unique_ptr<Transfer>> incoming; // guarded by mutex
    std::unique_ptr<CookieJar> cookies;             // the network thread's, made at its first use

    CookieJar& jar()
    {
        if (!cookies) {
            cookies = std::make_unique<CookieJar>();
        }
        return *cookies;
    }

    void wake()
    {
        if (multi) {
            curl_multi_wakeup(multi);
        }
    }

    void run()
    {
        std::unordered_map<CURL*, std::unique_ptr<Transfer>> active;
        for (;;) {
            std::deque<std::unique_ptr<Transfer>> arrived;
            {
                std::lock_guard lock(mutex);
                arrived.swap(incoming);
            }
            for (auto& transfer : arrived) {
                if (transfer->exchange->phase.load() != kPending) {
                    continue; // cancelled before it started
                }
                const bool ready = setUp(*transfer);
                if (ready && transfer->request.keepsCookies) {
                    jar().attach(transfer->easy, transfer->cookieJar);
                }
                if (!ready || curl_multi_add_handle(multi, transfer->easy) != CURLM_OK) {
                    NSLog("Task <%@ %@> could not be started", methodName(transfer->request.method),
                          withoutQuery(transfer->request.url));
                    post(Delivery::Kind::outcome, std::move(transfer->exchange), errorWith(NSURLErrorUnknown));
                    continue;
                }
                CURL* easy = transfer->easy;
                active.emplace(easy, std::move(transfer));
            }
            for (auto it = active.begin(); it != active.end();) {
                if (it->second->exchange->phase.load() == kCancelled) {
                    curl_multi_remove_handle(multi, it->first);
                    it = active.erase(it);
                } else {
                    ++it;
                }
            }

            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
                if (message->msg != CURLMSG_DONE) {
                    continue;
                }
                CURL* easy = message->easy_handle;
                const CURLcode code = message->data.result;
                auto found = active.find(easy);
                if (found == active.end()) {
                    continue;
                }
                auto transfer = std::move(found->second);
                active.erase(found);
                HTTPResult outcome = outcomeOf(*transfer, code);
                if (transfer->request.keepsCookies) {
                    jar().keep(easy);
                }
                curl_multi_remove_handle(multi, easy);
                post(Delivery::Kind::outcome, std::move(transfer->exchange), std::move(outcome));
            }
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
    }
};

HTTPClient::HTTPClient() : impl_(*new Impl)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    impl_.multi = curl_multi_init();
    if (impl_.multi) {
        curl_multi_setopt(impl_.multi, CURLMOPT_MAX_HOST_CONNECTIONS, maxConnectionsPerHost);
        std::thread thread([impl = &impl_] { impl->run(); });
        pthread_setname_np(thread.native_handle(), "vorlix-net");
        thread.detach();
    }
}

HTTPClient& HTTPClient::shared()
{
    // Never destroyed: the network thread may be inside curl when the process exits.
    static HTTPClient* client = new HTTPClient;
    return *client;
}

std::shared_ptr<Cancellable> HTTPClient::send(HTTPRequest request, std::function<void(HTTPResult)> completion,
                                              HTTPRedirects redirects)
{
    auto exchange = std::make_shared<Exchange>();
    exchange->completion = std::move(completion);
    if (!impl_.multi) {
        NSLog("HTTPClient: no curl multi handle; request to %@ not sent", withoutQuery(request.url));
        post(Delivery::Kind::outcome, exchange, errorWith(NSURLErrorUnknown));
    } else {
        auto transfer = std::make_unique<Transfer>();
        transfer->request = std::move(request);
        transfer->redirects = redirects;
        if (transfer->request.keepsCookies) {
            transfer->cookieJar = appDataFolder() / kCookieJarName;
        }
        transfer->exchange = exchange;
        {
            std::lock_guard lock(impl_.mutex);
            impl_.incoming.push_back(std::move(transfer));
        }
        impl_.wake();
    }
    return std::make_shared<Token>(std::move(exchange), [impl = &impl_] { impl->wake(); });
}

std::size_t HTTPClient::requestsInFlight() const
{
    return inFlight.load();
}

void HTTPClient::limitTimeoutForTesting(double seconds, const std::string& path)
{
    std::lock_guard lock(timeoutCapLock);
    timeoutCap = seconds;
    timeoutCapPath = path;
}

void HTTPClient::resolveToLoopbackForTesting(const std::string& host, int port)
{
    std::lock_guard lock(loopbackNamesLock);
    loopbackNames.push_back({host, port});
    std::erase_if(forgottenNames, [&](const LoopbackName& name) { return name.host == host && name.port == port; });
}

void HTTPClient::forgetLoopbackNamesForTesting()
{
    std::lock_guard lock(loopbackNamesLock);
    forgottenNames.insert(forgottenNames.end(), loopbackNames.begin(), loopbackNames.end());
    loopbackNames.clear();
}

void HTTPClient::countAsPublicForTesting(int port)
{
    publicTestPort = port;
}

void HTTPClient::reachThroughSocket(const std::string& origin, const std::string& socketPath)
{
    std::lock_guard lock(socketRoutesLock);
    if (socketPath.empty()) {
        socketRoutes.erase(origin);
    } else {
        socketRoutes[origin] = socketPath;
    }
}

std::optional<std::string> redirectTarget(const std::string& url, const HTTPResponse& response)
{
    if (response.statusCode < 300 || response.statusCode > 399) {
        return std::nullopt;
    }
    const auto location = std::find_if(response.headers.begin(), response.headers.end(),
                                       [](const auto& header) { return sameHeaderName(header.first, "Location"); });
    if (location == response.headers.end() || location->second.empty()) {
        return std::nullopt;
    }
    // The one resolution of relative addresses (URL.hpp).
    const auto base = URL::fromString(url);
    const auto target = base ? URL::fromString(location->second, *base) : std::nullopt;
    return target ? std::optional<std::string>(target->absoluteString()) : std::nullopt;
}

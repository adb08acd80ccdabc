#include "devserver/DevServer.hpp"

#include "devserver/http/ApiRoutes.hpp"
#include "devserver/pictures/Pictures.hpp"
#include "devserver/http/RequestChecks.hpp"
#include "devserver/http/RequestReading.hpp"
#include "devserver/service/Sandbox.hpp"
#include "devserver/service/SandboxState.hpp"
#include "devserver/pictures/InvitationPage.hpp"
#include "devserver/pictures/ProgressPage.hpp"
#include "devserver/pictures/WebPages.hpp"
#include "platform/foundation/PrivateFolder.hpp"

#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <deque>
#include <exception>
#include <map>
#include <mutex>

namespace {

using devserver::ApiRoute;
using devserver::HttpRequestMessage;
using devserver::HttpResponseMessage;

std::string routeKey(const std::string& method, const std::string& path)
{
    return method + " " + path;
}

Answer problemsAnswer(const std::vector<std::string>& problems)
{
    const nlohmann::json body = {{"problems", problems}};
    return Answer::raw(400, body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                       "application/json; charset=utf-8");
}

Answer notFoundAnswer(const ReceivedRequest& request)
{
    return Answer::raw(404, "<html><head><title>404 Not Found</title></head><body><h1>Not Found</h1>"
                            "<p>The app's server API has no " + request.method + " route here.</p></body></html>\n");
}

// Where a listener of the peer's listens: the TCP port, the app's own line, or the line of its
// pages for the web pages' engine (through the app's proxy).
enum class Line { tcp, app, pages };

// The transport's bounds of the options: for the TCP port, where every network is one client
// among others (the bodies being read from one network hold a quarter of the budget at most, and
// always room for two of the largest), or only pages there; or for a line of the app's, one
// client alone (its pages' line, pages only).
devserver::HttpListenerLimits listenerLimits(const DevServer::Options& options, Line line)
{
    const std::size_t perAddress = line == Line::tcp ? options.maxConnectionsPerAddress : options.maxConnections;
    if (line == Line::pages || (line == Line::tcp && options.tcpServesPagesOnly)) {
        // Pages and pictures only: a request that declares a body is refused at its head (413).
        return {.readTimeout = options.readTimeout,
                .headTimeout = options.headTimeout,
                .maxConnections = options.maxConnections,
                .maxConnectionsPerAddress = perAddress,
                .maxBodyBytes = 0,
                .bodyBudget = 0,
                .bodyBytesPerAddress = 0,
                .sendStallTimeout = options.sendStallTimeout};
    }
    return {.readTimeout = options.readTimeout,
            .headTimeout = options.headTimeout,
            .minBodyBytesPerSecond = options.minBodyBytesPerSecond,
            .maxConnections = options.maxConnections,
            .maxConnectionsPerAddress = perAddress,
            .maxBodyBytes = options.maxBodyBytes,
            .bodyBudget = options.bodyBudget,
            .bodyBytesPerAddress = line == Line::app ? options.bodyBudget : std::max(options.bodyBudget / 4, 2 * options.maxBodyBytes),
            .sendStallTimeout = options.sendStallTimeout};
}

// The answer of a TCP port, or a line, that serves pages only to anything else.
const char* const kPagesOnlyRefusal =
    "not here: this port serves the peer's web pages and pictures only; its API is on the app's own line "
    "(start vorlix with --peer-port to open it here)\n";

// A socket bound to a free port of 127.0.0.1 (or `port`) that does not listen: the port is the
// peer's name, taken from every other program, and no connection reaches it. -1 when none.
int reservedPort(int port, int& bound)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0) ::close(fd);
        return -1;
    }
    bound = ntohs(address.sin_port);
    return fd;
}

// Whether the request asks for one of the peer's pictures or web pages (no API route's path).
bool asksForPage(const ReceivedRequest& request, const ApiRoute* route)
{
    if (request.method != "GET" && request.method != "HEAD") return false;
    if (devserver::Pictures::serves(request.path)) return true;
    return !route && (devserver::webPage(request) || devserver::asksForProgressPage(request)
                      || devserver::asksForInvitationPage(request));
}

} // namespace

struct DevServer::Impl {
    explicit Impl(Options options)
        : options(options), sandbox(options.databasePath, options.readOnlyDatabase),
          pictures(devserver::picturesFolderBeside(options.databasePath)),
          listener([this](const HttpRequestMessage& m) { return respond(m, this->options.tcpServesPagesOnly); },
                   listenerLimits(options, Line::tcp)),
          appLine([this](const HttpRequestMessage& m) { return respond(m, false); }, listenerLimits(options, Line::app)),
          pagesLine([this](const HttpRequestMessage& m) { return respond(m, true); }, listenerLimits(options, Line::pages))
    {
        if (options.followsAppClock) {
            sandbox.setClock(devserver::appClockMilliseconds);
        }
        sandbox.setPictureStore([this](const std::string& bytes) { return pictures.storeUpload(bytes); },
                                [this](const std::string& path) { pictures.removeUpload(path); });
    }

    Options options;
    mutable std::mutex mutex;
    mutable std::condition_variable changed; // a request recorded, held requests released, stopping
    std::deque<ReceivedRequest> received; // the latest options.receivedLimit
    std::size_t receivedCount = 0;        // since clearReceived()
    std::map<std::string, std::deque<Answer>> scripts;
    std::map<std::string, Handler> handlers;
    std::function<void(const ReceivedRequest&)> observer;
    std::uint64_t releases = 0; // how many times releaseHeld() ran
    bool stopping = false;
    int port = -1;
    std::optional<std::string> appLinePath; // while the app's line listens
    std::optional<std::string> pagesLinePath; // while its pages' line listens
    int reserved = -1; // the port taken as the peer's name, when it has no TCP port (reservePort)
    devserver::Sandbox sandbox;
    devserver::Pictures pictures;
    // Last: stopped before the state they reach goes away.
    devserver::HttpListener listener;  // the TCP port
    devserver::HttpListener appLine;   // the app's own socket
    devserver::HttpListener pagesLine; // its pages' socket, for the web pages' engine

    // Starts `line` on the socket `name` in `folder` (made private), and records its path.
    std::optional<std::string> startLine(devserver::HttpListener& line, std::optional<std::string>& recorded,
                                         const std::string& folder, const char* name)
    {
        const std::string path = (std::filesystem::path(folder) / name).string();
        if (makeFolderPrivate(folder).refusal || !line.startLocal(path)) return std::nullopt;
        std::lock_guard lock(mutex);
        recorded = path;
        return path;
    }

    // `pagesOnly`: the listener serves the peer's pages and pictures alone.
    std::optional<HttpResponseMessage> respond(const HttpRequestMessage& message, bool pagesOnly)
    {
        ReceivedRequest request = devserver::readReceivedRequest(message);
        const ApiRoute* route = devserver::findApiRoute(request.method, request.path);
        if (pagesOnly && !asksForPage(request, route)) {
            return HttpResponseMessage{404, "text/plain", kPagesOnlyRefusal};
        }
        if (options.validate) {
            devserver::checkRequest(request, route);
        }
        const std::string key = routeKey(request.method, request.path);
        std::optional<Answer> scripted;
        Handler handler;
        std::function<void(const ReceivedRequest&)> observe;
        std::uint64_t releasesAtArrival;
        {
            std::lock_guard lock(mutex);
            ++receivedCount;
            if (options.receivedLimit > 0) {
                if (received.size() >= options.receivedLimit) received.pop_front();
                received.push_back(request);
                forgetOldBodies();
            }
            releasesAtArrival = releases;
            if (auto found = scripts.find(key); found != scripts.end() && !found->second.empty()) {
                scripted = std::move(found->second.front());
                found->second.pop_front();
            }
            if (auto found = handlers.find(key); found != handlers.end()) {
                handler = found->second;
            }
            observe = observer;
        }
        changed.notify_all();
        if (observe) {
            observe(request);
        }

        Answer answer = scripted ? std::move(*scripted) : unscriptedAnswer(request, route, handler);
        if (answer.hold && !waitForRelease(releasesAtArrival)) {
            return std::nullopt; // stopped while held
        }
        if (answer.drop) {
            return std::nullopt;
        }
        return HttpResponseMessage{answer.status, answer.contentType, answer.body, answer.delivery, answer.headers};
    }

    Answer unscriptedAnswer(const ReceivedRequest& request, const ApiRoute* route, const Handler& handler)
    {
        if (devserver::Pictures::serves(request.path)) {
            return pictures.answer(request);
        }
        if (auto page = devserver::webPage(request); page && !route) {
            return *page;
        }
        if (devserver::asksForProgressPage(request) && !route) {
            return devserver::progressPage(request, sandbox.progressCard(request));
        }
        if (devserver::asksForInvitationPage(request) && !route) {
            const auto code = devserver::askedInviteCode(request);
            return devserver::invitationPage(request, code && sandbox.knowsInviteCode(*code) ? code : std::nullopt);
        }
        if (options.validate && !route) {
            return notFoundAnswer(request);
        }
        if (!request.problems.empty()) {
            return problemsAnswer(request.problems);
        }
        if (handler) {
            // A test's handler that throws must not take the connection thread down with it.
            try {
                return handler(request);
            } catch (const std::exception& e) {
                return Answer::envelope(500, std::string("handler failed: ") + e.what());
            } catch (...) {
                return Answer::envelope(500, "handler failed");
            }
        }
        if (auto answer = sandbox.answer(request)) {
            return *answer;
        }
        return Answer::envelope(500, "no answer scripted for " + request.method + " " + request.path);
    }

    // The record keeps the bodies of its latest requests within a quarter of the budget; from
    // the first that does not fit, older records forget theirs.
    void forgetOldBodies()
    {
        const std::size_t share = options.bodyBudget / 4;
        std::size_t kept = 0;
        auto record = received.rbegin();
        for (; record != received.rend() && (!record->body || record->body->size() <= share - kept); ++record) {
            if (record->body) kept += record->body->size();
        }
        for (; record != received.rend(); ++record) {
            record->forgetBody();
        }
    }

    // Waits until releaseHeld() has run since the request was recorded (a release that comes
    // between recording and holding counts); false when the server stops first.
    bool waitForRelease(std::uint64_t seen)
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return releases != seen || stopping; });
        return releases != seen;
    }
};

DevServer::DevServer() : DevServer(Options{}) {}

DevServer::DevServer(Options options) : impl_(std::make_unique<Impl>(options)) {}

DevServer::~DevServer()
{
    stop();
}

int DevServer::start(int port)
{
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = false;
    }
    const int bound = impl_->listener.start(port);
    if (bound > 0) {
        impl_->sandbox.setPictureBase("http://127.0.0.1:" + std::to_string(bound)); // records carry its pictures
    }
    std::lock_guard lock(impl_->mutex);
    if (bound > 0) {
        impl_->port = bound;
    }
    return bound;
}

void DevServer::stop()
{
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->changed.notify_all();
    impl_->listener.stop();
    impl_->appLine.stop();
    impl_->pagesLine.stop();
    std::lock_guard lock(impl_->mutex);
    impl_->appLinePath.reset();
    impl_->pagesLinePath.reset();
    if (impl_->reserved >= 0) {
        ::close(impl_->reserved);
        impl_->reserved = -1;
    }
}

int DevServer::reservePort(int port)
{
    int bound = -1;
    const int reserved = reservedPort(port, bound);
    if (reserved < 0) return -1;
    impl_->sandbox.setPictureBase("http://127.0.0.1:" + std::to_string(bound));
    std::lock_guard lock(impl_->mutex);
    impl_->stopping = false;
    impl_->reserved = reserved;
    impl_->port = bound;
    return bound;
}

std::optional<std::string> DevServer::startAppLine(const std::string& folder)
{
    return impl_->startLine(impl_->appLine, impl_->appLinePath, folder, "peer.socket");
}

std::optional<std::string> DevServer::startPagesLine(const std::string& folder)
{
    return impl_->startLine(impl_->pagesLine, impl_->pagesLinePath, folder, "pages.socket");
}

std::optional<std::string> DevServer::appLinePath() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->appLinePath;
}

bool DevServer::waitForAccepted(std::size_t count, std::chrono::milliseconds bound)
{
    return impl_->listener.waitForAccepted(count, bound);
}

bool DevServer::waitForBodyBytes(std::size_t bytes, std::chrono::milliseconds bound)
{
    return impl_->listener.waitForBodyBytes(bytes, bound);
}

bool DevServer::waitForStalledBodyBytes(std::size_t bytes, std::chrono::milliseconds bound)
{
    return impl_->listener.waitForStalledBodyBytes(bytes, bound);
}

int DevServer::port() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->port;
}

std::string DevServer::baseURL() const
{
    return "http://127.0.0.1:" + std::to_string(port());
}

void DevServer::script(std::string method, std::string path, Answer answer)
{
    std::lock_guard lock(impl_->mutex);
    impl_->scripts[routeKey(method, path)].push_back(std::move(answer));
}

void DevServer::handle(std::string method, std::string path, Handler handler)
{
    std::lock_guard lock(impl_->mutex);
    impl_->handlers[routeKey(method, path)] = std::move(handler);
}

std::vector<ReceivedRequest> DevServer::received() const
{
    std::lock_guard lock(impl_->mutex);
    return {impl_->received.begin(), impl_->received.end()};
}

void DevServer::clearReceived()
{
    std::lock_guard lock(impl_->mutex);
    impl_->received.clear();
    impl_->receivedCount = 0;
}

bool DevServer::waitForReceived(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(impl_->mutex);
    return impl_->changed.wait_for(lock, timeout, [&] { return impl_->receivedCount >= count; });
}

void DevServer::releaseHeld()
{
    {
        std::lock_guard lock(impl_->mutex);
        ++impl_->releases;
    }
    impl_->changed.notify_all();
}

void DevServer::onRequest(std::function<void(const ReceivedRequest&)> observer)
{
    std::lock_guard lock(impl_->mutex);
    impl_->observer = std::move(observer);
}

std::string DevServer::issueToken(const std::string& email)
{
    return impl_->sandbox.issueToken(email);
}

void DevServer::revokeToken(const std::string& token)
{
    impl_->sandbox.revokeToken(token);
}

devserver::Sandbox& DevServer::sandbox()
{
    return impl_->sandbox;
}

std::optional<std::string> DevServer::storeProblem()
{
    return impl_->sandbox.storeProblem();
}

devserver::Pictures& DevServer::pictures()
{
    return impl_->pictures;
}

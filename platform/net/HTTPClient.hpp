#pragma once
// The HTTP client: every request goes out on one network thread (libcurl), and its outcome
// comes back on the main queue.
//
// Headers: a header with an empty value is still sent; a name keeps only token characters and
// a value loses its control characters (CR and LF above all), so a value never splits into two
// header lines. TLS peers and host names are always verified (HTTPRequest::caFile names the
// trusted certificates instead of the system's store). The limits are HTTPRequest's (60 s for
// the whole exchange and 32 MiB of body by default; a body over its cap comes cut, marked
// truncated). A POST or PUT is never sent twice: it goes on a new connection, so that no
// connection closed under it makes the transport send it again.
// At most maxConnectionsPerHost connections are open to one host at once, for the whole app;
// requests beyond them wait, in the order they were sent, for one to come free (their time
// limit runs while they wait).
// No request sends a user name or password written into its address, or into a redirect's
// (curl's Authorization: Basic): such a request fails as NSURLErrorBadURL before it is sent.
// A request for public addresses only (HTTPRequest::reach) is judged where it connects: it opens
// no connection to a local address and sends nothing on a connection kept open to one, its
// redirects' alike; it goes through no proxy.
// A request that keeps cookies (HTTPRequest::keepsCookies) sends and keeps them in the data
// folder's jar (CookieJar.hpp); no other request sends or gets one.
//
//     HTTPClient::shared().send(request, bindWeak(this, &Screen::handle)); // handle(HTTPResult)
#include "platform/net/HTTPTypes.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// What a GET does with a redirect: follows it by itself (up to ten, between http and https), or
// hands it back as it came (its status and headers, the Location among them), so that a caller
// with a rule for addresses can judge each hop before anything is sent there (redirectTarget).
enum class HTTPRedirects { follow, handBack };

// A request in flight that can be called off.
class Cancellable {
public:
    virtual ~Cancellable();
    virtual void cancel() = 0;
    // Whether cancel() has been called.
    virtual bool isCancelled() const = 0;
};

class HTTPClient {
public:
    // The one client of the process; it and its thread live until the process ends.
    static HTTPClient& shared();

    // Connections open to one host (name and port) at once, as browsers keep them: a list of
    // hundreds of pictures never floods a server's listen queue.
    static constexpr long maxConnectionsPerHost = 6;
    // Redirects in a row a request follows (or, handed back, its caller), as a browser does.
    static constexpr long maxRedirects = 10;

    HTTPClient(const HTTPClient&) = delete;
    HTTPClient& operator=(const HTTPClient&) = delete;

    // Sends the request off the main thread and hands the outcome to `completion` on the main
    // queue (DispatchQueue::main().async), exactly once. Every HTTP status is a response; only
    // a request without an answer (refused connection, time-out, DNS, TLS failure,
    // cancellation) is an HTTPError. Cancelling before the outcome arrives gives
    // {NSURLErrorCancelled, ...} once, and nothing else. Callable from any thread; outcomes
    // come in the order the answers arrive.
    std::shared_ptr<Cancellable> send(HTTPRequest request, std::function<void(HTTPResult)> completion,
                                      HTTPRedirects redirects = HTTPRedirects::follow);

    // Requests sent whose completion has not yet run (a cancelled one counts until its
    // cancellation outcome has been handed over). What an idle check waits on. An outcome
    // waiting on a main queue that is emptied (a test's reset) ends its request unhanded: the
    // completion is let go of, never called, and the request no longer counts, even when the
    // completion holds the request's own Cancellable.
    std::size_t requestsInFlight() const;

    // Caps the whole-exchange limit of every request sent from now on at `seconds` (0 or less:
    // no cap, each request's own limit), so that a test of the time-out waits a fraction of a
    // second instead of a minute. With a `path`, only requests to that path are capped: the
    // exchange under test times out while the screen's other requests keep their own limits,
    // however slow a loaded machine answers them. A test that sets it puts it back to 0 when
    // it ends.
    static void limitTimeoutForTesting(double seconds, const std::string& path = "");

    // Makes `host` at `port` resolve to 127.0.0.1 for every request sent from now on, so that a
    // test reaches a loopback server under any name and never the address the name has outside.
    // A test that sets names forgets them when it ends.
    static void resolveToLoopbackForTesting(const std::string& host, int port);
    static void forgetLoopbackNamesForTesting();
    // Counts a connection to 127.0.0.1 at `port` as one to a public address, for a request that
    // may reach public addresses only: the test's server there stands in for one of the
    // internet (every test server is on loopback). 0 forgets it; a test that sets it does so.
    static void countAsPublicForTesting(int port);

    // Sends every request for `origin` (the scheme, host and port as the request's address
    // writes them: "http://127.0.0.1:4321") through the Unix-domain socket at `socketPath`
    // instead of the network: the app's own line to the peer it starts, which no other local
    // client reaches. The address stays as it is (the Host header, cookies and pictures' links
    // keep it). A redirect to another origin is not followed through the socket (the request
    // fails as it cannot connect). While no socket answers at `socketPath` (it was removed, or
    // its peer stopped), requests for the origin fail as they cannot connect, with a line in the
    // system log saying the line is lost: they never go over the network instead. An empty
    // `socketPath` forgets the origin.
    static void reachThroughSocket(const std::string& origin, const std::string& socketPath);

private:
    struct Impl;

    HTTPClient();
    ~HTTPClient() = delete; // lives as long as the process, like the run loop

    Impl& impl_;
};

// The absolute address a redirect that was handed back leads to: its Location resolved against
// `url`, the address that was asked, by the one resolver of relative addresses (URL::fromString
// with a base, as a link is resolved). Nothing for an answer that is no redirect (not 3xx, or
// without a Location) or a Location that does not resolve.
std::optional<std::string> redirectTarget(const std::string& url, const HTTPResponse& response);

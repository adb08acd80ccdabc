#pragma once
// The values of one HTTP exchange: the request as the caller describes it, and its outcome,
// which is either a response (any status the server answered with) or an error (no answer:
// refused connection, time-out, unknown host, TLS failure, cancellation).
#include "platform/foundation/Data.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

enum class HTTPMethod { get, post, put };

// "GET", "POST", "PUT".
std::string methodName(HTTPMethod method);

// Name and value pairs, in the order they are sent or were received; names may repeat.
using HTTPHeaders = std::vector<std::pair<std::string, std::string>>;
// Whether two header names are one, compared without regard to ASCII case.
bool sameHeaderName(std::string_view a, std::string_view b);

struct HTTPResponse {
    int statusCode = 0;
    HTTPHeaders headers; // of the final response (after redirects)
    Data body;
    // The body stopped at the request's maxBodyBytes: `body` is the part read, the rest was
    // never taken.
    bool truncated = false;
};

// A request that got no answer. `code` is one of the negative codes below, so that no failure
// code collides with a result code of the server; `description` is the platform's sentence for
// it, fit to show a person. The transport's own account goes to the system log.
struct HTTPError {
    int code = 0;
    std::string description;
};

inline constexpr int NSURLErrorUnknown = -1;
inline constexpr int NSURLErrorCancelled = -999;
inline constexpr int NSURLErrorBadURL = -1000;
inline constexpr int NSURLErrorTimedOut = -1001;
inline constexpr int NSURLErrorCannotFindHost = -1003;
inline constexpr int NSURLErrorCannotConnectToHost = -1004;
inline constexpr int NSURLErrorNetworkConnectionLost = -1005;
// More redirects in a row than a request follows (HTTPClient::maxRedirects).
inline constexpr int NSURLErrorHTTPTooManyRedirects = -1007;
inline constexpr int NSURLErrorNotConnectedToInternet = -1009;
// Not a failure of the transport: an answer came, but not one the caller can read. The client
// never reports it; request layers above it use it for such answers.
inline constexpr int NSURLErrorBadServerResponse = -1011;
// An answer whose bytes are not what was asked for (an image that does not decode).
inline constexpr int NSURLErrorCannotDecodeContentData = -1016;
// An answer larger than its request allows (HTTPRequest::maxBodyBytes), for a caller that needs
// it whole.
inline constexpr int NSURLErrorDataLengthExceedsMaximum = -1103;
inline constexpr int NSURLErrorSecureConnectionFailed = -1200;

// The platform's sentence for one of the codes above ("The request timed out.").
std::string errorDescription(int code);

using HTTPResult = std::variant<HTTPResponse, HTTPError>;

// One part of a multipart/form-data body. An empty fileName makes a plain form field; an
// empty mimeType leaves the part's Content-Type out.
struct MultipartPart {
    std::string name;
    std::string fileName;
    std::string mimeType;
    Data data;
};

// Where a request may connect.
enum class HTTPReach {
    anywhere,
    // Public addresses only (LocalAddress.hpp), judged on the address each connection is made
    // to, the request's and each redirect's, never on the host as written: a name of a local
    // address, or a redirect to one, fails as NSURLErrorCannotConnectToHost before anything is
    // sent there. What a page of the internet has the app fetch.
    publicOnly,
};

struct HTTPRequest {
    std::string url;
    HTTPMethod method = HTTPMethod::get;
    HTTPHeaders headers;
    // Sent as is, with this Content-Type (a Content-Type among `headers` wins). POST and PUT
    // always send a body (possibly empty); GET sends one only when it is not empty.
    Data body;
    std::string contentType;
    // Not empty: the body is multipart/form-data made of these parts (`body` is ignored).
    std::vector<MultipartPart> multipart;
    // Whole-exchange and connect limits; 0 or less means no limit.
    double timeoutSeconds = 60;
    double connectTimeoutSeconds = 15;
    // A PEM file of trusted certificates; empty: the system's trust store.
    std::string caFile;
    // The most bytes of the body taken, counted as they are handed over (after the transfer's
    // own decoding: gzip, br, zstd): the transfer stops there and the answer comes with the
    // part read (HTTPResponse::truncated). The default is generous for any answer of the API.
    static constexpr std::size_t defaultMaxBodyBytes = 32 * 1024 * 1024;
    std::size_t maxBodyBytes = defaultMaxBodyBytes;
    // Sends the cookies the client keeps that fit the request's address, and keeps those its
    // answer sets, across launches (CookieJar.hpp). The app's API requests do; picture
    // downloads never send or get them.
    bool keepsCookies = false;
    HTTPReach reach = HTTPReach::anywhere;
};

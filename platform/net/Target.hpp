#pragma once
// The target-based request layer: an endpoint table (a TargetType) says, per call, its base
// address, path, method, task and headers; endpointOf() reads them once into an Endpoint;
// requestOf() turns that into an HTTPRequest (URL, query, form body or multipart parts); a
// MoyaProvider sends it with the shared HTTPClient.
#include "platform/net/HTTPClient.hpp"
#include "platform/net/HTTPTypes.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

// Where parameters go. methodDependent: GET puts them in the query, other methods in a form
// body.
enum class ParameterEncoding { methodDependent, queryString, httpBody };

struct TaskRequestPlain {};
struct TaskRequestParameters {
    std::vector<std::pair<std::string, std::string>> parameters;
    ParameterEncoding encoding = ParameterEncoding::methodDependent;
};
struct TaskUploadMultipart {
    std::vector<MultipartPart> parts;
    std::vector<std::pair<std::string, std::string>> urlParameters; // go into the query
};
using Task = std::variant<TaskRequestPlain, TaskRequestParameters, TaskUploadMultipart>;

// What one request is made of, computed once when it is built.
struct Endpoint {
    std::string baseURL;
    std::string path;
    HTTPMethod method = HTTPMethod::get;
    Task task;
    HTTPHeaders headers;
};

// An endpoint table implements this; each member is computed when read.
class TargetType {
public:
    virtual ~TargetType();
    virtual std::string baseURL() const = 0;
    virtual std::string path() const = 0;
    virtual HTTPMethod method() const = 0;
    virtual Task task() const = 0;
    virtual HTTPHeaders headers() const = 0;
};

// Reads each member of the target once.
Endpoint endpointOf(const TargetType& target);

// URL = baseURL + path. Parameters are sorted by key (keeping the order of equal keys), each
// key and value percent-encoded, joined "k=v&k2=v2". In the query they are appended with "?"
// (or "&" when the URL has a query already), and only when there is at least one; in a body
// they are the body, with Content-Type "application/x-www-form-urlencoded; charset=utf-8".
// Multipart: the URL parameters go into the query and the parts into `multipart`.
HTTPRequest requestOf(const Endpoint& endpoint);

// Sends endpoints with HTTPClient::shared(). One provider per call is fine: it keeps nothing
// after the answer. An answer whose body is over the request's cap (HTTPRequest::maxBodyBytes,
// 32 MiB) is NSURLErrorDataLengthExceedsMaximum: an API answer is never read in part.
class MoyaProvider {
public:
    std::shared_ptr<Cancellable> request(const Endpoint& endpoint, std::function<void(HTTPResult)> completion);
};

// Percent-encodes everything but ALPHA / DIGIT / "-" "." "_" "~" "/" "?" (upper-case hex, one
// %XX per UTF-8 byte); shared by the query and the form body.
std::string percentEncodeQueryComponent(std::string_view text);
